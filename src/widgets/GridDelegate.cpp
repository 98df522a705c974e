#include "widgets/GridDelegate.h"

#include "widgets/DataGrid.h"
#include "widgets/DataGridModel.h"
#include "widgets/GbkLengthValidator.h"

#include <QLineEdit>

GridDelegate::GridDelegate(DataGrid* grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    const int maxBytes = index.data(DataGridModel::FieldSizeRole).toInt();
    if (maxBytes > 0)
        editor->setValidator(new GbkLengthValidator(maxBytes, editor));
    return editor;
}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & QStyle::State_Selected)
        return;
    if (m_grid->gridOptions().testFlag(DataGrid::RowHighlight) && index.row() == m_grid->currentIndex().row())
        option->backgroundBrush = m_grid->rowHighlightColor();
    else if (m_grid->oddRowColor().isValid() && index.row() % 2 == 0)
        // Odd rows counted from one: the first, third, fifth...
        option->backgroundBrush = m_grid->oddRowColor();
}
