/*
 * Tests of the payslip-admin command-line program, each run as a child process from the path in
 * PAYSLIP_ADMIN. Most tests build a TempDatabase and fill its tables with SQL. They then call
 * admin with arguments and optional standard input, and check the exit code, the lines printed and
 * the database afterwards. Generated PDFs are checked through tool with the command-line programs
 * pdfinfo, pdftotext and pdftoppm. The bad-input table shares one setup, whose @db and @dir/
 * placeholders become the database path and its folder.
 */
#include "TestSupport.h"

#include "core/Session.h"
#include "db/Query.h"
#include "db/Schema.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Returns only what the program printed to standard output, decoded as UTF-8. A program that
// cannot start, or is still running after 60 seconds, gives whatever had been read, often nothing.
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
    // Every test starts the program from PAYSLIP_ADMIN, so nothing else can run unless CTest sets
    // it.
    void initTestCase() { QVERIFY2(!qEnvironmentVariableIsEmpty("PAYSLIP_ADMIN"), "run through ctest"); }

    void digestPrintsUpperCaseMd5()
    {
        // An empty argument is accepted as input; the expected line is 32 upper-case hex digits
        // and one newline, matched exactly.
        const Run r = admin({ "digest", "" });
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("D41D8CD98F00B204E9800998ECF8427E\n"));
    }

    void initAndAddUser()
    {
        QTemporaryDir dir;
        // A plain file path, so this test uses the file engine even in a server run.
        const QString db = dir.path() + "/SalaryData.mdb";
        QCOMPARE(admin({ "init", db }).code, 0);
        // --disabled must come through as IsEnabled false in the row read back below.
        QCOMPARE(admin({ "user", "add", db, "--user", "clerk", "--name", QStringLiteral("王芳"), "--employee-id", "4",
                         "--password", "secret", "--disabled" })
                     .code,
                 0);
        Query q;
        q.setConnectionString("Data Source=" + db + ";");
        q.setSQL("select * from UserInfo where UserID='clerk'");
        q.open();
        QCOMPARE(q.fieldText("UserName"), QStringLiteral("王芳"));
        // The stored password must equal the digest that the test support computes for the same
        // text.
        QCOMPARE(q.fieldText("MDPassword"), digestPassword("secret"));
        QCOMPARE(q.fieldBool("IsEnabled"), false);
        QCOMPARE(q.fieldText("EmployeeID"), QStringLiteral("4"));
    }

    void badInputIsOneLineAndExitCodeTwo_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // init on the database that TempDatabase has already created must fail rather than
        // overwrite it.
        QTest::newRow("existing file") << QStringList{ "init", "@db" } << "already exists";
        QTest::newRow("missing file") << QStringList{
            "user", "add", "@dir/none.mdb", "--user", "a", "--name", "n", "--employee-id", "1", "--password", "p"
        } << "does not exist";
        // junk.txt holds 4096 x bytes, written in the test body below.
        QTest::newRow("not a database") << QStringList{
            "user", "add", "@dir/junk.txt", "--user", "a", "--name", "n", "--employee-id", "1", "--password", "p"
        } << "is not a salary database";
        // clerk is added by the test body before each row runs.
        QTest::newRow("duplicate user") << QStringList{ "user", "add",           "@db", "--user",     "clerk", "--name",
                                                        "n",    "--employee-id", "9",   "--password", "p" }
                                        << "already exists";
        QTest::newRow("employee id") << QStringList{ "user", "add",           "@db", "--user",     "b", "--name",
                                                     "n",    "--employee-id", "1.5", "--password", "p" }
                                     << "not a whole number";
        QTest::newRow("negative employee id") << QStringList{
            "user", "add", "@db", "--user", "b", "--name", "n", "--employee-id", "-3", "--password", "p"
        } << "negative";
        QTest::newRow("empty user") << QStringList{ "user", "add",           "@db", "--user",     " ", "--name",
                                                    "n",    "--employee-id", "3",   "--password", "p" }
                                    << "must not be empty";
        // 😀 has no GBK encoding, and the message is expected in Chinese.
        QTest::newRow("password GBK cannot hold")
            << QStringList{ "user",          "add", "@db",        "--user",           "b", "--name", "n",
                            "--employee-id", "3",   "--password", QStringLiteral("😀") }
            << QStringLiteral("密码中含有无法识别的字符");
        // --password and --password-stdin together are refused.
        QTest::newRow("two passwords") << QStringList{ "user", "add",        "@db", "--user",
                                                       "b",    "--name",     "n",   "--employee-id",
                                                       "3",    "--password", "p",   "--password-stdin" }
                                       << "exactly one";
        QTest::newRow("unknown option") << QStringList{ "user", "add", "@db", "--user", "b", "--colour", "red" }
                                        << "unknown option";
        QTest::newRow("unknown command") << QStringList{ "drop", "@db" } << "unknown command";
        QTest::newRow("unknown user") << QStringList{
            "slips", "@db", "--user", "x", "--set", "S", "--out", "@dir/o.pdf"
        } << "unknown user";
        // No set named S exists, while the set empty exists but holds no salary rows.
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
        // Taken before the run, so a refused command that still added a user is caught.
        const int users = db.count("UserInfo");
        // "@db" is replaced first; "@dir/" maps onto folder(), which already ends with a slash, so
        // "@dir/o.pdf" becomes the folder plus o.pdf.
        args.replaceInStrings("@db", db.path());
        args.replaceInStrings("@dir/", db.folder());
        const Run r = admin(args);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // The error must be exactly one line: one newline in all of standard error.
        QCOMPARE(r.err.count('\n'), 1);
        QCOMPARE(db.count("UserInfo"), users);
        // A refused slips run must leave no output file behind.
        QVERIFY(!QFile::exists(db.folder() + "o.pdf"));
    }

    void slipsExportTheStoredRowsOfASet()
    {
        TempDatabase db;
        db.addUser("clerk", "c", "1", "p");
        db.exec("insert into SalaryZhangTao(ZhangTaoName, UserID) values('二月', 1)");
        // Only three order rows, so item3 is never shown and its value x must be missing from the
        // page.
        db.exec("insert into Paystrip_Order(ColOrder, ColWidth, ColName, ColCaption, ZhangTaoID) values "
                "(0, 70, 'item1', '姓名', 1), (1, 70, 'item2', '部门', 1), (3, 70, 'item4', '实发工资', 1)");
        // 王五 belongs to another set and must not be printed.
        db.exec("insert into paystrip_main(item1, item2, item3, item4, ZhangTaoID) values "
                "('张三', '财务部', 'x', '5000', 1), ('李四', '工程部', 'y', '6000', 1), ('王五', '', '', '1', 2)");
        // The stored layout row of user 1 sets PaperWidth 200 and PaperHeight 90, which the page
        // size below must match.
        db.exec(
            "insert into Paystrip_LogItem(userid, PrintWidth, PrintName, PrintArea, PrintAreaType, PrintFontSize, "
            "PrintLeft, PrintCol, PrintHeight, PaperWidth, PaperHeight) values(1, 80, 1, 2, 1, 9, 20, 8, 20, 200, 90)");
        const QString out = db.folder() + "slips.pdf";
        const Run r = admin({ "slips", db.path(), "--user", "clerk", "--set", QStringLiteral("二月"), "--year", "2026",
                              "--month", "2", "--out", out });
        QCOMPARE(r.code, 0);
        const QString info = tool("pdfinfo", { out });
        // One page per stored row of the set: two rows, two pages.
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+2\\n")), qPrintable(info));
        QVERIFY2(info.contains("566.93 x 255.12 pts"), qPrintable(info)); // 200 x 90 mm exactly
        const QString page1 = tool("pdftotext", { "-f", "1", "-l", "1", "-layout", out, "-" });
        for (const QString& text : { "张三", "财务部", "2026", "姓名", "实发工资", "5000" })
            QVERIFY2(page1.contains(text), qPrintable(page1));
        // \b limits the check to an x standing alone, not one inside other words.
        QVERIFY(!page1.contains(QRegularExpression("\\bx\\b")));
        QVERIFY(tool("pdftotext", { "-f", "2", "-l", "2", out, "-" }).contains(QStringLiteral("李四")));
    }

    // A disk that fills up mid-export: the earlier PDF stays as it was and the failure is said, exit 2.
    void slipsKeepTheOldFileWhenTheDiskFills()
    {
        TempDatabase db;
        db.addUser("clerk", "c", "1", "p");
        db.exec("insert into SalaryZhangTao(ZhangTaoName, UserID) values('S', 1)");
        db.exec("insert into Paystrip_Order(ColOrder, ColWidth, ColName, ColCaption, ZhangTaoID) values "
                "(0, 70, 'item1', '姓名', 1)");
        // 2000 generated rows, 职工1 to 职工2000, so the export is expected to run past the size limit
        // set below.
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
                "insert into paystrip_main(item1, ZhangTaoID) select '职工' || i, 1 from n");
        const QString out = db.folder() + "slips.pdf";
        // The file that must survive the failed run byte for byte.
        const QByteArray earlier("%PDF-1.4 the earlier file\n");
        {
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        // A file-size limit makes a write fail part-way, as a full disk does (the signal it sends is ignored,
        // so the write itself reports the failure).
        QProcess p;
        // With bash -c the words after the script become $0, $1 and so on, so exec replaces bash
        // with the admin program and its arguments. ulimit -f 200 caps any file that process
        // writes at 200 blocks.
        p.start("bash",
                { "-c", "trap '' XFSZ; ulimit -f 200; exec \"$0\" \"$@\"", qEnvironmentVariable("PAYSLIP_ADMIN"),
                  "slips", db.path(), "--user", "clerk", "--set", "S", "--out", out });
        p.waitForFinished(120000);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 2);
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.contains(QStringLiteral("无法写入文件")), qPrintable(err));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), earlier);
        // Only slips.pdf may be left: no partial file or hidden temporary copy whose name contains
        // pdf.
        QCOMPARE(QDir(db.folder()).entryList({ "*.pdf*", ".*pdf*" }, QDir::Files | QDir::Hidden),
                 QStringList{ "slips.pdf" });
    }

    // The stored style and each override of it, read back from the PDF.
    void slipsTakeStyleOverrides_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("check");
        // The check string chooses which assertions below apply; plain is the stored style with no
        // options.
        QTest::newRow("stored plain slip") << QStringList() << "plain";
        QTest::newRow("a4") << QStringList{ "--paper-style", "a4" } << "a4";
        QTest::newRow("title") << QStringList{ "--title", QStringLiteral("某某公司") } << "title";
        QTest::newRow("labels") << QStringList{ "--labels" } << "labels";
        QTest::newRow("hide zero") << QStringList{ "--hide-zero" } << "hide-zero";
        QTest::newRow("emphasis") << QStringList{ "--emphasis", QStringLiteral("实发工资") } << "emphasis";
        QTest::newRow("align amounts") << QStringList{ "--align-amounts" } << "align";
        // An unknown paper style must be refused, with the option named in the error.
        QTest::newRow("bad paper style") << QStringList{ "--paper-style", "letter" } << "refused";
    }
    void slipsTakeStyleOverrides()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, check);
        TempDatabase db;
        db.addUser("clerk", "c", "1", "p");
        db.exec("insert into SalaryZhangTao(ZhangTaoName, UserID) values('十二月', 1)");
        db.exec("insert into Paystrip_Order(ColOrder, ColWidth, ColName, ColCaption, ZhangTaoID) values "
                "(0, 70, 'item1', '姓名', 1), (1, 70, 'item2', '奖金', 1), (2, 70, 'item3', '实发工资', 1)");
        // Page 1 is 张三's slip, whose bonus is 0.00, the case --hide-zero acts on; his net pay
        // 5000.00 is what the alignment check looks for.
        db.exec("insert into paystrip_main(item1, item2, item3, ZhangTaoID) values ('张三', '0.00', '5000.00', 1), "
                "('李四', '300', '6300.00', 1), ('王五', '', '4800.00', 1), ('赵六', '100', '5100.00', 1)");
        const QString out = db.folder() + "s.pdf";
        const Run r = admin(QStringList{ "slips", db.path(), "--user", "clerk", "--set", QStringLiteral("十二月"),
                                         "--year", "2026", "--month", "12", "--out", out }
                            + options);
        if (check == "refused") {
            QCOMPARE(r.code, 2);
            QVERIFY(r.err.contains("--paper-style"));
            return;
        }
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString info = tool("pdfinfo", { out });
        const QString page1 = tool("pdftotext", { "-f", "1", "-l", "1", out, "-" }).simplified();
        // A4 in points is 595.28 x 841.89; the four slips go on two sheets.
        if (check == "a4") {
            QVERIFY2(info.contains("595.28 x 841.89 pts") && info.contains(QRegularExpression("Pages:\\s+2\\n")),
                     qPrintable(info));
            QVERIFY(r.out.startsWith("4 slips on 2 sheets"));
        } else {
            // No layout row is stored here. The page is 683.15 x 263.62 points, that is 241 x 93
            // mm at 72 / 25.4 points per millimetre, with one slip per page for four rows.
            QVERIFY2(info.contains("683.15 x 263.62 pts") && info.contains(QRegularExpression("Pages:\\s+4\\n")),
                     qPrintable(info));
        }
        // Each check works both ways: the title, the labels and a missing bonus caption show only
        // in their own case and in no other.
        QCOMPARE(page1.contains(QStringLiteral("某某公司 2026年12月工资条")), check == "title");
        QCOMPARE(page1.contains(QStringLiteral("姓名：张三")), check == "labels");
        QCOMPARE(page1.contains(QStringLiteral("奖金")), check != "hide-zero");
        if (check == "emphasis" || check == "plain") {
            // The grey ground of the emphasised item shows on the rendered page.
            tool("pdftoppm", { "-r", "50", "-f", "1", "-l", "1", "-png", out, db.folder() + "p" });
            const QImage image(db.folder() + "p-1.png");
            QVERIFY(!image.isNull());
            int grey = 0; // a filled area, not the odd smoothed edge of a line
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    grey += QColor(image.pixel(x, y)) == QColor(228, 228, 228);
            // More than 100 pixels of exactly (228, 228, 228) count as a filled area; the plain
            // slip must have none.
            QCOMPARE(grey > 100, check == "emphasis");
        }
        if (check == "align" || check == "plain") {
            // Where the amount stands in its 70-unit box: at its right edge only when aligned.
            const QString bbox = tool("pdftotext", { "-bbox", "-f", "1", "-l", "1", out, "-" });
            // -bbox prints each word with its box; the match takes the right edge of the word
            // 5000.00.
            const auto m = QRegularExpression("xMax=\"([\\d.]+)\"[^>]*>5000.00<").match(bbox);
            QVERIFY2(m.hasMatch(), qPrintable(bbox));
            // 20 × 3.77953 ≈ 75.59 units, plus three 70-unit columns, less 10, gives 275.59, which
            // × 72 / 96 is about 206.69 points.
            const double boxRight = (20 * 3.77953 + 3 * 70 - 10) * 72 / 96; // third column's right edge, points
            // Within 4 points of that edge counts as aligned, and the plain slip must stand
            // elsewhere.
            QCOMPARE(qAbs(m.captured(1).toDouble() - boxRight) < 4, check == "align");
        }
    }

    // The password can come from standard input, out of sight of the process list.
    void passwordFromStandardInput()
    {
        TempDatabase db;
        // The newline ends the password and is not part of it, while the space inside is kept, as
        // the digest check shows.
        const Run r = admin(
            { "user", "add", db.path(), "--user", "clerk", "--name", "n", "--employee-id", "5", "--password-stdin" },
            QStringLiteral("密码 1\n").toLocal8Bit());
        QCOMPARE(r.code, 0);
        QCOMPARE(db.scalar("select MDPassword from UserInfo where UserID='clerk'").toString(),
                 digestPassword(QStringLiteral("密码 1")));
    }

    void checkSaysOkOrNamesTheProblems()
    {
        TempDatabase db;
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
                "insert into paystrip_main(item1, item2, ZhangTaoID) select 'name' || i, i, 1 from n");
        // The checkpoint moves the WAL's contents into the database file and empties the WAL, so
        // check reads the damage written to the file below.
        if (!db.onServer())
            db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        Run r = admin({ "check", db.path() });
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("ok\n"));
        if (db.onServer()) {
            // On the server the damage is a dropped table, and check must exit 1 and name it on
            // one line.
            db.exec("DROP TABLE Paystrip_TempItem");
            r = admin({ "check", db.path() });
            QCOMPARE(r.code, 1);
            QCOMPARE(r.out, QStringLiteral("missing table Paystrip_TempItem\n"));
            return;
        }

        QFile f(db.path());
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Overwrites 64 bytes at every 4096-byte step through the middle third: a 1228800-byte
        // file gets writes from 409600 up to 819200, 100 of them.
        for (qint64 at = f.size() / 3; at < f.size() * 2 / 3; at += 4096) {
            f.seek(at);
            f.write(QByteArray(64, '\x5A'));
        }
        f.close();
        r = admin({ "check", db.path() });
        QCOMPARE(r.code, 1);
        // Any output other than ok passes; the wording of the problems is left open.
        QVERIFY(!r.out.isEmpty() && r.out != QStringLiteral("ok\n"));
    }

    // A database in a folder nobody may write to is still read: no WAL is forced on it.
    void readOnlyFolderIsStillRead()
    {
        QTemporaryDir top;
        // QTemporaryDir makes its folder private to its owner; 0755 lets another user, such as
        // nobody below, reach the files inside.
        QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
        const QString folder = top.filePath("ro");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/SalaryData.mdb";
        Schema::createDatabase(path);
        {
            Query q;
            q.setConnectionString(connectionStringFor(path));
            // DELETE journal mode takes the file out of WAL mode, so no -wal file exists before
            // the run, and none may appear after it.
            q.setSQL("PRAGMA journal_mode=DELETE");
            q.open();
            for (const char* sql : { "insert into UserInfo(UserID, MDPassword, IsEnabled, UserName, EmployeeID) "
                                     "values('c', 'x', 1, 'c', 1)",
                                     "insert into SalaryZhangTao(ZhangTaoName, UserID) values('S', 1)",
                                     "insert into Paystrip_Order(ColOrder, ColWidth, ColName, ColCaption, ZhangTaoID) "
                                     "values(0, 70, 'item1', '姓名', 1)",
                                     "insert into paystrip_main(item1, ZhangTaoID) values('张三', 1)" }) {
                q.setSQL(sql);
                q.exec();
            }
        }
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        // 0555 forbids creating any file in the folder, a -wal beside the database included.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        const QString out = top.filePath("out");
        QVERIFY(QDir().mkpath(out));
        // The output folder is writable by everyone, so only the database folder is read-only.
        QVERIFY(::chmod(QFile::encodeName(out).constData(), 0777) == 0);
        QStringList args = { "slips", path, "--user", "c", "--set", "S", "--out", out + "/s.pdf" };
        Run r;
        if (::geteuid() == 0) {
            // Root writes anywhere: run as an ordinary user to meet the read-only folder.
            QProcess p;
            p.start("runuser", QStringList{ "-u", "nobody", "--", qEnvironmentVariable("PAYSLIP_ADMIN") } + args);
            p.waitForFinished(120000);
            r = { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                  QString::fromUtf8(p.readAllStandardError()) };
        } else {
            r = admin(args);
        }
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(QFile::exists(out + "/s.pdf"));
        QVERIFY(!QFile::exists(path + "-wal"));
        // Restores write access so the temporary folder can be removed afterwards.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    }

    // Slips that would not print whole are refused unless the clerk says to write them anyway.
    void slipsRefuseItemsOffThePaper()
    {
        TempDatabase db;
        db.addUser("clerk", "c", "1", "p");
        db.exec("insert into SalaryZhangTao(ZhangTaoName, UserID) values('窄纸', 1)");
        // Eight items: the eighth is 实发工资, the others 项目1 to 项目7.
        for (int i = 0; i < 8; ++i)
            db.exec(QStringLiteral("insert into Paystrip_Order(ColOrder, ColWidth, ColName, ColCaption, ZhangTaoID) "
                                   "values (%1, 70, 'item%2', '%3', 1)")
                        .arg(i)
                        .arg(i + 1)
                        .arg(i == 7 ? QStringLiteral("实发工资") : QStringLiteral("项目%1").arg(i + 1)));
        db.exec("insert into paystrip_main(item1, item8, ZhangTaoID) values ('张三', '5000', 1)");
        // 120 mm paper holds five columns.
        db.exec(
            "insert into Paystrip_LogItem(userid, PrintWidth, PrintName, PrintArea, PrintAreaType, PrintFontSize, "
            "PrintLeft, PrintCol, PrintHeight, PaperWidth, PaperHeight) values(1, 70, 1, 2, 1, 9, 20, 8, 20, 120, 93)");
        const QString out = db.folder() + "slips.pdf";
        const QStringList args
            = { "slips", db.path(), "--user", "clerk", "--set", QStringLiteral("窄纸"), "--out", out };
        const Run refused = admin(args);
        QCOMPARE(refused.code, 2);
        QCOMPARE(refused.err.count('\n'), 1);
        // The items past the fifth, 项目6, 项目7 and 实发工资, are named in column order, joined by 、.
        QVERIFY2(refused.err.contains(QStringLiteral("项目6、项目7、实发工资")), qPrintable(refused.err));
        QVERIFY(!QFile::exists(out));

        // --allow-overflow writes the file anyway and exits 0, with a warning on standard error.
        const Run forced = admin(QStringList(args) << "--allow-overflow");
        QCOMPARE(forced.code, 0);
        QVERIFY(QFile::exists(out));
        QVERIFY2(forced.err.contains(QStringLiteral("warning")), qPrintable(forced.err));
    }
};

QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"
