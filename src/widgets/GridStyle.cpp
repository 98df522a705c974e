#include "widgets/GridStyle.h"

#include "widgets/DataGrid.h"
#include "widgets/GridWheelScroller.h"

#include <QWidget>

void applyGridStyle(QWidget* form, int rowHeight, int titleHeight, bool multiSelect)
{
    if (!form)
        return;
    const QColor oddRow(241, 250, 254);
    const QColor titleColor(92, 160, 229);
    QFont titleFont(QStringLiteral("微软雅黑"));
    titleFont.setPointSize(11);
    // (The title charset of the original look has no counterpart in Qt fonts.)

    for (DataGrid* grid : form->findChildren<DataGrid*>()) {
        GridWheelScroller::installOn(grid);

        grid->setFlat(true);
        grid->setColor(Qt::white);
        grid->setRowHeight(rowHeight);
        grid->setTitleHeight(titleHeight);
        grid->setCtl3D(true);
        // Tag 2 marks a grid that keeps its own odd-row colour.
        if (grid->tag() != 2)
            grid->setOddRowColor(oddRow);
        grid->setEditActions(grid->editActions() | DataGrid::CopyAction | DataGrid::SelectAllAction);
        grid->setMultiSelect(multiSelect);
        grid->setGridOptions((grid->gridOptions() | DataGrid::RowHighlight)
                             & ~(DataGrid::Fixed3D | DataGrid::ExtendVertLines));

        for (int i = 0; i < grid->columnCount(); ++i) {
            GridColumn c = grid->column(i);
            c.layout = (c.layout & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
            c.titleAlignment = Qt::AlignHCenter;
            c.titleColor = titleColor;
            c.titleFontColor = Qt::white;
            c.titleFont = titleFont;
            // Widths stay as the caller laid them out or the clerk dragged them.
            grid->setColumn(i, c);
        }
    }
}
