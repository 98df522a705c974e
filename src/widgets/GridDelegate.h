#pragma once

#include <QStyledItemDelegate>

class DataGrid;

// Cells of a data grid: row colours and a line editor that holds a text field to its width. Paste in
// the editor, by key or by its menu, is the grid's: a block goes into the grid, one cell into the editor.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GridDelegate(DataGrid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    DataGrid* m_grid;
};
