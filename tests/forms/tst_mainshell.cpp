/*
 * Exercises the main shell window against a temporary database with a signed-in clerk, while a
 * scoped answerer captures every message box so none blocks a test. Each test builds a fresh
 * window through makeForm, whose termination hook only increments m_terminated, so exit paths can
 * be counted without ending the process. init creates the database, signs in and installs the
 * answerer before every test, and cleanup releases them in reverse order. The tests cover start-up
 * state, a failing start-up, control captions and sizes, ribbon letter keys, how ribbon pages pick
 * the grid sheet, the exit paths, and the modal About and password dialogs.
 */
#include "TestSupport.h"

#include "core/Session.h"
#include "db/Query.h"
#include "forms/AboutDialog.h"
#include "forms/ChangePasswordDialog.h"
#include "forms/MainWindow.h"
#include "widgets/MessageBox.h"
#include "widgets/NumericEdit.h"
#include "widgets/Ribbon.h"
#include "widgets/SkinSpinEdit.h"
#include "widgets/ValueComboBox.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

class TestMainShell : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startUp();
    void startUpErrorStillShowsWindow();
    void controlsInPlace_data();
    void controlsInPlace();
    void shownMaximizedWithRibbonFocus();
    void ribbonKeys_data();
    void ribbonKeys();
    void keyInAControlIsNotARibbonKey();
    void pageSheetLink_data();
    void pageSheetLink();
    void exitPaths_data();
    void exitPaths();
    void showModalReturnsWhenClosed();
    void aboutBoxFreshEachTime();
    void passwordDialogFromFileMenu();

private:
    // A window whose "terminate the application" only counts.
    std::unique_ptr<MainWindow> makeForm();
    void showWithRibbonFocus(MainWindow& form);

    // Recreated per test, so every test starts from the same users and empty data.
    std::unique_ptr<TempDatabase> m_db;
    // Records each message box shown while it lives, so tests can assert on texts and styles.
    std::unique_ptr<MessageBox::ScopedAnswerer> m_boxes;
    // Number of times a window built by makeForm asked to terminate the application.
    int m_terminated = 0;
};

void TestMainShell::init()
{
    m_db = std::make_unique<TempDatabase>();
    // The user row is added before signInAs so the sign-in has a matching record.
    m_db->addUser("clerk", "Clerk", "17", "pw");
    signInAs("clerk", "17", "pw");
    m_boxes = std::make_unique<MessageBox::ScopedAnswerer>();
    m_terminated = 0;
}

void TestMainShell::cleanup()
{
    // Torn down in the reverse order of init: answerer, then database, then the session.
    m_boxes.reset();
    m_db.reset();
    resetSignIn();
}

std::unique_ptr<MainWindow> TestMainShell::makeForm()
{
    auto form = std::make_unique<MainWindow>();
    // Replaces the real termination with a counter so exit tests can assert it ran exactly once.
    form->terminateApplication = [this] { ++m_terminated; };
    return form;
}

void TestMainShell::showWithRibbonFocus(MainWindow& form)
{
    form.show();
    // Waits for activation first, because hasFocus only reports true inside the active window.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.ribbon->setFocus();
    QVERIFY(form.ribbon->hasFocus());
}

void TestMainShell::startUp()
{
    auto form = makeForm();
    // Building the window must raise no message box.
    QCOMPARE(m_boxes->texts(), QStringList());
    QCOMPARE(form->windowTitle(), QStringLiteral("澜栖工资打印系统"));

    QCOMPARE(form->ribbon->activePage(), form->printPage);
    QCOMPARE(form->ribbon->pageCaption(form->ribbon->activePageIndex()), QStringLiteral("工资条打印"));
    // Sheet 1 holds the salary grid and sheet 0 the temp grid; with the tab bar hidden, only
    // ribbon pages switch between them.
    QCOMPARE(form->gridSheets->currentIndex(), 1);
    QCOMPARE(form->gridSheets->currentWidget(), form->salarySheet);
    QVERIFY(form->gridSheets->tabBar()->isHidden());

    // The year and month spins open on the current date.
    const QDate today = QDate::currentDate();
    QCOMPARE(form->yearSpin->text(), QString::number(today.year()));
    QCOMPARE(form->monthSpin->text(), QString::number(today.month()));

    // The caption row opens empty with its 61 fields; the salary rows open with the empty selector's value.
    QVERIFY(form->captionRow->active());
    QCOMPARE(form->captionRow->recordCount(), 0);
    QCOMPARE(form->captionRow->fieldCount(), 61);
    QVERIFY(form->itemDefinitions->active());
    QVERIFY(form->salaryRows->active());
    QCOMPARE(form->salaryRows->recordCount(), 0);
    // No set is chosen yet, so the salary rows' zhangtaoid parameter is empty.
    QCOMPARE(form->salaryRows->param("zhangtaoid").toString(), QString());

    QStringList menu;
    // Separators are listed as "-" so the menu's order and its separator position are both
    // compared.
    for (QAction* a : form->fileMenu->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(menu, (QStringList{ "修改密码", "关于", "-", "退出" }));
    QCOMPARE(form->ribbon->applicationButton()->text(), QStringLiteral("&File"));
    QCOMPARE(form->ribbon->height(), 113);
}

void TestMainShell::startUpErrorStillShowsWindow()
{
    // Points the connection at a folder that does not exist, so opening the data fails while the
    // window is constructed.
    Session::connectionString = buildConnectionString(m_db->folder() + "missing/");
    auto form = makeForm();
    // Reported once by the guard; the steps before the failing one stay done.
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown().first().style, MessageBox::Style::ErrorReport);
    QVERIFY(m_boxes->texts().first().contains("SalaryData.mdb"));
    // The ribbon page and the sheet are set before the failing step, so they keep their start-up
    // values.
    QCOMPARE(form->ribbon->activePage(), form->printPage);
    QCOMPARE(form->gridSheets->currentIndex(), 1);
    QVERIFY(!form->captionRow->active());
    QVERIFY(!form->salaryRows->active());
    // The window can still be shown and exposed after the error.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void TestMainShell::controlsInPlace_data()
{
    // Each row pairs an object name, used to find the button, with its expected caption.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");

    QTest::newRow("print") << "bsSkinButton_Print"
                           << "打印预览";
    QTest::newRow("delete salary data") << "bsSkinButton_DelSalaryData"
                                        << "删除工资数据";
    QTest::newRow("delete set") << "bsSkinButton_Del"
                                << "删除工资帐套";
    QTest::newRow("save set") << "bsSkinButton_Save"
                              << "保存";
    QTest::newRow("delete items") << "bsSkinButton2"
                                  << "删除工资项目";
    QTest::newRow("save settings") << "bsSkinButton_SaveEx"
                                   << "保存";
    QTest::newRow("by column") << "RzRadioButton_AreaCol"
                               << "按列";
    QTest::newRow("by name") << "RzRadioButton_AreaName"
                             << "按名称";
}

void TestMainShell::controlsInPlace()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    auto form = makeForm();
    auto* button = form->findChild<QAbstractButton*>(name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    // Only push buttons have a fixed 116 by 25 size; the radio buttons skip the size check.
    if (auto* push = qobject_cast<QPushButton*>(button))
        QCOMPARE(push->size(), QSize(116, 25));
}

void TestMainShell::shownMaximizedWithRibbonFocus()
{
    auto form = makeForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Showing the window alone maximizes it and puts focus on the ribbon, with no help from the
    // test.
    QVERIFY(form->windowState() & Qt::WindowMaximized);
    QCOMPARE(QApplication::focusWidget(), form->ribbon);
}

void TestMainShell::ribbonKeys_data()
{
    // startPage is set before the key; page and pageChanges are the expected page and count of
    // pageChanged signals; menuOpen is whether the File menu is visible after the key.
    QTest::addColumn<int>("startPage");
    QTest::addColumn<char>("key");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pageChanges");
    QTest::addColumn<bool>("menuOpen");

    // F and f open the File menu on any page without changing it; A or a moves to page 0 and B or
    // b to page 1, emitting one change only if the page differs, as in "a on its own page"; C and
    // c do nothing.
    QTest::newRow("F") << 0 << 'F' << 0 << 0 << true;
    QTest::newRow("f") << 1 << 'f' << 1 << 0 << true;
    QTest::newRow("A") << 1 << 'A' << 0 << 1 << false;
    QTest::newRow("a from settings") << 2 << 'a' << 0 << 1 << false;
    QTest::newRow("a on its own page") << 0 << 'a' << 0 << 0 << false;
    QTest::newRow("B") << 0 << 'B' << 1 << 1 << false;
    QTest::newRow("b from settings") << 2 << 'b' << 1 << 1 << false;
    QTest::newRow("C") << 0 << 'C' << 0 << 0 << false;
    QTest::newRow("c") << 1 << 'c' << 1 << 0 << false;
}

void TestMainShell::ribbonKeys()
{
    QFETCH(int, startPage);
    QFETCH(char, key);
    auto form = makeForm();
    showWithRibbonFocus(*form);
    // The start page is set before the spy exists, so this change is not counted.
    form->ribbon->setActivePageIndex(startPage);
    const int sheetBefore = form->gridSheets->currentIndex();
    QSignalSpy changes(form->ribbon, &Ribbon::pageChanged);

    QTest::keyClick(form->ribbon, key);

    QTEST(form->ribbon->activePageIndex(), "page");
    QTEST(int(changes.count()), "pageChanges");
    QTEST(form->fileMenu->isVisible(), "menuOpen");
    // The application button is shown pressed exactly while the File menu is open.
    QCOMPARE(form->ribbon->applicationButton()->isDown(), form->fileMenu->isVisible());
    // When the page did not change, the sheet must not change either.
    if (changes.isEmpty())
        QCOMPARE(form->gridSheets->currentIndex(), sheetBefore);
    // Closes any open File menu before the window is destroyed.
    form->fileMenu->hide();
}

void TestMainShell::keyInAControlIsNotARibbonKey()
{
    auto form = makeForm();
    showWithRibbonFocus(*form);
    form->departmentNameEdit->setFocus();
    // Each of f, a and b would be a ribbon key, yet typed into the edit they only become text.
    QTest::keyClicks(form->departmentNameEdit, "fab");
    QCOMPARE(form->departmentNameEdit->text(), QStringLiteral("fab"));
    QVERIFY(!form->fileMenu->isVisible());
    QCOMPARE(form->ribbon->activePage(), form->printPage);

    // A key that a focused button leaves alone passes up to the ribbon, which still ignores it.
    form->printPreviewButton->setFocus();
    QTest::keyClick(form->printPreviewButton, 'f');
    QVERIFY(!form->fileMenu->isVisible());
}

void TestMainShell::pageSheetLink_data()
{
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<int>("sheet");

    // Page 1 selects sheet 0, page 0 selects sheet 1, and page 2 leaves the sheet alone; for
    // example {1, 2} selects sheet 0 on page 1 and keeps it on page 2.
    QTest::newRow("items page shows the temp grid") << QList<int>{ 1 } << 0;
    QTest::newRow("back to printing") << QList<int>{ 1, 0 } << 1;
    QTest::newRow("settings after items keeps the temp grid") << QList<int>{ 1, 2 } << 0;
    QTest::newRow("settings after printing keeps the salary grid") << QList<int>{ 2 } << 1;
    QTest::newRow("items, settings, printing") << QList<int>{ 1, 2, 0 } << 1;
}

void TestMainShell::pageSheetLink()
{
    QFETCH(QList<int>, pages);
    auto form = makeForm();
    for (int page : pages)
        form->ribbon->setActivePageIndex(page);
    QTEST(form->gridSheets->currentIndex(), "sheet");
}

void TestMainShell::exitPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("window closed") << "close";
    QTest::newRow("File menu 退出") << "menu";
    QTest::newRow("exit action") << "action";
}

void TestMainShell::exitPaths()
{
    QFETCH(QString, path);
    auto form = makeForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Any box would be cancelled, so a confirmation prompt would stop the exit; the test then
    // requires that no box appeared at all.
    m_boxes->answerAll(MessageBox::Answer::Cancel);
    if (path == "close")
        QVERIFY(form->close());
    else if (path == "menu")
        form->exitAction->trigger();
    else
        form->closeAction->trigger();
    // Each path terminates exactly once.
    QCOMPARE(m_terminated, 1);
    QCOMPARE(m_boxes->texts(), QStringList());
}

void TestMainShell::showModalReturnsWhenClosed()
{
    auto form = makeForm();
    bool wasMaximized = false;
    // A zero-delay timer fires inside the event loop that showModal runs, so it can inspect the
    // shown window and then close it.
    QTimer::singleShot(0, form.get(), [&] {
        wasMaximized = form->isVisible() && (form->windowState() & Qt::WindowMaximized);
        form->close();
    });
    // Returns only after the timer has closed the window.
    form->showModal();
    QVERIFY(wasMaximized);
    QVERIFY(!form->isVisible());
    QCOMPARE(m_terminated, 1);
}

void TestMainShell::aboutBoxFreshEachTime()
{
    auto form = makeForm();
    QList<QPointer<AboutDialog>> boxes;
    // Schedules a check that runs inside the next dialog's modal loop; boxes is captured by
    // reference and byOk by value.
    auto closeNext = [&](bool byOk) {
        QTimer::singleShot(0, this, [&boxes, byOk] {
            auto* box = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
            // With no About box active nothing is recorded, and the size check below then fails.
            if (!box)
                return;
            // The box has no parent.
            QVERIFY(box->parent() == nullptr);
            boxes << box;
            if (byOk)
                QTest::mouseClick(box->findChild<QPushButton*>("bsSkinButton1"), Qt::LeftButton);
            else
                box->close();
        });
    };

    // The timer is set before each trigger, because trigger does not return until the modal box
    // has closed.
    closeNext(true);
    form->aboutAction->trigger();
    closeNext(false);
    form->aboutAction->trigger();

    // Two boxes were shown, and each was freed once it closed.
    QCOMPARE(boxes.size(), 2);
    QVERIFY(boxes[0].isNull() && boxes[1].isNull());
    QCOMPARE(m_boxes->texts(), QStringList());

    // A standalone instance checks the box's title, size and contents apart from the menu.
    AboutDialog about;
    QCOMPARE(about.windowTitle(), QStringLiteral("关于 澜栖工资打印系统"));
    QCOMPARE(about.size(), QSize(362, 277));
    QCOMPARE(about.titleLabel->text(), QStringLiteral("澜栖工资打印系统"));
    QCOMPARE(about.productImage->pixmap().size(), QSize(48, 48));
    QCOMPARE(about.okButton->text(), QStringLiteral("Ok"));
}

void TestMainShell::passwordDialogFromFileMenu()
{
    auto form = makeForm();
    QPointer<ChangePasswordDialog> shown;
    bool found = false;
    // Runs inside the password dialog's modal loop; found stays false if no such dialog is active.
    QTimer::singleShot(0, this, [&] {
        shown = qobject_cast<ChangePasswordDialog*>(QApplication::activeModalWidget());
        if (!shown)
            return;
        found = true;
        QVERIFY(shown->parent() == nullptr);
        shown->close();
    });
    form->changePasswordAction->trigger();
    QVERIFY(found);
    QVERIFY(shown.isNull()); // freed once it closed
    QCOMPARE(m_boxes->texts(), QStringList());
}

// QTEST_MAIN creates the application and runs each private slot with its data rows; the moc
// include is needed because the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestMainShell)
#include "tst_mainshell.moc"
