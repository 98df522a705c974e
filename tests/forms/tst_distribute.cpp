/*
 * Exercises DistributeDialog, which splits a batch of stored slips into one PDF per employee and
 * mails them. Each test starts from a fresh database with three staff and a StoredSlips batch for
 * the clerk. Mail goes to a local SmtpTestServer that records each message as a JSON object with
 * recipients, subject, body and attachments. Output goes to a folder under the database folder;
 * tests that must not write check it does not exist. Sending runs asynchronously: tests wait on
 * sendingFinished, and the session SMTP password is static state cleared in init.
 */
#include "ReportFixture.h"
#include "SmtpTestServer.h"
#include "StaffFixture.h"

#include "forms/DistributeDialog.h"
#include "forms/MainWindow.h"
#include "io/StoredSlips.h"
#include "report/Report.h"
#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

namespace {
// Gives one entry per table row, with an empty string where a cell has no item, so the list length
// always equals rowCount.
QStringList column(const QTableWidget* table, int c)
{
    QStringList cells;
    for (int r = 0; r < table->rowCount(); ++r)
        cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
    return cells;
}
} // namespace

class TestDistribute : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        addStaff(*m_db, threeStaff());
        signInAs(QStringLiteral("clerk"), QStringLiteral("1"), QStringLiteral("p"));
        // The batch's year and month fill the {年} and {月} placeholders in file names and subjects.
        m_slips = std::make_unique<StoredSlips>(QStringLiteral("clerk"), QStringLiteral("一月"), 2026, 1);
        m_out = m_db->folder() + QStringLiteral("工资条");
        // The remembered password lives in a static store shared by all dialogs, so clearing it
        // keeps one test's password out of the next.
        DistributeDialog::sessionSmtpPassword().clear();
    }
    void cleanup()
    {
        m_slips.reset();
        m_db.reset();
        resetSignIn();
    }

    void splitWritesTheFilesAndListsThem()
    {
        DistributeDialog dialog(m_slips->batch(), QStringLiteral("1"));
        QCOMPARE(dialog.patternEdit->text(), QStringLiteral("{姓名}_{年}年{月}月工资条.pdf"));
        QCOMPARE(dialog.addressItemCombo->currentText(), QStringLiteral("邮箱"));
        dialog.folderEdit->setText(m_out);
        // The per-item password takes the last digits, 6 here, of the chosen item, which defaults
        // to the ID-number item.
        dialog.itemPasswordRadio->setChecked(true);
        QCOMPARE(dialog.passwordItemCombo->currentText(), QStringLiteral("身份证号"));
        dialog.passwordLastSpin->setValue(6);
        MessageBox::ScopedAnswerer answers;
        dialog.splitButton->click();
        QCOMPARE(answers.texts(), QStringList{ QStringLiteral("已在“%1”生成 3 个文件。").arg(m_out) });
        QCOMPARE(column(dialog.resultTable, 4), (QStringList{ "已生成", "已生成", "已生成" }));
        // Column 3 holds each employee's address, and the third employee has none.
        QCOMPARE(column(dialog.resultTable, 3), (QStringList{ "zhang@example.com", "li@example.com", "" }));
        // pdfinfo opens the third employee's file with a six-digit user password and must report
        // AES-256 encryption.
        QVERIFY(runTool("pdfinfo", { "-upw", "039999", m_out + QStringLiteral("/王五_2026年1月工资条.pdf") })
                    .contains("AES-256"));
    }

    // Nothing leaves before the clerk confirms the count; then each employee's result, and a CSV beside the files.
    void sendingAsksFirstThenReportsEachEmployee()
    {
        SmtpTestServer::Options options;
        // The server refuses the second employee's address on the first attempt only, so the later
        // resend succeeds.
        options.refuseOnce << QStringLiteral("li@example.com");
        SmtpTestServer server(options);
        DistributeDialog dialog(m_slips->batch(), QStringLiteral("1"));
        fillMail(dialog, server);

        MessageBox::ScopedAnswerer refuse([](const MessageBox::Shown&) { return MessageBox::Answer::Cancel; });
        dialog.sendButton->click();
        // Only 2 of the 3 employees are counted because the third has no address. Cancelling
        // creates no folder and sends nothing.
        QCOMPARE(refuse.texts(), QStringList{ QStringLiteral("将向 2 名员工发送工资条，确定吗？") });
        QVERIFY(!QDir(m_out).exists());
        QVERIFY(server.messages().isEmpty());

        MessageBox::ScopedAnswerer answers;
        QSignalSpy finished(&dialog, &DistributeDialog::sendingFinished);
        dialog.sendButton->click();
        // The send may still be running, with the button disabled, or may already have finished;
        // both are accepted.
        QVERIFY(dialog.isSending() || finished.count() == 1);
        QVERIFY(!dialog.sendButton->isEnabled() || finished.count() == 1);
        QVERIFY(finished.count() == 1 || finished.wait(60000));
        // One message arrives: the first employee is accepted, the second refused and the third
        // skipped.
        QCOMPARE(server.messages().size(), 1);
        const QStringList results = column(dialog.resultTable, 4);
        QCOMPARE(results[0], QStringLiteral("已发送"));
        QVERIFY2(results[1].startsWith(QStringLiteral("失败：邮件服务器拒收此收件人")), qPrintable(results[1]));
        QCOMPARE(results[2], QStringLiteral("无邮箱"));
        QVERIFY(QFile::exists(m_out + QStringLiteral("/发送结果.csv")));
        QVERIFY2(answers.texts().last().startsWith(QStringLiteral("已发送 1 封；失败 1 封：李四；无邮箱 1 人：王五")),
                 qPrintable(answers.texts().last()));

        // Only the failed one goes again.
        QVERIFY(dialog.resendButton->isEnabled());
        answers.clear();
        dialog.resendButton->click();
        QCOMPARE(answers.texts().first(), QStringLiteral("将向 1 名员工重新发送工资条，确定吗？"));
        // This waits for a second sendingFinished emission.
        QVERIFY(finished.wait(60000));
        QCOMPARE(server.messages().size(), 2);
        QCOMPARE(server.messages()[1]["rcpt_tos"].toArray().first().toString(), QStringLiteral("li@example.com"));
        QCOMPARE(column(dialog.resultTable, 4)[1], QStringLiteral("已发送"));
        // Resend is disabled once no failure remains.
        QVERIFY(!dialog.resendButton->isEnabled());
        QFile csv(m_out + QStringLiteral("/发送结果.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The CSV row for the resent employee now reads as sent.
        QVERIFY(QString::fromUtf8(csv.readAll())
                    .contains(QStringLiteral("李四,li@example.com,李四_2026年1月工资条.pdf,已发送")));
    }

    void testMessageGoesToTheClerkOnly()
    {
        SmtpTestServer server;
        DistributeDialog dialog(m_slips->batch(), QStringLiteral("1"));
        fillMail(dialog, server);
        MessageBox::ScopedAnswerer answers;
        QSignalSpy finished(&dialog, &DistributeDialog::sendingFinished);
        // A test send goes only to the From address, is flagged in its subject and carries the
        // first employee's slip.
        dialog.testButton->click();
        QVERIFY(finished.count() == 1 || finished.wait(60000));
        QCOMPARE(answers.texts(), QStringList{ QStringLiteral("测试邮件已发送到 hr@example.com，请查收。") });
        const QVector<QJsonObject> messages = server.messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0]["rcpt_tos"].toArray().first().toString(), QStringLiteral("hr@example.com"));
        QCOMPARE(messages[0]["subject"].toString(), QStringLiteral("【测试】2026年1月工资条"));
        QVERIFY(messages[0]["body"].toString().contains(QStringLiteral("张三（zhang@example.com）")));
        QCOMPARE(messages[0]["attachments"].toArray().first().toObject()["filename"].toString(),
                 QStringLiteral("张三_2026年1月工资条.pdf"));
        QVERIFY(!QDir(m_out).exists()); // a test writes no file
    }

    // The mail server and the choices come back for the user; its password only within this run.
    void settingsRememberedButNotThePassword()
    {
        SmtpTestServer server;
        {
            DistributeDialog dialog(m_slips->batch(), QStringLiteral("1"));
            fillMail(dialog, server);
            dialog.userEdit->setText(QStringLiteral("clerk"));
            // With a user name but no password, sending is refused before any confirmation.
            dialog.smtpPasswordEdit->clear();
            MessageBox::ScopedAnswerer answers;
            dialog.sendButton->click();
            QCOMPARE(answers.texts(), QStringList{ QStringLiteral("请输入邮件服务器的密码。") });
            dialog.smtpPasswordEdit->setText(QStringLiteral("s3cret-in-memory"));
            dialog.patternEdit->setText(QStringLiteral("{序号}_{姓名}.pdf"));
            dialog.splitButton->click();
            // A test send puts the password into the session store.
            dialog.testButton->click(); // remembers the password for the session
            // The dialog may only be destroyed once sending has stopped.
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isSending(), 60000);
        }
        // The new dialog restores the settings from one Paystrip_MailSettings row for user id 1,
        // and the password from the session store.
        DistributeDialog again(m_slips->batch(), QStringLiteral("1"));
        QCOMPARE(again.hostEdit->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(again.portSpin->value(), server.port());
        QCOMPARE(again.fromEdit->text(), QStringLiteral("hr@example.com"));
        QCOMPARE(again.userEdit->text(), QStringLiteral("clerk"));
        QCOMPARE(again.patternEdit->text(), QStringLiteral("{序号}_{姓名}.pdf"));
        QCOMPARE(again.folderEdit->text(), QDir::toNativeSeparators(m_out));
        QCOMPARE(again.smtpPasswordEdit->text(), QStringLiteral("s3cret-in-memory"));
        QCOMPARE(m_db->count("Paystrip_MailSettings", "userid=1"), 1);
        QFile file(m_db->path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The checkpoint moves the write-ahead log into the database file, so the search covers
        // everything written.
        m_db->exec("PRAGMA wal_checkpoint(TRUNCATE)");
        QVERIFY(!file.readAll().contains("s3cret-in-memory"));
    }

    // The button on the page and the one in the preview open the dialog over the rows the grid shows.
    void mainWindowAndPreviewOpenTheDialog()
    {
        MainWindow window;
        int opened = 0;
        // The dialog is inspected in place of being shown. It opens with an empty result table and
        // a status counting 3 employees.
        window.execDialog = [&](QDialog& dialog) {
            auto* d = qobject_cast<DistributeDialog*>(&dialog);
            QVERIFY(d);
            QCOMPARE(d->resultTable->rowCount(), 0);
            QVERIFY(d->statusLabel->text().contains(QStringLiteral("共 3 名员工")));
            ++opened;
        };
        QVERIFY(window.distributeButton->isVisibleTo(&window));
        window.distributeButton->click();
        QCOMPARE(opened, 1);

        std::function<void()> fromPreview;
        // The handler keeps the preview's distribute callback and returns no window. It is reset
        // after the click so later previews are unaffected.
        Report::setPreviewHandler([&](Report& report) -> QObject* {
            fromPreview = report.previewOptions().distribute;
            return nullptr;
        });
        window.printPreviewButton->click();
        Report::setPreviewHandler({});
        QVERIFY(fromPreview);
        // Calling the preview's callback opens the same dialog a second time.
        fromPreview();
        QCOMPARE(opened, 2);
    }

private:
    // Points the dialog at the local server and sets the pause between messages to zero.
    void fillMail(DistributeDialog& dialog, const SmtpTestServer& server)
    {
        dialog.folderEdit->setText(m_out);
        dialog.hostEdit->setText(QStringLiteral("127.0.0.1"));
        dialog.portSpin->setValue(server.port());
        dialog.fromEdit->setText(QStringLiteral("hr@example.com"));
        dialog.pauseSpin->setValue(0);
    }

    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<StoredSlips> m_slips;
    QString m_out;
};

QTEST_MAIN(TestDistribute)
#include "tst_distribute.moc"
