/*
 * Builds one salary slip report over 45000 stored rows once, in initTestCase, and every later test
 * searches its prepared pages. The data-driven rows pin down ReportSearch::find: the start page,
 * the direction, case, the label text and the no-match result. The other tests cover an edited but
 * unposted row, progress reports and cancelling, and the preview window's find.
 * findsTheRowBeingEdited cancels its edit so that the shared rows are unchanged for the tests
 * after it.
 */
#include "SlipFixture.h"
#include "TestSupport.h"

#include "db/Query.h"
#include "db/Statements.h"
#include "report/PreparedReport.h"
#include "report/Report.h"
#include "report/ReportSearch.h"
#include "slip/QueryDataSet.h"
#include "slip/SlipReportBuilder.h"
#include "widgets/ReportPreviewWindow.h"

#include <QtTest>

namespace {
// The progress test sees reports at 20000 and 40000 records, so a search over all 45000 reports
// twice before it finishes.
constexpr int Rows = 45000; // past two slices of the search

SlipSettings labelledSlips()
{
    SlipSettings s = defaultSlipSettings("2026", "1");
    s.departmentByColumn = true;
    s.style.labels = true; // "姓名：" before the name
    return s;
}
} // namespace

// Find in the slips of stored rows: the real builder over the rows the salary grid holds, searched where
// the rows are stored.
class TestSlipSearch : public QObject
{
    Q_OBJECT
private:
    // Members are destroyed in reverse order of declaration, so the report goes first, then m_data
    // (which holds m_rows as a raw pointer), then the query, and the database last.
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<Query> m_rows;
    std::unique_ptr<QueryDataSet> m_data;
    Report m_report;

    // This is only valid after prepareReport has run in initTestCase.
    const PreparedReport& pages() const { return *m_report.preparedPages(); }

private slots:
    void initTestCase()
    {
        // Row i (1-based) lands on page i-1: i % 3 picks the department, so i = 3 gives Dept-A on
        // page 2, and the amount is 1000 + i with ".50", so i = 7 gives "1007.50" on page 6.
        m_db = std::make_unique<TempDatabase>();
        // Record k: "职工<k+1>号", a department, an amount.
        m_db->exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                  "insert into paystrip_main(item1, item2, item3, ZhangTaoID) "
                                  "select '职工' || i || '号', case i % 3 when 0 then 'Dept-A' when 1 then '销售部' "
                                  "else '财务部' end, (1000 + i) || '.50', 3 from n")
                       .arg(Rows));
        m_rows = std::make_unique<Query>();
        m_rows->setConnectionString(m_db->connectionString());
        m_rows->setSQL(Sql::SelectSalaryRows);
        // This must match the ZhangTaoID of 3 written by the insert, or the query returns no rows.
        m_rows->setParam("ZhangTaoID", "3");
        m_rows->open();
        m_data = std::make_unique<QueryDataSet>(m_rows.get(), QStringLiteral("frxDBDataset_OK"));
        SlipItems items;
        items.captions = QStringList{ "姓名", "部门", "实发工资" };
        items.fieldNames = QStringList{ "item1", "item2", "item3" };
        items.openItemTitles = [] { return 3; };
        buildSlipReport(m_report, m_data.get(), labelledSlips(), items);
        m_report.prepareReport();
        // There is one page per stored row.
        QCOMPARE(pages().pageCount(), Rows);
    }

    void findsRecordsOfStoredRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("page");
        QTest::newRow("first record") << "职工1号" << 0 << true << 0;
        QTest::newRow("last record") << "职工45000号" << 0 << true << Rows - 1;
        QTest::newRow("first record, backwards from the last") << "职工1号" << Rows - 1 << false << 0;
        // Found on page 0, but a forward search from page 5 does not wrap around, so it returns
        // -1.
        QTest::newRow("behind the start") << "职工1号" << 5 << true << -1;
        QTest::newRow("amount") << "1007.5" << 0 << true << 6;
        QTest::newRow("any case") << "dept-a" << 0 << true << 2;
        // The label "姓名：" and the name are searched as one text, so a match that spans both still
        // lands on the record's page.
        QTest::newRow("prefix and value together") << "名：职工7号" << 0 << true << 6;
        // A match on the start page itself is returned, so the search includes `from`.
        QTest::newRow("caption on every page") << "实发" << 123 << true << 123;
        QTest::newRow("nowhere") << "无此人" << 0 << true << -1;
    }
    void findsRecordsOfStoredRows()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(bool, forward);
        QFETCH(int, page);
        QCOMPARE(ReportSearch(pages()).find(text, from, forward), page);
    }

    // A row being edited is found by what the clerk typed, before it is written.
    void findsTheRowBeingEdited()
    {
        // This edits the record shown on page 44998 without posting it, and the search over the
        // already prepared pages still sees the typed value.
        m_rows->setRecNo(Rows - 2);
        m_rows->setFieldValue(m_rows->fieldIndex("item1"), QStringLiteral("改名"));
        QCOMPARE(ReportSearch(pages()).find(QStringLiteral("改名"), 0), Rows - 2);
        // Cancelling drops the edit, so the text vanishes and the later tests see the stored rows
        // again.
        m_rows->cancel();
        QCOMPARE(ReportSearch(pages()).find(QStringLiteral("改名"), 0), -1);
    }

    // A long search reports between slices of records and stops when told to.
    void progressCanStopTheSearch()
    {
        QList<int> reported;
        // This keeps going only while the reported total is the whole row count.
        const auto keepGoing = [&](int done, int total) {
            reported << done;
            return total == Rows;
        };
        QCOMPARE(ReportSearch(pages()).find(QStringLiteral("职工45000号"), 0, true, Qt::CaseInsensitive, keepGoing),
                 Rows - 1);
        // There is no report at 45000, because the match ends the search first.
        QCOMPARE(reported, QList<int>({ 20000, 40000 }));

        reported.clear();
        // Returning false at the first report makes find return Cancelled, after the 20000-record
        // report only.
        const auto stop = [&](int done, int) {
            reported << done;
            return false;
        };
        QCOMPARE(ReportSearch(pages()).find(QStringLiteral("职工45000号"), 0, true, Qt::CaseInsensitive, stop),
                 ReportSearch::Cancelled);
        QCOMPARE(reported, QList<int>({ 20000 }));
    }

    // The preview's find goes to the page, from the page shown onwards.
    void previewFindGoesToThePage()
    {
        ReportPreviewWindow window(m_report.preparedPages(), ReportPreviewOptions());
        QVERIFY(window.find(QStringLiteral("职工45000号")));
        // The preview counts pages from 1, so the search's page 44999 shows as 45000.
        QCOMPARE(window.currentPage(), Rows);
        // From the last page the find still reaches page 2, so the preview's find goes on from the
        // start, unlike ReportSearch alone in "behind the start".
        QVERIFY(window.find(QStringLiteral("职工2号")));
        QCOMPARE(window.currentPage(), 2);
        QVERIFY(!window.find(QStringLiteral("无此人")));
        // A plain miss returns false without marking the find as cancelled.
        QVERIFY(!window.findCancelled());
    }
};

QTEST_MAIN(TestSlipSearch)
#include "tst_slipsearch.moc"
