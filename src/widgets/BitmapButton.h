#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A button drawn entirely from four bitmaps: up, down (pressed), hot (under the mouse) and disabled.
class BitmapButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit BitmapButton(QWidget* parent = nullptr);

    void setBitmaps(const QPixmap& up, const QPixmap& down, const QPixmap& hot, const QPixmap& disabled);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap m_up;
    QPixmap m_down;
    QPixmap m_hot;
    QPixmap m_disabled;
};
