/*
 * Tests the report object model: unique object names, clear, engine defaults, and how
 * prepareReport turns bands and data-set records into prepared pages. Preparing opens each band's
 * data set and makes one page per record without drawing or reading records. It can replace or
 * append to the last run, and it keeps the earlier result when it fails. Prepared pages keep their
 * text bound to the data set, so they outlive the layout but see later changes to the rows.
 * QueryDataSet and ReportSearch are checked against that prepared result.
 */
#include "ReportFixture.h"

#include "TestSupport.h"
#include "core/Errors.h"
#include "core/Session.h"
#include "db/Query.h"
#include "db/Statements.h"
#include "report/PreparedReport.h"
#include "report/ReportSearch.h"
#include "slip/QueryDataSet.h"

#include <QtTest>

class TestReportModel : public QObject
{
    Q_OBJECT
private slots:
    // createUniqueName takes the lowest number whose name is not in use anywhere in the report,
    // counted per class prefix.
    void uniqueNamesTakeTheLowestFreeNumber()
    {
        Report report;
        auto* page1 = new ReportPage(&report);
        page1->createUniqueName();
        auto* band = new MasterDataBand(page1);
        band->createUniqueName();
        QCOMPARE(page1->name(), QStringLiteral("Page1"));
        QCOMPARE(band->name(), QStringLiteral("MasterData1"));

        auto* page2 = new ReportPage(&report);
        page2->createUniqueName();
        auto* page3 = new ReportPage(&report);
        page3->setName(QStringLiteral("PAGE3")); // names compare without regard to case
        auto* page4 = new ReportPage(&report);
        // Page3 is taken by "PAGE3", so the fourth page skips to Page4.
        page4->createUniqueName();
        QCOMPARE(page2->name(), QStringLiteral("Page2"));
        QCOMPARE(page4->name(), QStringLiteral("Page4"));

        page2->setName(QStringLiteral("Other"));
        // Renaming Page2 frees its number, and the next page takes it back before 5.
        auto* again = new ReportPage(&report);
        again->createUniqueName();
        QCOMPARE(again->name(), QStringLiteral("Page2"));
        // Lookup by name also ignores case.
        QCOMPARE(report.findObject(QStringLiteral("page4")), page4);
    }

    void clearEmptiesTheReportButKeepsPreviewOptions()
    {
        auto data = slipData(2);
        Report report;
        report.previewOptions().zoom = 1.5;
        buildSlip(report, data.get());
        report.dataSets().append(data.get());
        report.variables().insert(QStringLiteral("Year"), 2014);
        // One page, one band and three memos make the 5 objects counted.
        QCOMPARE(report.allObjects().size(), 5);

        report.clear();
        QVERIFY(report.pages().isEmpty());
        QVERIFY(report.allObjects().isEmpty());
        QVERIFY(report.dataSets().isEmpty());
        QVERIFY(report.variables().isEmpty());
        // Preview options are not part of the contents, so clear leaves the zoom at 1.5.
        QCOMPARE(report.previewOptions().zoom, 1.5);

        // An emptied report numbers from 1 again.
        buildSlip(report, data.get());
        QCOMPARE(report.pages().first()->name(), QStringLiteral("Page1"));
        QCOMPARE(report.pages().first()->bands().first()->name(), QStringLiteral("MasterData1"));
    }

    void newObjectsHaveTheEngineDefaults()
    {
        Report report;
        auto* page = new ReportPage(&report);
        QCOMPARE(page->orientation(), ReportPage::Portrait);
        QCOMPARE(page->margins(), QMarginsF());
        QCOMPARE(page->paperSize(), int(ReportPage::PaperA4));
        page->setPaperWidth(241);
        // Any custom width switches the paper id from A4 to custom.
        QCOMPARE(page->paperSize(), int(ReportPage::PaperCustom));
        page->setOrientation(ReportPage::Landscape);
        // Landscape swaps the sides: the 241 width and A4's 297 height become 297 x 241.
        QCOMPARE(page->paperWidth(), 297.0);
        QCOMPARE(page->paperHeight(), 241.0);

        auto* memo = new MemoView(new MasterDataBand(page));
        QCOMPARE(memo->font().Name, QStringLiteral("Arial"));
        QCOMPARE(memo->font().Size, 10);
        QCOMPARE(memo->font().Color, QColor(Qt::black));
        QCOMPARE(memo->hAlign(), HAlign::Left);
        QCOMPARE(memo->vAlign(), VAlign::Top);
        QVERIFY(memo->wordWrap());
        QVERIFY(memo->clipped());
        QVERIFY(!memo->frame().Typ);
        QCOMPARE(memo->frame().Width, 1.0);
        memo->setBounds(1.5, 2.5, 70, 20);
        QCOMPARE(memo->bounds(), QRectF(1.5, 2.5, 70, 20));
    }

    void onePagePerRecordAfterOpeningTheDataSet_data()
    {
        QTest::addColumn<int>("records");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("many") << 250;
    }
    void onePagePerRecordAfterOpeningTheDataSet()
    {
        QFETCH(int, records);
        auto data = slipData(records);
        Report report;
        buildSlip(report, data.get());
        // The data set stays closed until preparing needs it.
        QVERIFY(!data->isOpen());
        report.prepareReport();
        QVERIFY(data->isOpen());
        QCOMPARE(report.preparedPages()->pageCount(), records);
        // Preparing draws nothing and reads no record.
        QVERIFY(data->touched.isEmpty());
        report.prepareReport();
        // A second prepare finds the set already open and does not open it again.
        QCOMPARE(data->openCount(), 1); // an open source stays as it is
    }

    void bandWithoutDataSetGivesNoPages()
    {
        Report report;
        // A band with no data set yields no pages and no error.
        buildSlip(report, nullptr);
        report.prepareReport();
        QCOMPARE(report.preparedPages()->pageCount(), 0);
    }

    void pagesFollowBandsAndRecordsInOrder()
    {
        auto first = slipData(3);
        auto empty = slipData(0);
        auto second = slipData(2);
        Report report;
        buildSlip(report, first.get());
        buildSlip(report, empty.get());
        buildSlip(report, second.get());
        report.prepareReport();
        auto prepared = report.preparedPages();
        // Pages follow band order, then record order: 3 + 0 + 2 = 5.
        QCOMPARE(prepared->pageCount(), 5);
        // Index 2 is the third record of the first band; index 3 is record 0 of the third band,
        // because the empty band adds nothing.
        QCOMPARE(prepared->page(2).record, 2);
        QCOMPARE(prepared->page(2).page->dataSet.data(), first.get());
        QCOMPARE(prepared->page(3).record, 0);
        QCOMPARE(prepared->page(3).page->dataSet.data(), second.get());
        try {
            // Valid indexes are 0 to 4, so 5 throws with the index in the text.
            prepared->page(5);
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.text(), QStringLiteral("List index out of bounds (5)"));
        }

        // Appending to the last run instead of discarding it.
        report.prepareReport(false);
        // With false, the new run is added after the old: 5 + 5 = 10. With true, it replaces them.
        QCOMPARE(report.preparedPages()->pageCount(), 10);
        report.prepareReport(true);
        QCOMPARE(report.preparedPages()->pageCount(), 5);
    }

    void unknownFieldStopsPreparing()
    {
        auto data = slipData(2);
        Report report;
        SlipBoxes boxes = buildSlip(report, data.get());
        report.prepareReport();
        auto before = report.preparedPages();
        boxes.value->setDataField(QStringLiteral("item61"));
        try {
            report.prepareReport();
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.text(), QStringLiteral("Field 'item61' not found"));
        }
        // A failed prepare keeps the earlier prepared pages object itself.
        QCOMPARE(report.preparedPages(), before);
    }

    void preparedPagesOutliveTheLayout()
    {
        auto data = slipData(3);
        Report report;
        buildSlip(report, data.get());
        report.prepareReport();
        auto prepared = report.preparedPages();
        report.clear();
        QCOMPARE(prepared->pageCount(), 3);
        QCOMPARE(prepared->page(1).page->memos.size(), 3);
        // Record 1 reads as 张工2, since the names count from 1 while records count from 0.
        QCOMPARE(prepared->page(1).page->memos[0].properties.textFor(1), QStringLiteral("张工2"));
        // Rows gone since preparing read as empty.
        data->clearRecords();
        // Text is read from the data set when asked, not copied when preparing, so removed rows
        // give an empty string.
        QCOMPARE(prepared->page(1).page->memos[0].properties.textFor(1), QString());
    }

    // The report's data set over a salary query: opened by the report with the parameter it holds.
    void queryDataSetReadsTheQueryRows()
    {
        TempDatabase db;
        // Two of the three rows belong to book 7, so only they should become pages.
        for (const char* row : { "('张三', '100', 7)", "('李四', '200', 7)", "('王五', '300', 8)" })
            db.exec(QStringLiteral("insert into paystrip_main(item1, item2, ZhangTaoID) values %1").arg(row));
        Query query;
        query.setConnectionString(Session::connectionString);
        query.setSQL(Sql::SelectSalaryRows);
        query.setParam(QStringLiteral("ZhangTaoID"), QStringLiteral("7"));
        QueryDataSet data(&query, QStringLiteral("frxDBDataset_OK"));
        // Before the report opens the query, the set reports no records.
        QCOMPARE(data.recordCount(), 0);

        Report report;
        SlipBoxes boxes = buildSlip(report, &data);
        boxes.value->setDataField(QStringLiteral("Item2"));
        report.prepareReport();
        QVERIFY(query.active());
        QCOMPARE(report.preparedPages()->pageCount(), 2);
        // Field names match without regard to case.
        QCOMPARE(data.text(1, QStringLiteral("ITEM1")), QStringLiteral("李四"));
        QCOMPARE(data.text(1, QStringLiteral("item2")), QStringLiteral("200"));
        // Record 2 is past the two rows read, and gives an empty string instead of an error.
        QCOMPARE(data.text(2, QStringLiteral("item1")), QString());
        QVERIFY(!data.hasField(QStringLiteral("item61")));
    }

    void findSearchesPageTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("found");
        // Record 36 holds 张工37 and record 40 the value 1040, so those are the pages found.
        QTest::newRow("bound field") << QStringLiteral("张工37") << 0 << true << 36;
        QTest::newRow("value field") << QStringLiteral("1040") << 0 << true << 40;
        // The search starts at `from` itself: page 17 finds fixed text on page 17, and from 37
        // forward cannot reach page 36.
        QTest::newRow("not after from") << QStringLiteral("张工37") << 37 << true << -1;
        // Searching back from 40: 张工41 and 张工40 lack "张工3", so page 38 (张工39) is the first match.
        QTest::newRow("backwards") << QStringLiteral("张工3") << 40 << false << 38;
        QTest::newRow("fixed text on every page") << QStringLiteral("基本") << 17 << true << 17;
        QTest::newRow("absent") << QStringLiteral("李四") << 0 << true << -1;
    }
    void findSearchesPageTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(bool, forward);
        QFETCH(int, found);
        auto data = slipData(60);
        Report report;
        buildSlip(report, data.get());
        report.prepareReport();
        QCOMPARE(ReportSearch(*report.preparedPages()).find(text, from, forward), found);
    }
};

QTEST_GUILESS_MAIN(TestReportModel)
#include "tst_reportmodel.moc"
