/*
 * Paints the login dialog's background and its button bitmaps with QPainter instead of loading
 * images. Everything is placed at fixed coordinates that line up with the geometry LoginDialog
 * gives its edits, check box and buttons. Both public functions start from canvas, so every bitmap
 * matches the screen's pixel ratio. The shared colours and the face helper keep the background and
 * the buttons in one style.
 */
#include "forms/LoginArtwork.h"

#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace LoginArtwork {

namespace {

    const QColor Navy(28, 81, 128);
    const QColor Sky(44, 112, 176);
    const QColor EditFrame(156, 195, 230);

    // The pixmap has size × ratio physical pixels but is painted in logical coordinates. At ratio
    // 2, 559×213 becomes 1118×426. The ratio is never below 1, and it is 1 when no QGuiApplication
    // exists.
    QPixmap canvas(const QSize& size)
    {
        const qreal ratio = qMax<qreal>(1.0, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
        QPixmap pixmap(size * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        return pixmap;
    }

    // A pixel size keeps text in step with the pixel coordinates of the layout.
    QFont face(int pixelSize, bool bold = false)
    {
        QFont font(QStringLiteral("微软雅黑"));
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        return font;
    }

    // The shadow is drawn first, one pixel lower right and in translucent black, so the coloured
    // text lands on top of it.
    void shadowedText(QPainter& p, const QRect& rect, int flags, const QString& text, const QColor& color)
    {
        p.setPen(QColor(0, 0, 0, 90));
        p.drawText(rect.translated(1, 1), flags, text);
        p.setPen(color);
        p.drawText(rect, flags, text);
    }

    // A sheet of salary slips, the product's emblem, on the left half of the picture.
    void drawEmblem(QPainter& p, const QRectF& area)
    {
        p.setPen(Qt::NoPen);
        // The back sheets are drawn first so the front one (i=0) covers them. The offsets are 12,
        // 6 and 0 to the right and up, and the alphas are 70, 110 and 235.
        for (int i = 2; i >= 0; --i) {
            const QRectF sheet = area.translated(i * 6, -i * 6);
            p.setBrush(QColor(255, 255, 255, i == 0 ? 235 : 70 + 40 * (2 - i)));
            p.drawRoundedRect(sheet, 4, 4);
        }
        p.setPen(QPen(QColor(28, 81, 128, 150), 1));
        const qreal left = area.left() + 10;
        const qreal right = area.right() - 10;
        // The four rules fall at 18, 32, 46 and 60 below the top. The column lines at the quarters
        // span 18 to 60, so the grid closes on the last rule.
        for (int row = 0; row < 4; ++row) {
            const qreal y = area.top() + 18 + row * 14;
            p.drawLine(QPointF(left, y), QPointF(right, y));
        }
        for (int col = 1; col < 4; ++col) {
            const qreal x = left + (right - left) * col / 4;
            p.drawLine(QPointF(x, area.top() + 18), QPointF(x, area.top() + 60));
        }
        p.setFont(face(22, true));
        p.setPen(QColor(33, 161, 33));
        // The sign fills the space below the grid, from 62 down to the area's bottom.
        p.drawText(QRectF(area.left(), area.top() + 62, area.width(), area.bottom() - area.top() - 62), Qt::AlignCenter,
                   QStringLiteral("¥"));
    }

} // namespace

QPixmap background(const QSize& size)
{
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect all(QPoint(0, 0), size);

    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, Sky);
    sky.setColorAt(1, Navy.darker(130));
    p.fillRect(all, sky);

    // Soft waves along the bottom edge.
    p.setPen(Qt::NoPen);
    // There are two waves; the second lies 14 lower and is more opaque (alpha 18, then 28). Each
    // is closed down to the bottom corners so that it fills.
    for (int i = 0; i < 2; ++i) {
        QPainterPath wave;
        const qreal base = size.height() - 46 + i * 14;
        wave.moveTo(0, base);
        wave.cubicTo(size.width() * 0.3, base - 30, size.width() * 0.6, base + 24, size.width(), base - 12);
        wave.lineTo(size.width(), size.height());
        wave.lineTo(0, size.height());
        wave.closeSubpath();
        p.setBrush(QColor(255, 255, 255, 18 + i * 10));
        p.drawPath(wave);
    }

    // Title band.
    p.fillRect(QRect(0, 0, size.width(), 46), QColor(0, 0, 0, 40));
    p.setPen(QColor(255, 255, 255, 70));
    p.drawLine(0, 46, size.width(), 46);
    p.setFont(face(22, true));
    shadowedText(p, QRect(18, 0, size.width() - 36, 46), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("澜栖工资打印系统"), Qt::white);

    drawEmblem(p, QRectF(52, 82, 96, 92));

    p.setFont(face(16, true));
    shadowedText(p, QRect(206, 56, 200, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("用户登录"), Qt::white);

    // Field labels left of the edits, the check box's label right of it.
    p.setFont(face(12));
    shadowedText(p, QRect(124, 94, 68, 20), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("用户名"), Qt::white);
    shadowedText(p, QRect(124, 126, 68, 20), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("密码"), Qt::white);
    shadowedText(p, QRect(373, 129, 80, 19), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("保存密码"), Qt::white);

    // The edits have no frame of their own: the picture draws it.
    p.setBrush(Qt::white);
    p.setPen(QPen(EditFrame, 1));
    // The frames span 202.5 to 342.5 across and top−3.5 to top+22.5 down. That surrounds the
    // 133×20 edits placed at x 206, and the half pixel keeps the 1-pixel pen sharp.
    for (const int top : { 94, 126 })
        p.drawRoundedRect(QRectF(202.5, top - 3.5, 140, 26), 3, 3);
    return pixmap;
}

QPixmap button(const QSize& size, const QString& caption, ButtonState state)
{
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // These are the Up colours. The other states override only what differs.
    QColor top(246, 250, 254), bottom(206, 225, 243), frame = Navy, text = Navy;
    switch (state) {
    case ButtonState::Up:
        break;
    case ButtonState::Hot:
        top = Qt::white;
        bottom = QColor(220, 240, 220);
        frame = QColor(33, 161, 33);
        break;
    case ButtonState::Down:
        top = QColor(186, 210, 236);
        bottom = QColor(232, 241, 250);
        break;
    case ButtonState::Disabled:
        top = QColor(236, 236, 236);
        bottom = QColor(214, 214, 214);
        frame = QColor(150, 150, 150);
        text = QColor(150, 150, 150);
        break;
    }
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setBrush(fill);
    p.setPen(QPen(frame, 1));
    // The half-pixel inset keeps the 1-pixel frame inside the pixmap and sharp. Outside the
    // rounded corners the canvas fill stays transparent.
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 3, 3);

    p.setFont(face(12, true));
    p.setPen(text);
    // A pressed button moves its caption one pixel right and down.
    const QRect area = state == ButtonState::Down ? QRect(1, 1, size.width(), size.height())
                                                  : QRect(0, 0, size.width(), size.height());
    p.drawText(area, Qt::AlignCenter, caption);
    return pixmap;
}

} // namespace LoginArtwork
