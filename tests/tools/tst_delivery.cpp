/*
 * Drives the split and mail commands of the admin tool over a database seeded with three staff,
 * and checks the per-employee lines on stdout, the exit code, and the files or messages produced.
 * In these tests exit code 0 follows a run where every employee was handled, 1 a run where some
 * row failed or had no address, and 2 arguments refused before any work. Mail goes to an
 * SmtpTestServer listening on a local port, and the dry run writes each message into a folder.
 * badArgumentsExitTwo replaces @db and @dir/ in its argument lists with the temporary database's
 * path and folder.
 */
#include "ReportFixture.h"
#include "SmtpTestServer.h"
#include "StaffFixture.h"

#include <QJsonArray>
#include <QtTest>

namespace {
} // namespace

class TestDelivery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(!qEnvironmentVariableIsEmpty("PAYSLIP_ADMIN"), "run through ctest"); }

    // A line per employee and a summary; a row without its password item makes the exit code 1.
    void splitWritesAFileEach()
    {
        TempDatabase db;
        QVector<QStringList> rows = threeStaff();
        // Empties the third employee's third field, which is the item --password-item names below,
        // so that employee has no password.
        rows[2][2].clear();
        addStaff(db, rows);
        const QString out = db.folder() + QStringLiteral("out");
        const Run r = admin({ "split", db.path(), "--user", "clerk", "--set", QStringLiteral("一月"), "--year", "2026",
                              "--month", "1", "--out-dir", out, "--password-item", QStringLiteral("身份证号"),
                              "--password-last", "6" });
        // Exit code 1, not 2: the two employees that do have passwords still get their files.
        QCOMPARE(r.code, 1);
        const QStringList lines = r.out.trimmed().split('\n');
        // Three employee lines plus the summary line.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("1\t张三\t张三_2026年1月工资条.pdf\t已生成"));
        QCOMPARE(lines[2],
                 QStringLiteral("3\t王五\t王五_2026年1月工资条.pdf\t失败：密码项目“身份证号”为空，未生成文件"));
        QVERIFY2(lines[3].startsWith(QStringLiteral("已生成 2 个文件"))
                     && lines[3].endsWith(QStringLiteral("失败 1 个：王五")),
                 qPrintable(lines[3]));
        // The password is the last six characters of the item. pdfinfo must open the file with it
        // as the user password and report AES-256.
        QVERIFY(runTool("pdfinfo", { "-upw", "011234", out + QStringLiteral("/张三_2026年1月工资条.pdf") })
                    .contains("AES-256"));
        QVERIFY(!QFile::exists(out + QStringLiteral("/王五_2026年1月工资条.pdf")));

        // With no year, month or password options, the placeholders in --name-pattern are filled
        // from each row. That gives 3-工程部.pdf for the third employee, and every row succeeds, so
        // the exit code is 0.
        const Run all = admin({ "split", db.path(), "--user", "clerk", "--set", QStringLiteral("一月"), "--out-dir",
                                out, "--name-pattern", QStringLiteral("{序号}-{部门}") });
        QCOMPARE(all.code, 0);
        QVERIFY(QFile::exists(out + QStringLiteral("/3-工程部.pdf")));
    }

    void mailSendsToTheLocalServer()
    {
        TempDatabase db;
        addStaff(db, threeStaff());
        SmtpTestServer::Options options;
        // The server turns down the first message to this address. That employee is reported as
        // failed, and the server ends up holding a single message.
        options.refuseOnce << QStringLiteral("li@example.com");
        SmtpTestServer server(options);
        QTemporaryFile body;
        QVERIFY(body.open());
        // The body placeholders are filled per employee and per period, so {月} becomes 1 for
        // --month 1.
        body.write(QStringLiteral("{姓名}：\n请查收 {月} 月工资条。\n").toUtf8());
        body.close();
        // --pause 0 keeps the run from waiting between messages.
        const Run r = admin({ "mail",        db.path(),
                              "--user",      "clerk",
                              "--set",       QStringLiteral("一月"),
                              "--year",      "2026",
                              "--month",     "1",
                              "--smtp",      QStringLiteral("smtp://127.0.0.1:%1").arg(server.port()),
                              "--from",      "hr@example.com",
                              "--subject",   QStringLiteral("{年}年{月}月工资条"),
                              "--body-file", body.fileName(),
                              "--pause",     "0" });
        QCOMPARE(r.code, 1);
        const QStringList lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("1\t张三\tzhang@example.com\t已发送"));
        QVERIFY2(lines[1].startsWith(QStringLiteral("2\t李四\tli@example.com\t失败：")), qPrintable(lines[1]));
        // An employee without an address gets an empty address column and is counted apart from
        // the failures.
        QCOMPARE(lines[2], QStringLiteral("3\t王五\t\t无邮箱"));
        QCOMPARE(lines[3], QStringLiteral("已发送 1 封；失败 1 封：李四；无邮箱 1 人：王五"));
        const QVector<QJsonObject> messages = server.messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0]["subject"].toString(), QStringLiteral("2026年1月工资条"));
        // Text travels with CRLF line ends, as MIME wants it.
        QCOMPARE(messages[0]["body"].toString().trimmed(), QStringLiteral("张三：\r\n请查收 1 月工资条。"));
    }

    void dryRunWritesMessagesAsFiles()
    {
        TempDatabase db;
        addStaff(db, threeStaff());
        const QString out = db.folder() + QStringLiteral("eml");
        // --dry-run names a folder. Each message is written there as a file, and the summary ends
        // with a not-sent note.
        const Run r = admin({ "mail",       db.path(),
                              "--user",     "clerk",
                              "--set",      QStringLiteral("一月"),
                              "--year",     "2026",
                              "--month",    "1",
                              "--smtp",     "smtp://127.0.0.1:9",
                              "--from",     "hr@example.com",
                              "--subject",  "x",
                              "--password", "abc",
                              "--dry-run",  out });
        QCOMPARE(r.code, 1); // 王五 has no address
        QVERIFY2(r.out.contains(QStringLiteral("1\t张三\tzhang@example.com\t已写入 张三_2026年1月工资条.eml")),
                 qPrintable(r.out));
        QVERIFY(r.out.trimmed().endsWith(QStringLiteral("（未发送）")));
        // Two files: the employee with no address gets none.
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), 2);
        QFile eml(out + QStringLiteral("/李四_2026年1月工资条.eml"));
        QVERIFY(eml.open(QIODevice::ReadOnly));
        const QByteArray message = eml.readAll();
        QVERIFY(message.contains("To: li@example.com\r\n"));
        // The message written to the file still carries the PDF attachment.
        QVERIFY(message.contains("Content-Type: application/pdf;"));
    }

    void badArgumentsExitTwo_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // Common mail arguments without --smtp. The rows below append their own options to a copy
        // of this list.
        const QStringList mail{
            "mail",           "@db",       "--user", "clerk", "--set", QStringLiteral("一月"), "--from",
            "hr@example.com", "--subject", "s"
        };
        QTest::newRow("split without folder")
            << QStringList{ "split", "@db", "--user", "clerk", "--set", QStringLiteral("一月") } << "--out-dir";
        QTest::newRow("two passwords") << QStringList{
            "split",     "@db",    "--user",     "clerk", "--set",           QStringLiteral("一月"),
            "--out-dir", "@dir/o", "--password", "a",     "--password-item", QStringLiteral("身份证号")
        } << "at most one";
        QTest::newRow("last without item")
            << QStringList{ "split",     "@db",    "--user",          "clerk", "--set", QStringLiteral("一月"),
                            "--out-dir", "@dir/o", "--password-last", "6" }
            << "--password-item";
        QTest::newRow("unknown placeholder") << QStringList{ "split",          "@db",
                                                             "--user",         "clerk",
                                                             "--set",          QStringLiteral("一月"),
                                                             "--out-dir",      "@dir/o",
                                                             "--name-pattern", QStringLiteral("{工号}") }
                                             << QStringLiteral("{工号}");
        QTest::newRow("mail without server") << mail << "--smtp";
        QTest::newRow("not an SMTP URL") << QStringList(mail) + QStringList{ "--smtp", "http://x" } << "smtp://HOST";
        QTest::newRow("ssl and starttls")
            << QStringList(mail) + QStringList{ "--smtp", "smtp://h", "--ssl", "--starttls" } << "at most one";
        QTest::newRow("user without password")
            << QStringList(mail) + QStringList{ "--smtp", "smtp://h", "--smtp-user", "u" } << "go together";
        QTest::newRow("unknown address item")
            << QStringList(mail) + QStringList{ "--smtp", "smtp://h", "--to-item", "Mail" }
            << QStringLiteral("没有项目“Mail”");
        QTest::newRow("bad sender") << QStringList{
            "mail",   "@db",      "--user", "clerk", "--set",     QStringLiteral("一月"),
            "--smtp", "smtp://h", "--from", "hr",    "--subject", "s"
        } << "not an e-mail address";
    }
    void badArgumentsExitTwo()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        TempDatabase db;
        addStaff(db, threeStaff());
        // replaceInStrings replaces text inside each argument, so @dir/o becomes the temporary
        // folder followed by o.
        args.replaceInStrings("@db", db.path());
        args.replaceInStrings("@dir/", db.folder());
        const Run r = admin(args);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.err.count('\n'), 1);
        // A refused run must not create the output folder it was given.
        QVERIFY(!QFile::exists(db.folder() + "o"));
    }
};

QTEST_GUILESS_MAIN(TestDelivery)
#include "tst_delivery.moc"
