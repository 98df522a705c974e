#pragma once

#include <QHeaderView>

class DataGridModel;

// Column titles of a data grid: each column's own colours and font, and stacked levels from the "|"
// in a caption, adjacent columns with the same upper texts sharing one cell on those levels.
class GridTitleView : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridTitleView(QWidget* parent = nullptr);

    // Pixels; 0 lets the font decide. Stacked titles get at least a readable line per level.
    void setTitleHeight(int height);
    int titleHeight() const { return m_titleHeight; }
    void setFlat(bool flat);
    bool isFlat() const { return m_flat; }
    int levelCount() const;
    // Tells the grid to lay out again after the titles changed height.
    void titlesChanged();

    QSize sizeHint() const override;

    // A title or indicator cell: flat with a darker line right and below, or raised.
    static void paintFixedCell(QPainter* painter, const QRect& rect, const QColor& background, bool flat);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    DataGridModel* gridModel() const;
    QStringList levels(int logicalIndex) const;
    bool sharesLevel(int logicalIndex, const QStringList& parts, int level) const;

    int m_titleHeight = 0;
    bool m_flat = false;
};
