/*
 * Builds the main window with its caption; showModal shows it maximized and application-modal,
 * then processes events, waiting each time, until the window is no longer visible.
 */
#include "forms/main/Unit1.h"

#include <QEventLoop>

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("澜栖工资打印系统"));
}

void TForm1::showModal()
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowModality(Qt::ApplicationModal);
    showMaximized();
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    while (isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}
