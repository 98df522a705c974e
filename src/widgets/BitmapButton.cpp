/*
 * Paints a button from one of four bitmaps chosen by its state, and adds the focus frame and the
 * Enter key.
 */
#include "widgets/BitmapButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

BitmapButton::BitmapButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // Without hover events the view would not repaint on enter and leave, and the hot bitmap would
    // never show.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void BitmapButton::setBitmaps(const QPixmap& up, const QPixmap& down, const QPixmap& hot, const QPixmap& disabled)
{
    m_up = up;
    m_down = down;
    m_hot = hot;
    m_disabled = disabled;
    updateGeometry();
    update();
}

QSize BitmapButton::sizeHint() const
{
    // The fallback is 65×20 until an up bitmap is set; after that the hint follows that bitmap's
    // device-independent size.
    return m_up.isNull() ? QSize(65, 20) : m_up.deviceIndependentSize().toSize();
}

void BitmapButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Disabled wins over pressed, pressed over hovered, and hovered over the plain up image.
    const QPixmap& bitmap = !isEnabled() ? m_disabled : isDown() ? m_down : underMouse() ? m_hot : m_up;
    p.drawPixmap(rect(), bitmap);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame sits 3 pixels inside the bitmap's edge.
        focus.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void BitmapButton::keyPressEvent(QKeyEvent* event)
{
    // Enter presses a focused button as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() presses and releases, emitting clicked as a mouse click would.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
