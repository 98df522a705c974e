#include "widgets/GridWheelScroller.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>

GridWheelScroller::GridWheelScroller(QWidget* grid)
    : QObject(grid)
    , m_area(qobject_cast<QAbstractScrollArea*>(grid))
{
    setObjectName(QStringLiteral("GridWheelFilter"));
}

GridWheelScroller* GridWheelScroller::installOn(QWidget* grid)
{
    if (auto* existing = grid->findChild<GridWheelScroller*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto* filter = new GridWheelScroller(grid);
    // The scroll bars handle the wheel themselves: that is where the filter sends it.
    QList<QWidget*> targets{ grid };
    if (filter->m_area)
        targets << filter->m_area->viewport();
    if (auto* table = qobject_cast<QTableView*>(grid))
        for (QHeaderView* header : { table->horizontalHeader(), table->verticalHeader() })
            targets << header << header->viewport();
    for (QWidget* w : std::as_const(targets))
        if (w)
            w->installEventFilter(filter);
    return filter;
}

bool GridWheelScroller::eventFilter(QObject* watched, QEvent* event)
{
    // Cell editors open on the viewport: the wheel over them scrolls too.
    if (event->type() == QEvent::ChildAdded && m_area && watched == m_area->viewport()) {
        if (auto* editor = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            editor->installEventFilter(this);
        return false;
    }
    if (event->type() != QEvent::Wheel)
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (m_area) {
        const QPoint delta = wheel->angleDelta();
        const bool sideways = qAbs(delta.x()) > qAbs(delta.y());
        if (QScrollBar* bar = sideways ? m_area->horizontalScrollBar() : m_area->verticalScrollBar())
            QApplication::sendEvent(bar, wheel);
    }
    // Accepted, so it does not travel on to the form around the grid either.
    event->accept();
    return true;
}
