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

void MainWindow::FormCreate()
{
    bsSkinPageControl1->tabBar()->hide();
    bsSkinPageControl1->setCurrentIndex(1);
    bsRibbon1->setActivePage(bsRibbonPage1);

    ADOQuery_Temp->close();
    ADOQuery_Temp->setConnectionString(Session::connectionString);
    ADOQuery_Temp->setSQL(Sql::SelectTempItemStructure);
    ADOQuery_Temp->open();

    OpenItemTitles();

    // The selector is still empty here, so the salary rows open with no row.
    ADOQuery1->close();
    ADOQuery1->setConnectionString(Session::connectionString);
    ADOQuery1->setSQL(Sql::SelectSalaryRows);
    ADOQuery1->setParam(QStringLiteral("ZhangTaoID"), RzComboBox_ZhangTao->Value());
    ADOQuery1->open();

    const QDate today = QDate::currentDate();
    bsSkinSpinEdit_Year->setValue(today.year());
    bsSkinSpinEdit_Month->setValue(today.month());

    LoadPrintSettings();
    LoadAccountSets();
}

void MainWindow::FormShow()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    bsRibbon1->setFocus();
}

void MainWindow::FormClose()
{
    Action1_CloseExecute();
}

void MainWindow::bsRibbon1KeyPress(QChar& key)
{
    if (key == QLatin1Char('F') || key == QLatin1Char('f'))
        bsRibbon1->pressApplicationButton();
    else if (key == QLatin1Char('A') || key == QLatin1Char('a'))
        bsRibbon1->setActivePage(bsRibbonPage1);
    else if (key == QLatin1Char('B') || key == QLatin1Char('b'))
        bsRibbon1->setActivePage(bsRibbonPage2);
}

void MainWindow::bsRibbon1ChangePage()
{
    // "高级设置" leaves the sheet that was shown.
    QWidget* page = bsRibbon1->activePage();
    if (page == bsRibbonPage1)
        bsSkinPageControl1->setCurrentIndex(1);
    if (page == bsRibbonPage2)
        bsSkinPageControl1->setCurrentIndex(0);
}

void MainWindow::Environmentoptions1Click()
{
    const std::unique_ptr<ChangePasswordDialog> setting(new ChangePasswordDialog);
    execDialog(*setting);
}

void MainWindow::Preference1Click()
{
    const std::unique_ptr<AboutDialog> about(new AboutDialog);
    execDialog(*about);
}

void MainWindow::Close2Click()
{
    Action1_CloseExecute();
}

void MainWindow::Action1_CloseExecute()
{
    // Quitting asks nothing, so the salary row still being typed is written rather than lost; a refused
    // row is reported and the program ends all the same.
    Guard::run([this] { DBGridEh1->postPendingRow(); });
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
        Guard::run([this] { FormShow(); });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    Guard::run([this] { FormClose(); });
    event->accept();
    if (m_modalLoop)
        m_modalLoop->quit();
}
