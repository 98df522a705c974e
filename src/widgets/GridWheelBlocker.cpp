/*
 * Stops wheel events on a grid and its parts: installOn attaches one filter object, a child of the
 * grid, to the grid, its viewport, both scroll bars and both title rows, and eventFilter drops
 * every wheel event that reaches any of them.
 */
#include "widgets/GridWheelBlocker.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

GridWheelBlocker::GridWheelBlocker(QWidget* grid)
    : QObject(grid)
{
    setObjectName(QStringLiteral("GridWheelFilter"));
}

GridWheelBlocker* GridWheelBlocker::installOn(QWidget* grid)
{
    // A second call finds the filter among the grid's direct children and returns it, so no target
    // is filtered twice.
    if (auto* existing = grid->findChild<GridWheelBlocker*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto* filter = new GridWheelBlocker(grid);
    QList<QWidget*> targets{ grid };
    if (auto* area = qobject_cast<QAbstractScrollArea*>(grid))
        targets << area->viewport() << area->verticalScrollBar() << area->horizontalScrollBar();
    if (auto* table = qobject_cast<QTableView*>(grid))
        for (QHeaderView* header : { table->horizontalHeader(), table->verticalHeader() })
            targets << header << header->viewport();
    for (QWidget* w : std::as_const(targets))
        if (w)
            w->installEventFilter(filter);
    return filter;
}

bool GridWheelBlocker::dropsEvent(QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    // Accepted, so it does not travel on to the form around the grid either.
    event->accept();
    return true;
}

bool GridWheelBlocker::eventFilter(QObject*, QEvent* event)
{
    return dropsEvent(event);
}
