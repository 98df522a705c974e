/*
 * Draws the grid's vertical header as fixed cells, with a mark read from the model's RowStateRole:
 * a right-pointing triangle on the current row, "I" while it is edited and "*" while it is
 * inserted.
 */
#include "widgets/GridIndicatorView.h"

#include "widgets/DataGridModel.h"
#include "widgets/GridTitleView.h"

#include <QPainter>

GridIndicatorView::GridIndicatorView(QWidget* parent)
    : QHeaderView(Qt::Vertical, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
}

void GridIndicatorView::setFlat(bool flat)
{
    m_flat = flat;
    viewport()->update();
}

QSize GridIndicatorView::sizeHint() const
{
    // A fixed 14-pixel width, enough for the one mark a row shows.
    return QSize(14, defaultSectionSize());
}

void GridIndicatorView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    GridTitleView::paintFixedCell(painter, rect, palette().button().color(), m_flat);
    // Without a model every row is drawn as RowOther, with no mark.
    const int state = model() ? model()->headerData(logicalIndex, Qt::Vertical, DataGridModel::RowStateRole).toInt()
                              : DataGridModel::RowOther;
    painter->setPen(palette().buttonText().color());
    painter->setRenderHint(QPainter::Antialiasing);
    const QPoint c = rect.center();
    switch (state) {
    case DataGridModel::RowCurrent: {
        painter->setBrush(palette().buttonText());
        // A triangle 8 pixels high and 4 wide around the centre, pointing right.
        const QPolygon arrow({ c + QPoint(-2, -4), c + QPoint(2, 0), c + QPoint(-2, 4) });
        painter->drawPolygon(arrow);
        break;
    }
    case DataGridModel::RowEditing:
        painter->drawText(rect, Qt::AlignCenter, QStringLiteral("I"));
        break;
    case DataGridModel::RowInserting:
        painter->drawText(rect, Qt::AlignCenter, QStringLiteral("*"));
        break;
    default:
        break;
    }
    // Restores the painter so the pen, brush and antialiasing set here do not reach the next
    // section.
    painter->restore();
}
