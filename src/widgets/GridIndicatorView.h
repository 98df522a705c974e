#pragma once

#include <QHeaderView>

// The row indicator left of a data grid: a marker on the current row, "*" while it is a new row not
// yet written, "I" while an existing row is being changed.
class GridIndicatorView : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridIndicatorView(QWidget* parent = nullptr);
    void setFlat(bool flat);
    bool isFlat() const { return m_flat; }
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    bool m_flat = false;
};
