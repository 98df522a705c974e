/*
 * Draws a horizontal header whose titles split at "|" into stacked levels. Neighbouring visible
 * sections with the same upper texts share one cell per level, and each section paints the full
 * shared cell clipped to its own rect, so the pieces line up. paintFixedCell is static and also
 * draws the indicator column's cells.
 */
#include "widgets/GridTitleView.h"

#include "widgets/DataGridModel.h"

#include <QPainter>

GridTitleView::GridTitleView(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A shared upper cell spans several sections: any resize repaints them all.
    connect(this, &QHeaderView::sectionResized, this, [this] { viewport()->update(); });
}

DataGridModel* GridTitleView::gridModel() const
{
    return qobject_cast<DataGridModel*>(model());
}

void GridTitleView::setTitleHeight(int height)
{
    m_titleHeight = height;
    titlesChanged();
}

void GridTitleView::setFlat(bool flat)
{
    m_flat = flat;
    viewport()->update();
}

void GridTitleView::titlesChanged()
{
    updateGeometry();
    viewport()->update();
    // Makes the owning view lay out again, as the height sizeHint gives may have changed.
    emit geometriesChanged();
}

QStringList GridTitleView::levels(int logicalIndex) const
{
    const DataGridModel* m = gridModel();
    if (!m || logicalIndex < 0 || logicalIndex >= m->columnCount())
        return {};
    return m->column(logicalIndex).title.split('|');
}

int GridTitleView::levelCount() const
{
    const DataGridModel* m = gridModel();
    // At least one level, even without a model or columns.
    int n = 1;
    if (m)
        for (const GridColumn& c : m->columns())
            n = qMax(n, int(c.title.count('|')) + 1);
    return n;
}

QSize GridTitleView::sizeHint() const
{
    const int levels = levelCount();
    int line = fontMetrics().height();
    if (const DataGridModel* m = gridModel())
        for (const GridColumn& c : m->columns())
            line = qMax(line, QFontMetrics(c.titleFont).height());
    line += 6;
    // Example: 2 levels with 20-pixel lines give 40; a title height of 30 still gives 40 and one
    // of 50 gives 50, while with one level a set height is used as it is.
    int height = levels * line;
    if (m_titleHeight > 0)
        height = levels == 1 ? m_titleHeight : qMax(m_titleHeight, height);
    return QSize(length(), height);
}

bool GridTitleView::sharesLevel(int logicalIndex, const QStringList& parts, int level) const
{
    if (logicalIndex < 0 || isSectionHidden(logicalIndex))
        return false;
    const QStringList other = levels(logicalIndex);
    // The neighbour must have a level below this one, so a leaf title never merges with a
    // neighbour's upper cell.
    if (other.size() <= level + 1)
        return false;
    for (int k = 0; k <= level; ++k)
        if (other[k] != parts[k])
            return false;
    return true;
}

void GridTitleView::paintFixedCell(QPainter* painter, const QRect& rect, const QColor& background, bool flat)
{
    painter->fillRect(rect, background);
    // A flat cell gets a lighter dividing line; a raised one also gets light top and left edges.
    const QColor dark = background.darker(flat ? 120 : 160);
    painter->setPen(dark);
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    if (!flat) {
        painter->setPen(background.lighter(150));
        painter->drawLine(rect.topLeft(), rect.topRight() - QPoint(1, 0));
        painter->drawLine(rect.topLeft(), rect.bottomLeft() - QPoint(0, 1));
    }
}

void GridTitleView::paintSection(QPainter* painter, const QRect& rect, int section) const
{
    const DataGridModel* m = gridModel();
    if (!m || section >= m->columnCount())
        return;
    const QStringList parts = levels(section);
    const int levelsShown = levelCount();
    const int h = height();
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    for (int l = 0; l < parts.size(); ++l) {
        const bool leaf = l == parts.size() - 1;
        int first = section;
        int last = section;
        if (!leaf) {
            // Walks outward in visual order while neighbours share the texts down to this level; a
            // hidden section ends the run.
            for (int v = visualIndex(section) - 1; v >= 0 && sharesLevel(logicalIndex(v), parts, l); --v)
                first = logicalIndex(v);
            for (int v = visualIndex(section) + 1; v < count() && sharesLevel(logicalIndex(v), parts, l); ++v)
                last = logicalIndex(v);
        }
        const int left = sectionViewportPosition(first);
        const int right = sectionViewportPosition(last) + sectionSize(last);
        const int top = l * h / levelsShown;
        // Example: header 60 high with 3 levels and title "A|B": A takes rows 0 to 20 and the leaf
        // B runs from 20 to the bottom, filling the missing level.
        const int bottom = leaf ? h : (l + 1) * h / levelsShown;
        const QRect cell(left, top, right - left, bottom - top);
        // The leftmost column of a shared cell gives its look, so every section paints it alike.
        const GridColumn& look = m->column(first);
        paintFixedCell(painter, cell, look.titleColor.isValid() ? look.titleColor : palette().button().color(), m_flat);
        painter->setFont(look.titleFont);
        painter->setPen(look.titleFontColor.isValid() ? look.titleFontColor : palette().buttonText().color());
        const QRect textRect = cell.adjusted(3, 0, -3, 0);
        const Qt::Alignment horizontal = look.titleAlignment & Qt::AlignHorizontal_Mask;
        painter->drawText(textRect, int(horizontal | Qt::AlignVCenter),
                          painter->fontMetrics().elidedText(parts[l], Qt::ElideRight, textRect.width()));
    }
    painter->restore();
}
