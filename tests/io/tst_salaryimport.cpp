/*
 * Tests reading salary sheets into account sets. HeaderMapping matches a sheet's header cells to a
 * set's column captions, or builds captions for a new set. SalaryImport::importFile reads a
 * workbook or CSV, makes the set when asked to, and writes the rows into the paystrip tables. Each
 * test gets a fresh temporary database and is signed in as employee 17, and cleanup undoes both.
 * Results are checked both through what importFile returns and by querying the tables directly.
 */
#include "TestSupport.h"
#include "XlsxWriter.h"

#include "db/AccountSets.h"
#include "io/HeaderMapping.h"
#include "io/SalaryImport.h"

#include <QtTest>

namespace {

// Fixture files sit in the data folder next to the tests; QFINDTESTDATA looks the relative path up
// from the source and build folders.
QString fixture(const char* name)
{
    return QFINDTESTDATA(QStringLiteral("../data/%1").arg(QLatin1String(name)));
}

// Captions become columns named item1, item2, ... in order, each with 70 as its second field; the
// mapping rows refer to these names.
QVector<AccountSets::Column> columns(const QStringList& captions)
{
    QVector<AccountSets::Column> out;
    for (int i = 0; i < captions.size(); ++i)
        out << AccountSets::Column{ QStringLiteral("item%1").arg(i + 1), 70, captions[i] };
    return out;
}

// Same numbering as columns, with the index first, in the form AccountSets::save takes.
QVector<AccountSets::Caption> captionRow(const QStringList& captions)
{
    QVector<AccountSets::Caption> out;
    for (int i = 0; i < captions.size(); ++i)
        out << AccountSets::Caption{ i, 70, QStringLiteral("item%1").arg(i + 1), captions[i] };
    return out;
}

} // namespace

class TestSalaryImport : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        signInAs("clerk", "17", "pw");
    }
    void cleanup()
    {
        m_db.reset();
        resetSignIn();
    }

    // matched: "column>field" pairs.
    void mapping_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("matched");
        QTest::addColumn<QStringList>("skipped");
        QTest::addColumn<QStringList>("unfilled");
        // Column indexes point into the header and field names into the captions, item1 being the
        // first caption. Matches are listed by column: here column 0 (部门) goes to item2.
        QTest::newRow("same names, another order")
            << QStringList{ "部门", "姓名" } << QStringList{ "姓名", "部门" } << QStringList{ "0>item2", "1>item1" }
            << QStringList{} << QStringList{};
        // Outer blanks, the ideographic space among them, are trimmed, and full-width brackets and
        // letters count as their ASCII forms.
        QTest::newRow("blanks around, full-width forms")
            << QStringList{ " 姓名 ", "扣款（元）", "\u3000ＡＢ工资\u3000" }
            << QStringList{ "姓名", "扣款(元)", "AB工资" } << QStringList{ "0>item1", "1>item2", "2>item3" }
            << QStringList{} << QStringList{};
        // An empty header cell is neither matched nor listed as skipped; 工号 has no caption and 岗位
        // has no column.
        QTest::newRow("columns and captions left over")
            << QStringList{ "姓名", "", "奖金", "工号" } << QStringList{ "姓名", "岗位", "奖金" }
            << QStringList{ "0>item1", "2>item3" } << QStringList{ "工号" } << QStringList{ "岗位" };
        // Three 备注 columns meet two 备注 captions: the first two go to item2 and item3 in turn and
        // the third is skipped.
        QTest::newRow("a repeated caption takes the columns in turn")
            << QStringList{ "备注", "姓名", "备注", "备注" } << QStringList{ "姓名", "备注", "备注" }
            << QStringList{ "0>item2", "1>item1", "2>item3" } << QStringList{ "备注" } << QStringList{};
        // Blanks inside a caption and letter case are not normalised, so nothing matches.
        QTest::newRow("inner blanks and case still count")
            << QStringList{ "基本 工资", "abc" } << QStringList{ "基本工资", "ABC" } << QStringList{}
            << QStringList{ "基本 工资", "abc" } << QStringList{ "基本工资", "ABC" };
    }
    void mapping()
    {
        QFETCH(QStringList, header);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, matched);
        QFETCH(QStringList, skipped);
        QFETCH(QStringList, unfilled);
        const HeaderMapping m = HeaderMapping::map(header, columns(captions));
        QStringList pairs;
        for (const HeaderMapping::Match& match : m.matches)
            pairs << QStringLiteral("%1>%2").arg(match.column).arg(match.fieldName);
        QCOMPARE(pairs, matched);
        QCOMPARE(m.skippedColumns, skipped);
        QCOMPARE(m.emptyCaptions, unfilled);
    }

    void newSetCaptions_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("captions"); // item1, item2, ... in order
        QTest::addColumn<QString>("error");
        // 25 characters of 工 take two GBK bytes each, 50 in all; one more x makes 51.
        const QString fifty = QString(25, QChar(u'工'));
        // Empty cells are dropped with no gap in the numbering, and outer blanks are trimmed.
        QTest::newRow("empty cells close up")
            << QStringList{ " 姓名", "", "奖金" } << QStringList{ "姓名", "奖金" } << "";
        QTest::newRow("50 GBK bytes fit") << QStringList{ fifty } << QStringList{ fifty } << "";
        QTest::newRow("51 do not") << QStringList{ fifty + "x" } << QStringList{} << "超过 50 个字节";
        // Sixty items is the most a set holds.
        QTest::newRow("61 columns") << QStringList(61, "x") << QStringList{}
                                    << "表头有 61 列，一个帐套最多 60 个工资项目";
        QTest::newRow("empty header") << QStringList{ "", " " } << QStringList{} << "表头行是空的";
    }
    void newSetCaptions()
    {
        QFETCH(QStringList, header);
        QFETCH(QStringList, captions);
        QFETCH(QString, error);
        QStringList made;
        const QString text = errorTextOf([&] {
            // Field names must run item1, item2, ... with no gaps, whatever was dropped from the
            // header.
            for (const AccountSets::Caption& c : HeaderMapping::newSetCaptions(header)) {
                QCOMPARE(c.fieldName, QStringLiteral("item%1").arg(made.size() + 1));
                made << c.caption;
            }
        });
        // On an error no caption comes out, as the expected list is empty for every failing row.
        QVERIFY2(error.isEmpty() ? text.isEmpty() : text.contains(error), qPrintable(text));
        QCOMPARE(made, captions);
    }

    void newSetRefusedAsSavingRefusesIt()
    {
        // A set named 五月 already belongs to employee 99, so the name clash counts across
        // employees, not only within 17's sets.
        AccountSets::save("五月", "99", {});
        QCOMPARE(errorTextOf([] { SalaryImport::createSet("五月", "17", { "姓名" }); }),
                 QStringLiteral("已存在相同的帐套名称，请检查！"));
        QCOMPARE(errorTextOf([] { SalaryImport::createSet("", "17", { "姓名" }); }),
                 QStringLiteral("请输入帐套名称！"));
        // Both refusals leave only the set saved above.
        QCOMPARE(m_db->count("SalaryZhangTao"), 1);
    }

    // The LibreOffice workbook into a set that names some of its columns in its own spelling.
    void importIntoASet()
    {
        // The sheet spells 扣款 with full-width brackets, which still match; 部门 matches, but 岗位 has
        // no column in the sheet.
        const int id = AccountSets::save("五月", "17", captionRow({ "姓名", "实发工资", "扣款(元)", "部门", "岗位" }));
        SalaryImport::Request request;
        request.file = fixture("libreoffice.xlsx");
        request.employeeId = "17";
        request.setName = "五月";
        const SalaryImport::Result result = SalaryImport::importFile(request);
        QCOMPARE(result.rows, 3); // the empty row 4 is skipped
        QCOMPARE(result.skippedColumns, (QStringList{ "基本工资", "绩效奖金", "比例", "入职日期", "在职", "备注" }));
        QCOMPARE(result.emptyCaptions, QStringList{ "岗位" });
        QCOMPARE(m_db->count("paystrip_main", QStringLiteral("ZhangTaoID=%1").arg(id)), 3);
        // Reads one cell of the row whose item1 holds the given name, for example item2 of 张三.
        const auto row = [&](const QString& name, const QString& column) {
            return m_db->scalar(QStringLiteral("select %1 from paystrip_main where item1='%2'").arg(column, name))
                .toString();
        };
        // Cells are stored as the text the sheet shows, thousands separator included.
        QCOMPARE(row("张三", "item2"), QStringLiteral("6,034.50"));
        // The shown text 1001, rounded by the cell's format, is kept; the xls fixture holds the
        // number as 1000.5.
        QCOMPARE(row("王五", "item3"), QStringLiteral("1001"));
        QCOMPARE(row("李四", "item4"), QString()); // under the merge
        // 岗位 has no column in the sheet, so item5 stays empty.
        QCOMPARE(row("王五", "item5"), QString());
    }

    void headerRowAndSheetChosen()
    {
        SalaryImport::Request request;
        request.file = fixture("libreoffice.xlsx");
        request.employeeId = "17";
        // The sheet is chosen by its one-based position given as text here, and by name further
        // down; headerRow 3 makes the third row the header.
        request.setName = "说明";
        request.sheet = "2";
        request.headerRow = 3;
        request.createSet = true;
        // Nothing lies under the header row, so no rows are imported, yet the set is made; its
        // first caption comes from B3 because the empty A3 closes up.
        QCOMPARE(SalaryImport::importFile(request).rows, 0);
        QCOMPARE(AccountSets::salaryColumns(AccountSets::load("17").value(0).id).value(0).caption,
                 QStringLiteral("第三行第二列"));
        // An unknown sheet name is refused, and the message lists the sheets that do exist.
        request.sheet = "工资";
        QVERIFY(
            errorTextOf([&] { SalaryImport::importFile(request); }).contains("没有工作表“工资”（有：五月工资、说明）"));
    }

    // More rows than one chunk, from a CSV the test writes, into a set made from its header.
    void manyRowsIntoANewSet()
    {
        QTemporaryDir dir;
        QFile csv(dir.filePath("big.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // A header, then 1201 rows whose value is ten times the row number, so row 1201 holds
        // 12010.
        csv.write("姓名,实发\n");
        for (int i = 1; i <= 1201; ++i)
            csv.write(QStringLiteral("员工%1,%2\n").arg(i).arg(i * 10).toUtf8());
        csv.close();
        SalaryImport::Request request;
        request.file = csv.fileName();
        request.employeeId = "17";
        request.setName = "大表";
        request.createSet = true;
        // createSet builds the set from the CSV header, giving item1 姓名 and item2 实发.
        QCOMPARE(SalaryImport::importFile(request).rows, 1201);
        QCOMPARE(m_db->count("paystrip_main"), 1201);
        QCOMPARE(m_db->scalar("select item2 from paystrip_main where item1='员工1201'").toString(),
                 QStringLiteral("12010"));
        QCOMPARE(m_db->scalar("select ColCaption from Paystrip_Order where ColName='item2'").toString(),
                 QStringLiteral("实发"));
    }

    // A sheet that fails part-way, after chunks were committed: nothing of the import stays, not even
    // the set it made.
    void failureLeavesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.xlsx");
        // A bare workbook with 1048576 numbered rows, past the 200000-row limit, so the import
        // fails after reading part of it.
        QVERIFY(writeBareXlsx(path, [](QIODevice& d) { numberedRows(d, 1048576); }));
        SalaryImport::Request request;
        request.file = path;
        request.employeeId = "17";
        request.setName = "太大";
        request.createSet = true;
        QVERIFY(errorTextOf([&] { SalaryImport::importFile(request); }).contains("超过 200000 行"));
        // Rows, the set and its captions are in three different tables, and each must be empty.
        QCOMPARE(m_db->count("paystrip_main"), 0);
        QCOMPARE(m_db->count("SalaryZhangTao"), 0);
        QCOMPARE(m_db->count("Paystrip_Order"), 0);
    }

private:
    std::unique_ptr<TempDatabase> m_db;
};

QTEST_GUILESS_MAIN(TestSalaryImport)
#include "tst_salaryimport.moc"
