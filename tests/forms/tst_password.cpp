/*
 * Tests the change-password dialog against a temporary database with two users, signed in as
 * "demo" with password "old". Most cases fill the three edits by object name, click the confirm
 * button and require exactly one message, then compare both the session's digest and the stored
 * MDPassword with digestPassword of the password that should now hold. The other cases cover
 * layout and tab order, a session without a matching row, several changes in one dialog, two rows
 * sharing an employee id, an update refused by a database trigger, the Enter key, and Cancel.
 */
#include "FormChecks.h"
#include "TestSupport.h"

#include "core/Session.h"
#include "db/Database.h"
#include "forms/ChangePasswordDialog.h"
#include "widgets/MessageBox.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {
// Expected message texts, compared in full against what the dialog shows.
const QString GbkRefused = QStringLiteral("密码中含有无法识别的字符，请只使用常用汉字、字母、数字和符号。");
const QString FillAll = QStringLiteral("请填写所有内容！");
const QString OldWrong = QStringLiteral("原密码不正确！");
const QString Mismatch = QStringLiteral("两次输入的新密码不一致！");
const QString Changed = QStringLiteral("修改密码成功！");
const QString NoRow = QStringLiteral("修改密码失败：找不到当前用户的记录！");
} // namespace

class TestPassword : public QObject
{
    Q_OBJECT

    std::unique_ptr<Database> m_dm;
    // Rebuilt in init, so each test starts with only the users demo and other.
    std::unique_ptr<TempDatabase> m_db;

    // Reads the stored digest straight from UserInfo, bypassing the dialog and the session.
    QString storedDigest(const QString& userId) const
    {
        return m_db->scalar("select MDPassword from UserInfo where UserID='" + userId + "'").toString();
    }
    // Sets the texts directly, so no key events reach the dialog.
    static void fill(QWidget* d, const QString& old, const QString& fresh, const QString& again)
    {
        d->findChild<QLineEdit*>("bsSkinPasswordEdit_Old")->setText(old);
        d->findChild<QLineEdit*>("bsSkinPasswordEdit_New")->setText(fresh);
        d->findChild<QLineEdit*>("bsSkinPasswordEdit_New2")->setText(again);
    }
    // click() emits clicked at once, so the dialog's checks and its message finish before this
    // returns.
    static void confirm(QWidget* d) { d->findChild<QPushButton*>("bsSkinButton1")->click(); }

private slots:
    void initTestCase() { m_dm = std::make_unique<Database>(); }

    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        m_db->addUser("demo", "Demo", "7", "old");
        m_db->addUser("other", "Other", "8", "other");
        signInAs("demo", "7", "old");
    }

    void cleanup()
    {
        m_db.reset();
        resetSignIn();
    }

    void layout()
    {
        ChangePasswordDialog d;
        QCOMPARE(d.windowTitle(), QStringLiteral("关于 澜栖工资打印系统"));
        QCOMPARE(d.size(), QSize(362, 277));
        // Neither minimize nor maximize buttons are shown.
        QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(d.font().family(), QStringLiteral("MS Sans Serif"));
        // Expected geometry of each child, keyed by object name; misplaced must report none.
        const QList<QPair<QString, QRect>> places = {
            { "AALabel10", { 82, 54, 50, 23 } },
            { "AALabel1", { 82, 94, 50, 23 } },
            { "AALabel2", { 50, 134, 82, 23 } },
            { "bsSkinButton1", { 72, 208, 89, 25 } },
            { "bsSkinPasswordEdit_Old", { 152, 56, 121, 21 } },
            { "bsSkinPasswordEdit_New", { 152, 96, 121, 21 } },
            { "bsSkinPasswordEdit_New2", { 152, 136, 121, 21 } },
            { "bsSkinButton2", { 192, 208, 89, 25 } },
        };
        QCOMPARE(misplaced(&d, places), QStringList());
        const QStringList captions = { "原密码", "新密码", "确认新密码" };
        const QStringList labels = { "AALabel10", "AALabel1", "AALabel2" };
        // Each of the three labels has its caption, a 16 pixel font of the listed family and a
        // drop shadow.
        for (int i = 0; i < labels.size(); ++i) {
            const auto* label = d.findChild<QLabel*>(labels[i]);
            QCOMPARE(label->text(), captions[i]);
            QCOMPARE(label->font().family(), QStringLiteral("微软雅黑"));
            QCOMPARE(label->font().pixelSize(), 16);
            QVERIFY(qobject_cast<QGraphicsDropShadowEffect*>(label->graphicsEffect()));
        }
        QCOMPARE(d.findChild<QPushButton*>("bsSkinButton1")->text(), QStringLiteral("确认"));
        QCOMPARE(d.findChild<QPushButton*>("bsSkinButton2")->text(), QStringLiteral("取消"));

        // Tabbing starts at the confirm button, passes the three edits and ends at Cancel; the
        // confirm button also takes the focus when the dialog is shown.
        QWidget* first = d.findChild<QWidget*>("bsSkinButton1");
        QCOMPARE(tabOrderFrom(first),
                 QStringList({ "bsSkinButton1", "bsSkinPasswordEdit_Old", "bsSkinPasswordEdit_New",
                               "bsSkinPasswordEdit_New2", "bsSkinButton2" }));
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(QApplication::focusWidget(), first);
    }

    void confirm_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message");
        // An empty field gives FillAll even when the old password is empty too, so emptiness is
        // checked before the old password.
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "" << FillAll;
        QTest::newRow("old empty") << ""
                                   << "n"
                                   << "n" << FillAll;
        QTest::newRow("confirmation empty") << "old"
                                            << "n"
                                            << "" << FillAll;
        // The old password must match exactly, so a case change or a trailing blank gives
        // OldWrong.
        QTest::newRow("old wrong") << "Old"
                                   << "n"
                                   << "n" << OldWrong;
        QTest::newRow("old with blank") << "old "
                                        << "n"
                                        << "n" << OldWrong;
        // The two new texts are compared case-sensitively, and only after the old password passed.
        QTest::newRow("mismatch by case") << "old"
                                          << "new"
                                          << "New" << Mismatch;
        QTest::newRow("changed") << "old"
                                 << "new"
                                 << "new" << Changed;
        // Blanks-only or unchanged new passwords are accepted.
        QTest::newRow("blanks only") << "old"
                                     << "   "
                                     << "   " << Changed;
        QTest::newRow("same as before") << "old"
                                        << "old"
                                        << "old" << Changed;
        QTest::newRow("chinese") << "old" << QStringLiteral("新密码") << QStringLiteral("新密码") << Changed;
        // Characters GBK cannot hold would all digest like "?": refused wherever they are typed.
        QTest::newRow("emoji") << "old" << QStringLiteral("😀") << QStringLiteral("😀") << GbkRefused;
        QTest::newRow("rare ideograph") << "old" << QStringLiteral("a𠀀") << QStringLiteral("a𠀀") << GbkRefused;
        // The old field is refused too, and GbkRefused is shown rather than OldWrong although "🙃"
        // is not the old password.
        QTest::newRow("in the old password") << QStringLiteral("🙃") << "new"
                                             << "new" << GbkRefused;
    }
    void confirm()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, again);
        QFETCH(QString, message);
        ChangePasswordDialog d;
        fill(&d, old, fresh, again);
        MessageBox::ScopedAnswerer answers;
        confirm(&d);
        // Exactly one box appears for each confirm.
        QCOMPARE(answers.texts(), QStringList{ message });
        QCOMPARE(answers.shown().first().style, MessageBox::Style::Skinned);
        QVERIFY(!answers.shown().first().withCancel);
        // On success the new password's digest must be in place; on any refusal the digest of
        // "old" stays.
        const QString expected = digestPassword(message == Changed ? fresh : QStringLiteral("old"));
        QCOMPARE(Session::user.passwordDigest, expected);
        QCOMPARE(storedDigest("demo"), expected);
        // The other user's row is never touched.
        QCOMPARE(storedDigest("other"), digestPassword("other"));
        // The dialog keeps its texts either way.
        QCOMPARE(d.findChild<QLineEdit*>("bsSkinPasswordEdit_New")->text(), fresh);
    }

    // No row with the user's employeeId: nothing was stored, so it must not say it was.
    void noRowIsAFailure()
    {
        // Employee id 99 has no row, so the update matches nothing.
        signInAs("demo", "99", "old");
        ChangePasswordDialog d;
        fill(&d, "old", "new", "new");
        MessageBox::ScopedAnswerer answers;
        confirm(&d);
        QCOMPARE(answers.texts(), QStringList{ NoRow });
        QCOMPARE(Session::user.passwordDigest, digestPassword("old"));
        QCOMPARE(storedDigest("demo"), digestPassword("old"));
    }

    void twoChangesInOneDialog()
    {
        ChangePasswordDialog d;
        MessageBox::ScopedAnswerer answers;
        fill(&d, "old", "one", "one");
        confirm(&d);
        // "old" is now wrong, because the first change replaced it with "one".
        fill(&d, "old", "two", "two");
        confirm(&d);
        // The current password "one" is accepted, so the dialog checks against the digest stored
        // by its own last change.
        fill(&d, "one", "two", "two");
        confirm(&d);
        QCOMPARE(answers.texts(), QStringList({ Changed, OldWrong, Changed }));
        QCOMPARE(storedDigest("demo"), digestPassword("two"));
    }

    void everyRowOfTheEmployeeChanges()
    {
        // demo2 shares employee id 7 with demo, and both rows get the new digest, as the count of
        // 2 shows.
        m_db->addUser("demo2", "Demo again", "7", "x");
        ChangePasswordDialog d;
        fill(&d, "old", "new", "new");
        MessageBox::ScopedAnswerer answers;
        confirm(&d);
        QCOMPARE(m_db->count("UserInfo", "MDPassword='" + digestPassword("new") + "'"), 2);
    }

    void databaseErrorKeepsTheOldDigest()
    {
        // The trigger aborts every update of UserInfo with the message "locked".
        m_db->exec("create trigger refuse before update on UserInfo begin select raise(abort, 'locked'); end");
        ChangePasswordDialog d;
        fill(&d, "old", "new", "new");
        MessageBox::ScopedAnswerer answers;
        confirm(&d);
        // The failure gives one error report carrying the database message, and the session keeps
        // its old digest.
        QCOMPARE(answers.shown().size(), 1);
        QCOMPARE(answers.shown().first().style, MessageBox::Style::ErrorReport);
        QVERIFY(answers.texts().first().contains("locked"));
        QCOMPARE(Session::user.passwordDigest, digestPassword("old"));
    }

    // Enter presses the button that has the focus; in an edit it presses nothing.
    void enterPressesOnlyTheFocusedButton()
    {
        ChangePasswordDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        MessageBox::ScopedAnswerer answers;
        // Return in an edit triggers no confirm, so no message appears.
        QTest::keyClick(d.findChild<QLineEdit*>("bsSkinPasswordEdit_Old"), Qt::Key_Return);
        QVERIFY(answers.texts().isEmpty());
        // Return on the focused confirm button runs the checks, and the empty fields give FillAll.
        QTest::keyClick(d.findChild<QPushButton*>("bsSkinButton1"), Qt::Key_Return);
        QCOMPARE(answers.texts(), QStringList{ FillAll });
    }

    void cancelClosesWithoutWriting()
    {
        ChangePasswordDialog d;
        // The dialog is shown first, so the later check that it is hidden shows that Cancel closed
        // it.
        d.show();
        fill(&d, "old", "new", "new");
        MessageBox::ScopedAnswerer answers;
        d.findChild<QPushButton*>("bsSkinButton2")->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(answers.texts(), QStringList());
        QCOMPARE(storedDigest("demo"), digestPassword("old"));
    }
};

QTEST_MAIN(TestPassword)
#include "tst_password.moc"
