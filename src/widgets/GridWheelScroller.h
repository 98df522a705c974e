#pragma once

#include <QObject>

class QAbstractScrollArea;
class QWidget;

// Turns the mouse wheel over a grid (its cells, titles or an open editor) into scrolling of its view and
// nothing else: the current row never moves and no value is stepped. One per grid, owned by the grid.
class GridWheelScroller : public QObject
{
    Q_OBJECT
public:
    // Installs the filter once; a grid that already has one keeps it.
    static GridWheelScroller* installOn(QWidget* grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit GridWheelScroller(QWidget* grid);

    QAbstractScrollArea* m_area;
};
