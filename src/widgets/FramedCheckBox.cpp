/*
 * Paints a check box as a square with a one-pixel frame, lit while hovered or focused, and a drawn
 * tick, over a translucent background.
 */
#include "widgets/FramedCheckBox.h"

#include <QPainter>
#include <QPainterPath>

FramedCheckBox::FramedCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void FramedCheckBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The box is at most 13 pixels, smaller on a widget too short for it; the half-pixel offsets
    // put the one-pixel frame on whole pixels.
    const int side = qMin(13, qMin(width(), height()) - 1);
    const QRectF box(0.5, (height() - side) / 2 + 0.5, side, side);
    p.setPen(QPen(underMouse() || hasFocus() ? m_highlightColor : m_frameColor, 1));
    p.setBrush(isEnabled() ? Qt::white : QColor(230, 230, 230));
    p.drawRect(box);
    // A partially checked box draws the same tick as a checked one.
    if (checkState() == Qt::Unchecked)
        return;
    QPainterPath tick;
    tick.moveTo(box.left() + side * 0.22, box.top() + side * 0.52);
    tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.74);
    tick.lineTo(box.left() + side * 0.80, box.top() + side * 0.26);
    p.setPen(QPen(m_highlightColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

bool FramedCheckBox::hitButton(const QPoint& pos) const
{
    // The whole widget, label included, toggles the box on a click.
    return rect().contains(pos);
}
