#pragma once

#include <QLabel>

class QTimer;

// A status-bar pane showing the current date and time in the system's format, refreshed by its own timer.
class ClockPane : public QLabel
{
    Q_OBJECT
public:
    explicit ClockPane(QWidget* parent = nullptr);

    static QString now();
    QTimer* timer() const { return m_timer; }

private:
    QTimer* m_timer;
};
