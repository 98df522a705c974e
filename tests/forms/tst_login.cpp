/*
 * Tests the login dialog with HOME pointed at a temporary folder, so that LoginInfo.ini is written
 * and read there, against a temporary database seeded with users in init. LoginUnderTest replaces
 * the main window and program termination with counters, so a sign-in can be checked without
 * blocking. The tests enter credentials in the same ways a clerk would: typed key by key, pasted,
 * or remembered from the settings file. They then check the message shown, the Session::user
 * fields, the settings file's bytes and permissions, and the SQL the lookup query ran. Other tests
 * cover layout, dragging and cases where the database, the settings file or an UPDATE fails.
 */
#include "FormChecks.h"
#include "TestSupport.h"

#include "core/Gbk.h"
#include "core/IniFile.h"
#include "core/MachineInfo.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/Query.h"
#include "forms/LoginDialog.h"
#include "widgets/MessageBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

namespace {

// The message texts expected from the dialog, compared verbatim with what the answerer records.
// The failures table pairs each one with the case that produces it.
const QString Corrupt = QStringLiteral("文件已损坏，请重新安装！");
const QString Incomplete = QStringLiteral("请输入完整的用户名和密码！");
const QString WrongUser = QStringLiteral("您输入的用户名有错误！");
const QString WrongPassword = QStringLiteral("您输入的密码有错误！");
const QString Disabled = QStringLiteral("真抱歉，您的帐号现在处于禁用状态！若想开通此帐号，请与系统管理员联系。");

// The dialog with the main window and the program's end replaced by counters, so nothing blocks.
class LoginUnderTest : public LoginDialog
{
public:
    // Counts the calls to showMainWindow, which every successful sign-in makes exactly once.
    int mainWindows = 0;
    // Records whether the dialog was already hidden when the main window was requested. A
    // successful sign-in must hide the dialog first.
    bool hiddenForMainWindow = false;
    int terminations = 0;

protected:
    void showMainWindow() override
    {
        ++mainWindows;
        // isVisible is sampled here, at the moment of the call, not after the sign-in has
        // finished.
        hiddenForMainWindow = !isVisible();
    }
    void terminateApplication() override { ++terminations; }
};

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Built once, in initTestCase, after HOME has been redirected, and kept for the whole run.
    // Unlike m_db, it is not rebuilt for each test.
    std::unique_ptr<Database> m_dm;
    // A new database for each test, created in init with the users that the tests sign in as.
    std::unique_ptr<TempDatabase> m_db;

    // The dialog's settings file sits directly in the redirected HOME, so a path relative to
    // m_home finds it.
    QString iniPath() const { return m_home.filePath(QStringLiteral("LoginInfo.ini")); }
    // Returns an empty array when the file is missing, so tests can compare the exact bytes, line
    // endings included.
    QByteArray iniBytes() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Writes the two keys the dialog saves after a sign-in, so a test starts as if this user had
    // signed in before. The password is expected to be a digest.
    void remember(const QString& userId, const QString& password)
    {
        IniFile ini(iniPath());
        ini.writeString("LoginInfo", "UserID", userId);
        ini.writeString("LoginInfo", "Password", password);
    }

    // Points the dialog at the folder holding the test database, then shows it so that focus,
    // visibility and key events behave as on screen.
    std::unique_ptr<LoginUnderTest> openDialog()
    {
        auto dialog = std::make_unique<LoginUnderTest>();
        dialog->setExecutableFolder(m_db->folder());
        dialog->show();
        return dialog;
    }
    // These finders look up children by object name. clickOk dereferences the result without
    // checking it, so a renamed button crashes the test instead of failing it.
    static QLineEdit* passwordEdit(QWidget* d) { return d->findChild<QLineEdit*>("RzEdit_Password"); }
    static QLineEdit* userEdit(QWidget* d) { return d->findChild<QLineEdit*>("RzEdit_UserID"); }
    static QCheckBox* saveBox(QWidget* d) { return d->findChild<QCheckBox*>("RzCheckBox1"); }
    static void clickOk(QWidget* d) { d->findChild<QAbstractButton*>("RzBmpButton_LoginOK")->click(); }

    // Key by key, as the clerk types, Chinese included.
    static void type(QWidget* edit, const QString& text)
    {
        // Each character is sent as a key event carrying text, so the edit receives it as
        // character input. That is the path that marks the password as typed.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // The user id is set directly, while the password is typed, because only typed password text
    // is digested before it is compared.
    static void signIn(QWidget* d, const QString& userId, const QString& password)
    {
        userEdit(d)->setText(userId);
        type(passwordEdit(d), password);
        clickOk(d);
    }
    // Paste through the edit's own context menu: editing that gives the edit no character input.
    static bool pasteFromMenu(QLineEdit* edit)
    {
        const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        for (QAction* action : menu->actions()) {
            if (action->text().startsWith(QLatin1String("&Paste"))) {
                action->trigger();
                return true;
            }
        }
        return false;
    }
    // Returns the file's permission bits from POSIX stat, for example 0600, or -1 if stat fails.
    static int mode(const QString& path)
    {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }
    // After a failed sign-in every user field is empty except localIp. That field is filled once
    // OK is pressed, while cancelEndsWithoutWriting shows it stays empty after a cancel.
    static void verifyContextEmptyButIp()
    {
        QCOMPARE(Session::user.userId, QString());
        QCOMPARE(Session::user.userName, QString());
        QCOMPARE(Session::user.passwordDigest, QString());
        QCOMPARE(Session::user.employeeId, QString());
        QCOMPARE(Session::user.computerName, QString());
        QCOMPARE(Session::user.localIp, MachineInfo::localIpAddress());
    }

private slots:
    void initTestCase()
    {
        // HOME is set before the Database and any dialog are created, so nothing reads or writes
        // the real home folder.
        qputenv("HOME", m_home.path().toLocal8Bit());
        m_dm = std::make_unique<Database>();
    }

    // Removes the settings file so no test starts with a remembered login. Note that QFile::remove
    // deletes a symlink itself, not its target.
    void init()
    {
        QFile::remove(iniPath());
        resetSignIn();
        m_db = std::make_unique<TempDatabase>();
        // The arguments, as the tests use them, are: user id, user name, employee id, clear
        // password, then optionally an enabled flag and a computer name.
        m_db->addUser("demo", QStringLiteral("演示"), "7", "demo");
        m_db->addUser("off", QStringLiteral("停用"), "8", "pw", false);
        m_db->addUser("o'brien", "O'Brien", "9", "pw");
        m_db->addUser(QStringLiteral("张三"), QStringLiteral("张三"), "10", QStringLiteral("密码"));
        m_db->addUser("named", "Named", "11", "pw", true, "PC-01");
        m_db->addUser("nul", "Nul", "12", "pw");
        m_db->addUser("nopw", "NoPw", "13", "");
        // A NULL enabled flag counts as disabled, and a NULL stored password is covered by
        // storedPasswordNull.
        m_db->exec("update UserInfo set IsEnabled=NULL where UserID='nul'");
        m_db->exec("update UserInfo set MDPassword=NULL where UserID='nopw'");
    }

    // Only the database is dropped. The temporary HOME and m_dm last for the whole run.
    void cleanup() { m_db.reset(); }

    // The places table lists the expected geometry of each child. misplaced returns the names that
    // differ, so an empty list means the layout matches.
    void layout()
    {
        LoginUnderTest d;
        QCOMPARE(d.windowTitle(), QStringLiteral("请输入用户名密码"));
        QCOMPARE(d.size(), QSize(559, 213));
        QVERIFY(d.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(d.font().family(), QStringLiteral("宋体"));
        QCOMPARE(d.font().pointSize(), 9);
        const QList<QPair<QString, QRect>> places = {
            { "Image1", { 0, 0, 559, 213 } },          { "RzEdit_Password", { 206, 126, 133, 20 } },
            { "RzEdit_UserID", { 206, 94, 133, 20 } }, { "RzBmpButton_LoginOK", { 205, 182, 65, 20 } },
            { "RzBmpButton1", { 292, 182, 65, 20 } },  { "RzCheckBox1", { 355, 130, 14, 17 } },
        };
        QCOMPARE(misplaced(&d, places), QStringList());
        QVERIFY(!d.findChild<QLabel*>("Image1")->pixmap().isNull());
        QVERIFY(d.findChild<Query*>("ADOQuery1"));
        QVERIFY(saveBox(&d)->isChecked());
        QCOMPARE(passwordEdit(&d)->echoMode(), QLineEdit::Password);

        // The tab order starts at the password edit, which also has the focus once the window
        // becomes active.
        QCOMPARE(
            tabOrderFrom(passwordEdit(&d)),
            QStringList({ "RzEdit_Password", "RzEdit_UserID", "RzBmpButton_LoginOK", "RzBmpButton1", "RzCheckBox1" }));
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(QApplication::focusWidget(), passwordEdit(&d));
        // Text the dialog fills in itself does not count as typed. Only the user's own key input
        // does.
        QVERIFY(!d.passwordTyped());
    }

    // Whitespace in both fields gives "incomplete", but a blank user id with a password present
    // gives "wrong user". The disabled cases alone write the settings file, because they get past
    // the password check.
    void failures_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("databasePresent");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("settingsWritten");
        QTest::newRow("database missing") << "demo"
                                          << "demo" << false << Corrupt << false;
        QTest::newRow("both blank") << "  "
                                    << " \t" << true << Incomplete << false;
        QTest::newRow("blank user id") << ""
                                       << "demo" << true << WrongUser << false;
        QTest::newRow("unknown user") << "nobody"
                                      << "demo" << true << WrongUser << false;
        QTest::newRow("wrong password") << "demo"
                                        << "Demo" << true << WrongPassword << false;
        QTest::newRow("blank password") << "demo"
                                        << "" << true << WrongPassword << false;
        QTest::newRow("disabled") << "off"
                                  << "pw" << true << Disabled << true;
        QTest::newRow("enabled flag NULL") << "nul"
                                           << "pw" << true << Disabled << true;
    }
    void failures()
    {
        QFETCH(QString, userId);
        QFETCH(QString, password);
        QFETCH(bool, databasePresent);
        QFETCH(QString, message);
        QFETCH(bool, settingsWritten);
        // For the "database missing" case the dialog is pointed at an empty folder, whose path
        // needs the same trailing slash as m_db->folder().
        QTemporaryDir emptyFolder;
        auto d = openDialog();
        const QString folder = databasePresent ? m_db->folder() : emptyFolder.path() + '/';
        d->setExecutableFolder(folder);

        MessageBox::ScopedAnswerer answers;
        signIn(d.get(), userId, password);

        QCOMPARE(answers.texts(), QStringList{ message });
        QCOMPARE(answers.shown().first().style, MessageBox::Style::Plain);
        // The connection string is built from the folder even when the sign-in fails.
        QCOMPARE(Session::connectionString, buildConnectionString(folder));
        verifyContextEmptyButIp();
        QVERIFY(d->isVisible());
        QCOMPARE(d->mainWindows, 0);
        QCOMPARE(QFile::exists(iniPath()), settingsWritten);
        if (settingsWritten)
            QCOMPARE(IniFile(iniPath()).readString("LoginInfo", "UserID"), userId);
        // On a wrong password the whole password text is selected, so the next keystroke replaces
        // it.
        if (message == WrongPassword)
            QCOMPARE(passwordEdit(d.get())->selectedText(), passwordEdit(d.get())->text());
        // The user id edit keeps what was entered, blanks included. Trimming applies only to the
        // lookup.
        QCOMPARE(userEdit(d.get())->text(), userId);
    }

    // The blanks around " demo " are trimmed for the lookup and for Session::user, but are kept in
    // the settings file.
    void successFillsContextAndSettings()
    {
        auto d = openDialog();
        MessageBox::ScopedAnswerer answers;
        signIn(d.get(), " demo ", "demo");

        QCOMPARE(answers.texts(), QStringList());
        QCOMPARE(d->mainWindows, 1);
        QVERIFY(d->hiddenForMainWindow);
        QCOMPARE(Session::user.userId, QStringLiteral("demo"));
        QCOMPARE(Session::user.userName, QStringLiteral("演示"));
        QCOMPARE(Session::user.employeeId, QStringLiteral("7"));
        QCOMPARE(Session::user.passwordDigest, digestPassword("demo"));
        QCOMPARE(Session::user.localIp, MachineInfo::localIpAddress());
        // The settings keep the user id as typed, blanks included.
        QCOMPARE(iniBytes(), "[LoginInfo]\r\nUserID= demo \r\nPassword=" + digestPassword("demo").toLatin1() + "\r\n");
        // The settings file is readable and writable by its owner only.
        QCOMPARE(mode(iniPath()), 0600);
        const Query* lookup = d->findChild<Query*>("ADOQuery1");
        // The lookup query is left open after a successful sign-in, and its SQL uses the trimmed
        // id.
        QVERIFY(lookup->active());
        QCOMPARE(lookup->sql(), QStringLiteral("select * from UserInfo where UserID='demo'"));
    }

    // The first dialog signs in and is destroyed, so the second dialog only has the settings file
    // to go on.
    void chineseUserIdRoundTrip()
    {
        {
            auto d = openDialog();
            MessageBox::ScopedAnswerer answers;
            signIn(d.get(), QStringLiteral("张三"), QStringLiteral("密码"));
            QCOMPARE(d->mainWindows, 1);
        }
        // Checks the raw bytes stored for the user id, not the decoded text.
        QVERIFY(iniBytes().startsWith("[LoginInfo]\r\nUserID=\xD5\xC5\xC8\xFD\r\nPassword="));
        resetSignIn();
        auto d = openDialog();
        QCOMPARE(userEdit(d.get())->text(), QStringLiteral("张三"));
        // The password edit is filled with the remembered digest, not a clear password. Clicking
        // OK without typing compares that text directly with the stored digest, so the sign-in
        // succeeds.
        QCOMPARE(passwordEdit(d.get())->text(), digestPassword(QStringLiteral("密码")));
        MessageBox::ScopedAnswerer answers;
        clickOk(d.get());
        QCOMPARE(answers.texts(), QStringList());
        QCOMPARE(Session::user.userId, QStringLiteral("张三"));
        QCOMPARE(d->mainWindows, 1);
    }

    void rememberedDigest_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("signsIn");
        QTest::newRow("click as remembered") << "click" << true;
        QTest::newRow("enter in password edit") << "enter" << true;
        QTest::newRow("one more character") << "type" << false;
        QTest::newRow("password changed since") << "stale" << false;
    }
    void rememberedDigest()
    {
        QFETCH(QString, action);
        QFETCH(bool, signsIn);
        remember("demo", digestPassword("demo"));
        // Changes the stored digest, so the remembered one no longer matches.
        if (action == "stale")
            m_db->exec("update UserInfo set MDPassword='" + digestPassword("new") + "' where UserID='demo'");
        auto d = openDialog();
        QLineEdit* password = passwordEdit(d.get());
        MessageBox::ScopedAnswerer answers;
        if (action == "enter") {
            QTest::keyClick(password, Qt::Key_Return);
        } else {
            // One typed character marks the edit as typed, so its whole text, the digest plus "x",
            // is digested again and no longer matches.
            if (action == "type")
                type(password, "x");
            clickOk(d.get());
        }
        QCOMPARE(d->mainWindows, signsIn ? 1 : 0);
        QCOMPARE(answers.texts(), signsIn ? QStringList() : QStringList{ WrongPassword });
        // The remembered digest is written back, not the digest of the digest.
        QCOMPARE(IniFile(iniPath()).readString("LoginInfo", "Password"), digestPassword("demo"));
    }

    // The text column is what the edit holds after the action, starting from "ab" with the
    // clipboard holding "zz". Backspace and Ctrl+V count as typing; Delete, context-menu paste,
    // arrow keys and Enter do not. For example, Delete at position 0 leaves "b" but does not
    // count.
    void passwordTypedByKey_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("character") << "x" << true << "abx";
        QTest::newRow("backspace") << "backspace" << true << "a";
        QTest::newRow("ctrl+v") << "ctrl+v" << true << "abzz";
        QTest::newRow("delete key") << "delete" << false << "b";
        QTest::newRow("context-menu paste") << "menu paste" << false << "abzz";
        QTest::newRow("arrow key") << "left" << false << "ab";
        QTest::newRow("enter") << "enter" << false << "ab";
    }
    void passwordTypedByKey()
    {
        QFETCH(QString, action);
        QFETCH(bool, typed);
        QFETCH(QString, text);
        auto d = openDialog();
        QLineEdit* password = passwordEdit(d.get());
        // setText does not count as typing, so passwordTyped starts out false.
        password->setText("ab");
        QGuiApplication::clipboard()->setText("zz");
        MessageBox::ScopedAnswerer answers;
        if (action == "x") {
            type(password, "x");
        } else if (action == "backspace") {
            QTest::keyClick(password, Qt::Key_Backspace);
        } else if (action == "ctrl+v") {
            QTest::keyClick(password, Qt::Key_V, Qt::ControlModifier);
        } else if (action == "delete") {
            // The cursor is moved to the start so that Delete has a character to remove.
            password->setCursorPosition(0);
            QTest::keyClick(password, Qt::Key_Delete);
        } else if (action == "menu paste") {
            QVERIFY(pasteFromMenu(password));
        } else if (action == "left") {
            QTest::keyClick(password, Qt::Key_Left);
        } else {
            QTest::keyClick(password, Qt::Key_Return);
        }
        QCOMPARE(d->passwordTyped(), typed);
        QCOMPARE(password->text(), text);
        // Only Enter starts a sign-in ("ab" under no user id is an unknown user).
        QCOMPARE(answers.texts(), action == "enter" ? QStringList{ WrongUser } : QStringList());
    }

    // With valid credentials entered, Return in the user id edit still shows nothing and opens no
    // main window.
    void enterInUserIdStartsNothing()
    {
        auto d = openDialog();
        userEdit(d.get())->setText("demo");
        type(passwordEdit(d.get()), "demo");
        MessageBox::ScopedAnswerer answers;
        QTest::keyClick(userEdit(d.get()), Qt::Key_Return);
        QCOMPARE(answers.texts(), QStringList());
        QCOMPARE(d->mainWindows, 0);
    }

    // A clear password pasted through the context menu is compared as it stands, and fails.
    void pastedPassword_data()
    {
        QTest::addColumn<bool>("typeFirst");
        QTest::addColumn<bool>("signsIn");
        QTest::newRow("pasted only") << false << false;
        QTest::newRow("typed then pasted") << true << true;
    }
    void pastedPassword()
    {
        // With typeFirst, typing "x" and erasing it leaves the edit empty but marked as typed. The
        // pasted "demo" is then digested and matches; without typing first it is compared as it
        // stands and fails.
        QFETCH(bool, typeFirst);
        QFETCH(bool, signsIn);
        auto d = openDialog();
        QLineEdit* password = passwordEdit(d.get());
        userEdit(d.get())->setText("demo");
        if (typeFirst) {
            type(password, "x");
            QTest::keyClick(password, Qt::Key_Backspace);
        }
        QGuiApplication::clipboard()->setText("demo");
        QVERIFY(pasteFromMenu(password));
        MessageBox::ScopedAnswerer answers;
        clickOk(d.get());
        QCOMPARE(d->mainWindows, signsIn ? 1 : 0);
        QCOMPARE(answers.texts(), signsIn ? QStringList() : QStringList{ WrongPassword });
    }

    void storedPasswordNull_data()
    {
        QTest::addColumn<bool>("typedAndErased");
        QTest::addColumn<bool>("signsIn");
        QTest::newRow("edit never typed into") << false << true;
        QTest::newRow("typed and erased") << true << false;
    }
    // The user "nopw" has a NULL stored password. An untouched, empty edit is compared as it
    // stands and signs in. Once the edit has been typed into, its empty text is digested and no
    // longer matches.
    void storedPasswordNull()
    {
        QFETCH(bool, typedAndErased);
        QFETCH(bool, signsIn);
        auto d = openDialog();
        userEdit(d.get())->setText("nopw");
        if (typedAndErased) {
            type(passwordEdit(d.get()), "a");
            QTest::keyClick(passwordEdit(d.get()), Qt::Key_Backspace);
        }
        MessageBox::ScopedAnswerer answers;
        clickOk(d.get());
        QCOMPARE(d->mainWindows, signsIn ? 1 : 0);
        // In both cases Session::user.passwordDigest stays empty.
        QCOMPARE(Session::user.passwordDigest, QString());
    }

    // The trimmed user id is placed in the SQL with each single quote doubled, so the whole input
    // stays one string literal. The last case therefore finds no user.
    void lookupQuotesTheTrimmedUserId_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("signsIn");
        QTest::newRow("quote doubled") << "o'brien"
                                       << "pw"
                                       << "select * from UserInfo where UserID='o''brien'" << true;
        QTest::newRow("blanks trimmed") << "\t demo  "
                                        << "demo"
                                        << "select * from UserInfo where UserID='demo'" << true;
        QTest::newRow("injection stays text") << "x' or '1'='1"
                                              << "demo"
                                              << "select * from UserInfo where UserID='x'' or ''1''=''1'" << false;
    }
    void lookupQuotesTheTrimmedUserId()
    {
        QFETCH(QString, userId);
        QFETCH(QString, password);
        QFETCH(QString, sql);
        QFETCH(bool, signsIn);
        auto d = openDialog();
        MessageBox::ScopedAnswerer answers;
        signIn(d.get(), userId, password);
        QCOMPARE(d->findChild<Query*>("ADOQuery1")->sql(), sql);
        QCOMPARE(d->mainWindows, signsIn ? 1 : 0);
        QCOMPARE(answers.texts(), signsIn ? QStringList() : QStringList{ WrongUser });
        QCOMPARE(Session::user.userId, signsIn ? userId.trimmed() : QString());
    }

    // "demo" starts with an empty ComputerName, and after signing in the machine's name is stored.
    // That raises the count of named rows from 1, the row for "named", to 2. Session::user keeps
    // the value read before the update, so it stays empty.
    void computerName_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("readName");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<int>("namedRows");
        QTest::newRow("empty is recorded") << "demo"
                                           << "demo"
                                           << "" << MachineInfo::computerName() << 2;
        QTest::newRow("filled is kept") << "named"
                                        << "pw"
                                        << "PC-01"
                                        << "PC-01" << 1;
    }
    void computerName()
    {
        QFETCH(QString, userId);
        QFETCH(QString, password);
        QFETCH(QString, readName);
        QFETCH(QString, storedName);
        QFETCH(int, namedRows);
        // If the machine's name were empty, the "empty is recorded" case could not tell an update
        // from no update.
        QVERIFY(!MachineInfo::computerName().isEmpty());
        auto d = openDialog();
        MessageBox::ScopedAnswerer answers;
        signIn(d.get(), userId, password);
        QCOMPARE(d->mainWindows, 1);
        QCOMPARE(Session::user.computerName, readName);
        QCOMPARE(m_db->scalar("select ComputerName from UserInfo where UserID='" + userId + "'").toString(),
                 storedName);
        // Only the signed-in user's row is touched.
        QCOMPARE(m_db->count("UserInfo", "ComputerName<>''"), namedRows);
    }

    // A failing update leaves the context filled but no main window.
    void computerNameUpdateFailure()
    {
        // Every UPDATE on UserInfo aborts. "demo" has an empty computer name, so the sign-in tries
        // an update after the user row has been read.
        m_db->exec("create trigger refuse before update on UserInfo begin select raise(abort, 'locked'); end");
        auto d = openDialog();
        MessageBox::ScopedAnswerer answers;
        signIn(d.get(), "demo", "demo");
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().style, MessageBox::Style::ErrorReport);
        QVERIFY2(answers.texts().first().contains("locked"), qPrintable(answers.texts().first()));
        // The employee id is already in Session::user when the update fails, yet no main window
        // opens and the dialog stays shown.
        QCOMPARE(Session::user.employeeId, QStringLiteral("7"));
        QVERIFY(d->isVisible());
        QCOMPARE(d->mainWindows, 0);
    }

    // With the box cleared, the settings file keeps the user id but an empty password. The next
    // dialog starts with the box checked again.
    void clearedBoxForgetsPassword()
    {
        {
            auto d = openDialog();
            saveBox(d.get())->setChecked(false);
            MessageBox::ScopedAnswerer answers;
            signIn(d.get(), "demo", "demo");
            QCOMPARE(d->mainWindows, 1);
        }
        QCOMPARE(iniBytes(), QByteArray("[LoginInfo]\r\nUserID=demo\r\nPassword=\r\n"));
        auto d = openDialog();
        QCOMPARE(userEdit(d.get())->text(), QStringLiteral("demo"));
        QCOMPARE(passwordEdit(d.get())->text(), QString());
        QVERIFY(saveBox(d.get())->isChecked());
    }

    void settingsWriteFailure()
    {
        // HOME is pointed at a regular file, so no settings file can be created beneath it.
        QTemporaryFile notAFolder;
        QVERIFY(notAFolder.open());
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", notAFolder.fileName().toLocal8Bit());
        auto d = openDialog();
        MessageBox::ScopedAnswerer answers;
        signIn(d.get(), "demo", "demo");
        // HOME is restored before any QCOMPARE, because a failing comparison returns early and
        // would leave HOME wrong for later tests.
        qputenv("HOME", home);

        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().style, MessageBox::Style::ErrorReport);
        QVERIFY2(answers.texts().first().startsWith(QStringLiteral("无法写入设置文件")),
                 qPrintable(answers.texts().first()));
        // Although the credentials are right, the failed write leaves Session::user cleared, apart
        // from the IP.
        verifyContextEmptyButIp();
        QCOMPARE(d->mainWindows, 0);
        QVERIFY(d->isVisible());
    }

    // "?" must not sign in a user whose password is "😀": such characters are refused as typed.
    void passwordsGbkCannotHoldAreRefused()
    {
        // The stored digest is the digest of "?". A password that became "?" when converted would
        // therefore match, so only an explicit refusal keeps this user out.
        m_db->exec(QStringLiteral("update UserInfo set MDPassword='%1' where UserID='demo'").arg(digestPassword("?")));
        auto d = openDialog();
        MessageBox::ScopedAnswerer answers;
        userEdit(d.get())->setText("demo");
        // One key, one character: the emoji arrives whole, as from an input method.
        QTest::sendKeyEvent(QTest::Click, passwordEdit(d.get()), Qt::Key_unknown, QStringLiteral("😀"), Qt::NoModifier);
        QCOMPARE(passwordEdit(d.get())->text(), QStringLiteral("😀"));
        clickOk(d.get());
        QCOMPARE(answers.texts(),
                 QStringList{ QStringLiteral("密码中含有无法识别的字符，请只使用常用汉字、字母、数字和符号。") });
        QCOMPARE(d->mainWindows, 0);
        // A refused password is stopped before the settings file is written.
        QVERIFY(!QFile::exists(iniPath()));
    }

    // A settings file that is a link (or a folder, or too large) is named once at start; signing in
    // still works and the file it points to is left alone.
    void aSettingsFileThatIsNotOursIsLeftAlone()
    {
        // The answerer is created before the dialog opens, because the settings file is checked
        // and reported while the dialog is being built.
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("target.ini");
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[LoginInfo]\nUserID=someone\n");
        }
        QVERIFY(QFile::link(target, iniPath()));
        MessageBox::ScopedAnswerer answers;
        auto d = openDialog();
        QCOMPARE(answers.texts().size(), 1);
        QVERIFY2(answers.texts().first().contains(QStringLiteral("不是普通文件")), qPrintable(answers.texts().first()));
        // Nothing is read through the link: the user id stays empty.
        QCOMPARE(userEdit(d.get())->text(), QString());
        signIn(d.get(), "demo", "demo");
        QCOMPARE(d->mainWindows, 1);
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("[LoginInfo]\nUserID=someone\n"));
        QVERIFY(QFileInfo(iniPath()).isSymLink());
        // The link is still there after sign-in, so it is removed here and the target's content
        // stays unchanged.
        QFile::remove(iniPath());
    }

    // An empty database file is reported as damaged and stays empty: it is not made into a new database.
    void anEmptyDatabaseFileIsRefused()
    {
        QTemporaryDir folder;
        QFile empty(folder.filePath(QStringLiteral("SalaryData.mdb")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        // The dialog is not shown here, because the sign-in fails before anything on screen
        // matters.
        auto d = std::make_unique<LoginUnderTest>();
        d->setExecutableFolder(folder.path() + '/');
        MessageBox::ScopedAnswerer answers;
        signIn(d.get(), "demo", "demo");
        QCOMPARE(answers.texts().size(), 1);
        // The message starts with the damaged-file text, followed by a line break and details.
        QVERIFY2(answers.texts().first().startsWith(Corrupt + QLatin1Char('\n')), qPrintable(answers.texts().first()));
        // The file is still 0 bytes, and the folder holds no other file, so nothing was created
        // beside it.
        QCOMPARE(QFileInfo(empty.fileName()).size(), 0);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 1);
        QCOMPARE(d->mainWindows, 0);
    }

    // The program's folder may hold ";" in its name.
    void signInFromAFolderWithSemicolons()
    {
        QTemporaryDir parent;
        // A semicolon in the folder name must survive the connection string. dataSourceOf reads
        // the path back out and it must be the full database path.
        const QString folder = parent.filePath(QStringLiteral("工资;2026")) + '/';
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(m_db->path(), folder + QStringLiteral("SalaryData.mdb")));
        auto d = std::make_unique<LoginUnderTest>();
        d->setExecutableFolder(folder);
        MessageBox::ScopedAnswerer answers;
        signIn(d.get(), "demo", "demo");
        QCOMPARE(answers.texts(), QStringList());
        QCOMPARE(d->mainWindows, 1);
        QCOMPARE(dataSourceOf(Session::connectionString), folder + QStringLiteral("SalaryData.mdb"));
    }

    // The second button ends the program once, through terminateApplication. It writes no settings
    // and shows no message.
    void cancelEndsWithoutWriting()
    {
        auto d = openDialog();
        userEdit(d.get())->setText("demo");
        type(passwordEdit(d.get()), "demo");
        MessageBox::ScopedAnswerer answers;
        d->findChild<QAbstractButton*>("RzBmpButton1")->click();
        QCOMPARE(d->terminations, 1);
        QCOMPARE(answers.texts(), QStringList());
        QVERIFY(!QFile::exists(iniPath()));
        // localIp stays empty, because a cancel fills in no session fields.
        QCOMPARE(Session::user.localIp, QString());
    }

    // Escape neither hides the dialog nor ends the program.
    void escapeDoesNotClose()
    {
        auto d = openDialog();
        QTest::keyClick(passwordEdit(d.get()), Qt::Key_Escape);
        QVERIFY(d->isVisible());
        QCOMPARE(d->terminations, 0);
    }

    void draggingThePictureMovesTheDialog()
    {
        auto d = openDialog();
        QWidget* picture = d->findChild<QWidget*>("Image1");
        const QPoint start = d->pos();
        // Sends synthetic mouse events to the picture. Press and release report the right button
        // as the event's button, while moves report none and pass the button state in the buttons
        // argument.
        const auto send = [picture](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
            QMouseEvent e(type, at, picture->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::RightButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(picture, &e);
        };
        send(QEvent::MouseMove, { 50, 50 }, Qt::NoButton);
        // A move with no button pressed does not move the dialog.
        QCOMPARE(d->pos(), start);
        send(QEvent::MouseButtonPress, { 10, 10 }, Qt::RightButton);
        send(QEvent::MouseMove, { 40, 25 }, Qt::RightButton);
        // Press at (10,10), then move to (40,25): the dialog moves by (30,15).
        QCOMPARE(d->pos(), start + QPoint(30, 15));
        send(QEvent::MouseButtonRelease, { 40, 25 }, Qt::NoButton);
        send(QEvent::MouseMove, { 90, 90 }, Qt::NoButton);
        // After release, later moves leave the dialog where it is.
        QCOMPARE(d->pos(), start + QPoint(30, 15));
    }
};

// Supplies main() to run every private slot as a test. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
