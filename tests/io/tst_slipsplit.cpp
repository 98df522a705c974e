/*
 * Tests that SlipSplit turns one stored batch of slips into one PDF per employee. It checks file
 * names, paper size, per-file passwords, rows it refuses, construction errors and a stopped run.
 * Each test fills a TempDatabase through addStaff, builds StoredSlips for the same book and month,
 * and hands its batch to SlipSplit with a name pattern and a PasswordRule. Construction alone
 * validates the pattern and rule and fills rows(). writeFiles then writes into an output folder.
 * The outputs are read back with the external pdfinfo, pdftotext and qpdf tools.
 */
#include "ReportFixture.h"
#include "StaffFixture.h"

#include "core/Errors.h"
#include "db/PrintSettingsStore.h"
#include "io/SlipSplit.h"
#include "io/StoredSlips.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Runs pdfinfo on the file through runTool; "-upw" is passed only for a non-empty password, so an
// empty one reads the file as unencrypted.
QString pdfInfo(const QString& path, const QString& password = QString())
{
    QStringList args;
    if (!password.isEmpty())
        args << QStringLiteral("-upw") << password;
    return runTool(QStringLiteral("pdfinfo"), args << path);
}

// Same as pdfInfo but with pdftotext; the trailing "-" sends the extracted text to standard
// output, which runTool returns.
QString pdfText(const QString& path, const QString& password = QString())
{
    QStringList args;
    if (!password.isEmpty())
        args << QStringLiteral("-upw") << password;
    return runTool(QStringLiteral("pdftotext"), args << path << QStringLiteral("-"));
}

// Waits at most 60000 ms for the program, then returns its exit code, so the qpdf checks below can
// assert on 0.
int exitCodeOf(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return p.exitCode();
}

// Hidden files count too, so a leftover hidden or partial file would change the counts the tests
// compare; names come back sorted.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
} // namespace

class TestSlipSplit : public QObject
{
    Q_OBJECT
private slots:
    // Each file holds one employee's slip alone, on the slip's own paper.
    void eachFileHoldsOneSlip_data()
    {
        QTest::addColumn<bool>("a4");
        QTest::addColumn<int>("threads");
        QTest::addColumn<QString>("paper");
        QTest::newRow("continuous, two threads") << false << 2 << "683.15 x 263.62 pts";
        QTest::newRow("continuous, one thread") << false << 1 << "683.15 x 263.62 pts";
        QTest::newRow("A4 sheets: one slip on its sheet") << true << 2 << "595.28 x 841.89 pts";
    }
    // 3 fixed staff plus 30 generated rows gives 33 files expected; rows 1, 20 and 32 are sampled,
    // 32 being the very last.
    void eachFileHoldsOneSlip()
    {
        QFETCH(bool, a4);
        QFETCH(int, threads);
        QFETCH(QString, paper);
        TempDatabase db;
        QVector<QStringList> rows = threeStaff();
        for (int i = 0; i < 30; ++i) // past one run of sixteen
            rows.append({ QStringLiteral("职工%1").arg(i), QStringLiteral("车间"), QString::number(100000 + i),
                          QString(), QString::number(3000 + i) });
        addStaff(db, rows);
        // Stores an A4Sheets style under book "1" before the batch is built, so StoredSlips picks
        // up sheet paper instead of the continuous slip.
        if (a4) {
            SlipStyle style;
            style.paper = SlipStyle::Paper::A4Sheets;
            PrintSettingsStore::save(QStringLiteral("1"), PrintSettingsStore::Values(), style);
            db.exec("delete from Paystrip_LogItem");
        }
        StoredSlips slips(QStringLiteral("clerk"), QStringLiteral("一月"), 2026, 1);
        SlipSplit split(slips.batch(), SlipSplit::DefaultNamePattern, PasswordRule());
        const QString out = db.folder() + QStringLiteral("out");
        // No progress callback is given, so the run cannot be stopped and must write every row.
        QVERIFY(split.writeFiles(out, {}, threads));
        QCOMPARE(filesIn(out).size(), rows.size());
        for (const int row : { 1, 20, 32 }) {
            const QString path = out + QLatin1Char('/') + split.rows()[row].fileName;
            const QString info = pdfInfo(path);
            // Exactly one page per file, and the page size must match the paper for this row of
            // data.
            QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")) && info.contains(paper), qPrintable(info));
            // pdfinfo must show the slip heading with book, year and month, followed by this
            // employee's name.
            QVERIFY2(info.contains(QStringLiteral("工资条 一月 2026年1月 ") + rows[row][0]), qPrintable(info));
            const QString text = pdfText(path);
            // Column 0 is the name and column 4 the amount, so both must appear in the extracted
            // text.
            QVERIFY2(text.contains(rows[row][0]) && text.contains(rows[row][4]), qPrintable(text));
            // Nobody else's row: not the neighbour drawn in the same run.
            QVERIFY(!text.contains(rows[row == 1 ? 0 : row - 1][0]));
        }
        // The default pattern joins name, year and month: the first fixed staff member 张三 gives
        // "张三_2026年1月工资条.pdf".
        QCOMPARE(split.rows()[0].fileName, QStringLiteral("张三_2026年1月工资条.pdf"));
    }

    // Each expected name is produced by one rule. A second 张三 gets " (2)"; "/" and "?" become "_";
    // a blank name falls back to the slip word plus the 1-based row number (4 here); "con" gets a
    // trailing "_".
    void duplicateAndUnsafeNames()
    {
        TempDatabase db;
        addStaff(db,
                 { { QStringLiteral("张三") },
                   { QStringLiteral("张三") },
                   { QStringLiteral("李/四?") },
                   { QStringLiteral("  ") },
                   { QStringLiteral("con") } });
        StoredSlips slips(QStringLiteral("clerk"), QStringLiteral("一月"), 2026, 1);
        SlipSplit split(slips.batch(), QStringLiteral("{姓名}"), PasswordRule());
        const QString out = db.folder() + QStringLiteral("out");
        QVERIFY(split.writeFiles(out));
        const QStringList expected{ QStringLiteral("张三.pdf"), QStringLiteral("张三 (2).pdf"),
                                    QStringLiteral("李_四_.pdf"), QStringLiteral("工资条4.pdf"),
                                    QStringLiteral("con_.pdf") };
        QStringList names;
        for (const SplitRow& r : split.rows())
            names << r.fileName;
        // rows() keeps the input order, while the folder listing is compared only after sorting
        // both sides.
        QCOMPARE(names, expected);
        QStringList sorted = expected;
        sorted.sort();
        QStringList onDisk = filesIn(out);
        onDisk.sort();
        QCOMPARE(onDisk, sorted);
        // The suffixed duplicate still holds a real slip, not an empty file.
        QVERIFY(pdfText(out + QStringLiteral("/张三 (2).pdf")).contains(QStringLiteral("张三")));
    }

    // The password opens the file and nothing else does; printing is allowed, changing is not.
    void passwordsEncryptEachFile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("password"); // for 李四
        QTest::newRow("fixed") << int(PasswordRule::Mode::Fixed) << 0 << QStringLiteral("工资 2026");
        QTest::newRow("item, last six") << int(PasswordRule::Mode::Item) << 6 << QStringLiteral("02567X");
        QTest::newRow("item, whole value")
            << int(PasswordRule::Mode::Item) << 0 << QStringLiteral("11010119900202567X");
    }
    // Fixed mode always uses rule.fixed. Item mode takes 李四's 身份证号 value, cut to its last `last`
    // characters, where 0 keeps the whole value.
    void passwordsEncryptEachFile()
    {
        QFETCH(int, mode);
        QFETCH(int, last);
        QFETCH(QString, password);
        TempDatabase db;
        addStaff(db, threeStaff());
        StoredSlips slips(QStringLiteral("clerk"), QStringLiteral("一月"), 2026, 1);
        PasswordRule rule;
        rule.mode = PasswordRule::Mode(mode);
        rule.fixed = QStringLiteral("工资 2026");
        rule.caption = QStringLiteral("身份证号");
        rule.last = last;
        SlipSplit split(slips.batch(), SlipSplit::DefaultNamePattern, rule);
        const QString out = db.folder() + QStringLiteral("out");
        QVERIFY(split.writeFiles(out));
        const QString path = out + QStringLiteral("/李四_2026年1月工资条.pdf");
        // qpdf --requires-password exits 0 only when the file cannot be opened without a password.
        QCOMPARE(exitCodeOf(QStringLiteral("qpdf"), { QStringLiteral("--requires-password"), path }), 0);
        // With no password or a wrong one, pdftotext gets none of the slip's text.
        QVERIFY(!pdfText(path).contains(QStringLiteral("李四")));
        QVERIFY(!pdfText(path, QStringLiteral("wrong")).contains(QStringLiteral("李四")));
        const QString info = pdfInfo(path, password);
        // The right password must open a one-page AES-256 file that allows printing but not
        // changing.
        QVERIFY2(info.contains(QStringLiteral("print:yes")) && info.contains(QStringLiteral("change:no"))
                     && info.contains(QStringLiteral("AES-256")) && info.contains(QRegularExpression("Pages:\\s+1\\n")),
                 qPrintable(info));
        // 6000.00 is 李四's amount as printed, readable only once decrypted.
        QVERIFY(pdfText(path, password).contains(QStringLiteral("6000.00")));
        // qpdf --check with the password confirms the encrypted file's structure is sound.
        QCOMPARE(exitCodeOf(QStringLiteral("qpdf"),
                            { QStringLiteral("--check"), QStringLiteral("--password=") + password, path }),
                 0);
    }

    // Blanking column 2, the 身份证号 value, for 李四 with only spaces must count as empty once trimmed.
    void emptyPasswordItemIsNotWrittenAndListed()
    {
        TempDatabase db;
        QVector<QStringList> rows = threeStaff();
        rows[1][2] = QStringLiteral("  ");
        addStaff(db, rows);
        StoredSlips slips(QStringLiteral("clerk"), QStringLiteral("一月"), 2026, 1);
        PasswordRule rule;
        rule.mode = PasswordRule::Mode::Item;
        rule.caption = QStringLiteral("身份证号");
        rule.last = 6;
        SlipSplit split(slips.batch(), SlipSplit::DefaultNamePattern, rule);
        // The problem is found at construction, before anything is written.
        QCOMPARE(split.problemCount(), 1);
        const QString out = db.folder() + QStringLiteral("out");
        // One unusable row does not fail the run: writeFiles still returns true and the other two
        // files are written.
        QVERIFY(split.writeFiles(out));
        QVERIFY(!split.rows()[1].written);
        QCOMPARE(split.rows()[1].problem, QStringLiteral("密码项目“身份证号”为空，未生成文件"));
        QCOMPARE(
            filesIn(out),
            (QStringList{ QStringLiteral("张三_2026年1月工资条.pdf"), QStringLiteral("王五_2026年1月工资条.pdf") }));
    }

    void patternsAndRulesThatCannotWork_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown placeholder") << QStringLiteral("{姓名}_{工号}.pdf") << 0 << QString()
                                             << QStringLiteral("文件名中的 {工号} 不是本帐套的项目");
        QTest::newRow("empty pattern") << QStringLiteral(" ") << 0 << QString() << QStringLiteral("请填写文件名");
        QTest::newRow("empty fixed password")
            << SlipSplit::DefaultNamePattern << 1 << QString() << QStringLiteral("请填写打开密码");
        QTest::newRow("unknown password item")
            << SlipSplit::DefaultNamePattern << 2 << QStringLiteral("工号") << QStringLiteral("没有项目“工号”");
    }
    // Mode 1 and mode 2 are cast to PasswordRule::Mode in the rows above. Each bad pattern or rule
    // must make the constructor throw, and errorTextOf returns the error text.
    void patternsAndRulesThatCannotWork()
    {
        QFETCH(QString, pattern);
        QFETCH(int, mode);
        QFETCH(QString, caption);
        QFETCH(QString, error);
        TempDatabase db;
        addStaff(db, threeStaff());
        StoredSlips slips(QStringLiteral("clerk"), QStringLiteral("一月"), 2026, 1);
        PasswordRule rule;
        rule.mode = PasswordRule::Mode(mode);
        rule.caption = caption;
        const QString text = errorTextOf([&] { SlipSplit(slips.batch(), pattern, rule); });
        QVERIFY2(text.contains(error), qPrintable(text));
    }

    // Stopped part-way: the files written stay whole, the rest are not there, not even half.
    void cancelLeavesWholeFilesOnly_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("two threads") << 2;
    }
    // 80 small rows give a run long enough to be stopped part-way with either thread count.
    void cancelLeavesWholeFilesOnly()
    {
        QFETCH(int, threads);
        TempDatabase db;
        QVector<QStringList> rows;
        for (int i = 0; i < 80; ++i)
            rows.append({ QStringLiteral("职工%1").arg(i) });
        addStaff(db, rows);
        StoredSlips slips(QStringLiteral("clerk"), QStringLiteral("一月"), 2026, 1);
        SlipSplit split(slips.batch(), SlipSplit::DefaultNamePattern, PasswordRule());
        const QString out = db.folder() + QStringLiteral("out");
        // The callback allows going on only while nothing is done yet, so the run stops at the
        // first report after a finished file and writeFiles returns false.
        QVERIFY(!split.writeFiles(
            out, [](int done, int) { return done == 0; }, threads));
        const QStringList files = filesIn(out);
        QVERIFY2(!files.isEmpty() && files.size() < rows.size(), qPrintable(files.join(' ')));
        int written = 0;
        for (const SplitRow& r : split.rows())
            written += r.written ? 1 : 0;
        // The folder holds exactly the files marked written, so no half-written or temporary file
        // is left behind.
        QCOMPARE(files.size(), written);
        for (const QString& f : files)
            QVERIFY2(pdfInfo(out + QLatin1Char('/') + f).contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(f));
    }
};

QTEST_MAIN(TestSlipSplit)
#include "tst_slipsplit.moc"
