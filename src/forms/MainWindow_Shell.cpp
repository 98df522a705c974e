// Start-up, the ribbon, the File menu and the ways out of the main window.
#include "forms/MainWindow.h"

#include "core/Session.h"
#include "db/Query.h"
#include "db/Statements.h"
#include "forms/AboutDialog.h"
#include "forms/ChangePasswordDialog.h"
#include "widgets/DataGrid.h"
#include "widgets/Guard.h"
#include "widgets/Ribbon.h"
#include "widgets/SkinSpinEdit.h"
#include "widgets/ValueComboBox.h"

#include <QCloseEvent>
#include <QDate>
#include <QEventLoop>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <memory>

void MainWindow::runStartUp()
{
    gridSheets->tabBar()->hide();
    gridSheets->setCurrentIndex(1);
    ribbon->setActivePage(printPage);

    captionRow->close();
    captionRow->setConnectionString(Session::connectionString);
    captionRow->setSQL(Sql::SelectTempItemStructure);
    captionRow->open();

    openItemDefinitions();

    // The selector is still empty here, so the salary rows open with no row.
    salaryRows->close();
    salaryRows->setConnectionString(Session::connectionString);
    salaryRows->setSQL(Sql::SelectSalaryRows);
    salaryRows->setParam(QStringLiteral("ZhangTaoID"), accountSetCombo->value());
    salaryRows->open();

    const QDate today = QDate::currentDate();
    yearSpin->setValue(today.year());
    monthSpin->setValue(today.month());

    loadPrintSettings();
    loadAccountSets();
}

void MainWindow::onShown()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    ribbon->setFocus();
}

void MainWindow::onClosing()
{
    closeProgram();
}

void MainWindow::onRibbonKeyPress(QChar& key)
{
    if (key == QLatin1Char('F') || key == QLatin1Char('f'))
        ribbon->pressApplicationButton();
    else if (key == QLatin1Char('A') || key == QLatin1Char('a'))
        ribbon->setActivePage(printPage);
    else if (key == QLatin1Char('B') || key == QLatin1Char('b'))
        ribbon->setActivePage(itemsPage);
}

void MainWindow::onRibbonPageChanged()
{
    // "高级设置" leaves the sheet that was shown.
    QWidget* page = ribbon->activePage();
    if (page == printPage)
        gridSheets->setCurrentIndex(1);
    if (page == itemsPage)
        gridSheets->setCurrentIndex(0);
}

void MainWindow::onChangePasswordTriggered()
{
    const std::unique_ptr<ChangePasswordDialog> setting(new ChangePasswordDialog);
    execDialog(*setting);
}

void MainWindow::onAboutTriggered()
{
    const std::unique_ptr<AboutDialog> about(new AboutDialog);
    execDialog(*about);
}

void MainWindow::onExitTriggered()
{
    closeProgram();
}

void MainWindow::closeProgram()
{
    // Quitting asks nothing, so the salary row still being typed is written rather than lost; a refused
    // row is reported and the program ends all the same.
    Guard::run([this] { salaryGrid->postPendingRow(); });
    if (terminateApplication)
        terminateApplication();
}

void MainWindow::showModal()
{
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_modalLoop = &loop;
    show();
    // Closing the window or the application's exit ends the loop.
    if (isVisible())
        loop.exec();
    m_modalLoop = nullptr;
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        Guard::run([this] { onShown(); });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    Guard::run([this] { onClosing(); });
    event->accept();
    if (m_modalLoop)
        m_modalLoop->quit();
}
