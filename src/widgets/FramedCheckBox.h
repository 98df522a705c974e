#pragma once

#include <QCheckBox>
#include <QColor>

// A flat check box drawn on whatever lies behind it: a framed white box, the frame lit while the mouse
// is over it.
class FramedCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit FramedCheckBox(QWidget* parent = nullptr);

    void setFrameColor(const QColor& color) { m_frameColor = color; }
    void setHighlightColor(const QColor& color) { m_highlightColor = color; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QColor m_frameColor = Qt::darkGray;
    QColor m_highlightColor = Qt::darkGreen;
};
