#pragma once

#include <QObject>

class QWidget;

// Keeps the mouse wheel away from one grid: the grid, its viewport, scroll bars and titles never see a
// wheel event, and every other event passes on untouched. One per grid, owned by the grid.
class GridWheelBlocker : public QObject
{
    Q_OBJECT
public:
    // Installs the filter once; a grid that already has one keeps it.
    static GridWheelBlocker* installOn(QWidget* grid);

    // True when the event is dropped.
    bool dropsEvent(QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit GridWheelBlocker(QWidget* grid);
};
