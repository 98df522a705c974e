#include "TestSupport.h"

#include "core/Session.h"
#include "db/Query.h"

#include <QProcess>
#include <QtTest>

namespace {
struct Run
{
    int code;
    QString out;
    QString err;
};

Run admin(const QStringList& args)
{
    QProcess p;
    p.start(qEnvironmentVariable("PAYSLIP_ADMIN"), args);
    p.waitForFinished(120000);
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()) };
}

QString tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class TestAdmin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(!qEnvironmentVariableIsEmpty("PAYSLIP_ADMIN"), "run through ctest"); }

    void digestPrintsUpperCaseMd5()
    {
        const Run r = admin({ "digest", "" });
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("D41D8CD98F00B204E9800998ECF8427E\n"));
    }

    void initAndAddUser()
    {
        QTemporaryDir dir;
        const QString db = dir.path() + "/SalaryData.mdb";
        QCOMPARE(admin({ "init", db }).code, 0);
        QCOMPARE(admin({ "user", "add", db, "--user", "clerk", "--name", QStringLiteral("王芳"), "--employee-id", "4",
                         "--password", "secret", "--disabled" })
                     .code,
                 0);
        Query q;
        q.setConnectionString("Data Source=" + db + ";");
        q.setSQL("select * from UserInfo where UserID='clerk'");
        q.open();
        QCOMPARE(q.fieldText("UserName"), QStringLiteral("王芳"));
        QCOMPARE(q.fieldText("MDPassword"), digestPassword("secret"));
        QCOMPARE(q.fieldBool("IsEnabled"), false);
        QCOMPARE(q.fieldText("EmployeeID"), QStringLiteral("4"));
    }

    void badInputIsOneLineAndExitCodeTwo_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("existing file") << QStringList{ "init", "@db" } << "already exists";
        QTest::newRow("missing file") << QStringList{
            "user", "add", "@dir/none.mdb", "--user", "a", "--name", "n", "--employee-id", "1", "--password", "p"
        } << "does not exist";
        QTest::newRow("not a database") << QStringList{
            "user", "add", "@dir/junk.txt", "--user", "a", "--name", "n", "--employee-id", "1", "--password", "p"
        } << "is not a salary database";
        QTest::newRow("duplicate user") << QStringList{ "user", "add",           "@db", "--user",     "clerk", "--name",
                                                        "n",    "--employee-id", "9",   "--password", "p" }
                                        << "already exists";
        QTest::newRow("employee id") << QStringList{ "user", "add",           "@db", "--user",     "b", "--name",
                                                     "n",    "--employee-id", "1.5", "--password", "p" }
                                     << "not a whole number";
        QTest::newRow("unknown option") << QStringList{ "user", "add", "@db", "--user", "b", "--colour", "red" }
                                        << "unknown option";
        QTest::newRow("unknown command") << QStringList{ "drop", "@db" } << "unknown command";
        QTest::newRow("unknown user") << QStringList{
            "slips", "@db", "--user", "x", "--set", "S", "--out", "@dir/o.pdf"
        } << "unknown user";
        QTest::newRow("unknown set") << QStringList{ "slips", "@db", "--user", "clerk",
                                                     "--set", "S",   "--out",  "@dir/o.pdf" }
                                     << "no account set";
        QTest::newRow("no stored row") << QStringList{ "slips", "@db",   "--user", "clerk",
                                                       "--set", "empty", "--out",  "@dir/o.pdf" }
                                       << "no stored salary row";
    }
    void badInputIsOneLineAndExitCodeTwo()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        TempDatabase db;
        db.addUser("clerk", "c", "1", "p");
        db.exec("insert into SalaryZhangTao(ZhangTaoName, UserID) values('empty', 1)");
        QFile junk(db.folder() + "junk.txt");
        junk.open(QIODevice::WriteOnly);
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        const int users = db.count("UserInfo");
        args.replaceInStrings("@db", db.path());
        args.replaceInStrings("@dir/", db.folder());
        const Run r = admin(args);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.err.count('\n'), 1);
        QCOMPARE(db.count("UserInfo"), users);
        QVERIFY(!QFile::exists(db.folder() + "o.pdf"));
    }

    void slipsExportTheStoredRowsOfASet()
    {
        TempDatabase db;
        db.addUser("clerk", "c", "1", "p");
        db.exec("insert into SalaryZhangTao(ZhangTaoName, UserID) values('二月', 1)");
        db.exec("insert into Paystrip_Order(ColOrder, ColWidth, ColName, ColCaption, ZhangTaoID) values "
                "(0, 70, 'item1', '姓名', 1), (1, 70, 'item2', '部门', 1), (3, 70, 'item4', '实发工资', 1)");
        db.exec("insert into paystrip_main(item1, item2, item3, item4, ZhangTaoID) values "
                "('张三', '财务部', 'x', '5000', 1), ('李四', '工程部', 'y', '6000', 1), ('王五', '', '', '1', 2)");
        db.exec(
            "insert into Paystrip_LogItem(userid, PrintWidth, PrintName, PrintArea, PrintAreaType, PrintFontSize, "
            "PrintLeft, PrintCol, PrintHeight, PaperWidth, PaperHeight) values(1, 80, 1, 2, 1, 9, 20, 8, 20, 200, 90)");
        const QString out = db.folder() + "slips.pdf";
        const Run r = admin({ "slips", db.path(), "--user", "clerk", "--set", QStringLiteral("二月"), "--year", "2026",
                              "--month", "2", "--out", out });
        QCOMPARE(r.code, 0);
        const QString info = tool("pdfinfo", { out });
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+2\\n")), qPrintable(info));
        QVERIFY2(info.contains("566.93 x 255.12 pts"), qPrintable(info)); // 200 x 90 mm exactly
        const QString page1 = tool("pdftotext", { "-f", "1", "-l", "1", "-layout", out, "-" });
        for (const QString& text : { "张三", "财务部", "2026", "姓名", "实发工资", "5000" })
            QVERIFY2(page1.contains(text), qPrintable(page1));
        QVERIFY(!page1.contains(QRegularExpression("\\bx\\b")));
        QVERIFY(tool("pdftotext", { "-f", "2", "-l", "2", out, "-" }).contains(QStringLiteral("李四")));
    }
};

QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"
