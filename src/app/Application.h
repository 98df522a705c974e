#pragma once

#include <QApplication>

// Catches what escapes an event handler and shows the default error report; the program goes on.
class Application : public QApplication
{
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
