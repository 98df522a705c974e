/*
 * Every event delivery runs through Guard::run; if that call does not finish, notify returns
 * false.
 */
#include "app/Application.h"

#include "widgets/Guard.h"

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool result = false;
    Guard::run([&] { result = QApplication::notify(receiver, event); });
    return result;
}
