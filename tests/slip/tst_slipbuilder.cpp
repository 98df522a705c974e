#include "SlipFixture.h"
#include "TestSupport.h"

#include "core/Errors.h"
#include "report/MasterDataBand.h"
#include "report/MemoView.h"
#include "report/MemoryDataSet.h"
#include "report/Report.h"
#include "report/ReportPage.h"
#include "report/TextFit.h"
#include "slip/SlipReportBuilder.h"

#include <QtTest>

namespace {

SlipSettings defaults()
{
    // The two texts end up as the year and month header boxes, memos 2 and 3.
    return defaultSlipSettings("2014", "2");
}

SlipItems itemsOf(const QStringList& captions, const QStringList& fields = {})
{
    return slipItemsOf(captions, fields);
}

QList<MemoView*> memosOf(const Report& report)
{
    // Returns the first band's boxes in creation order; the index arithmetic in the tests relies
    // on that order.
    return report.pages().first()->bands().first()->memos();
}

// The size a box prints `text` at.
double printedSize(const MemoView* box, const QString& text)
{
    const MemoProperties& p = box->properties();
    // The text area is the box shrunk by GapX and GapY on each side. TextFitter picks the point
    // size from that area.
    const QSizeF inner = box->bounds().adjusted(p.GapX, p.GapY, -p.GapX, -p.GapY).size();
    return TextFitter::fit(p, inner, text).pointSize;
}

void compareBounds(const MemoView* m, double left, double top, double width, double height)
{
    // Left and top come from millimetre conversions and are compared within 1e-4. Width and height
    // are fixed unit values compared exactly.
    QVERIFY2(qAbs(m->left() - left) < 1e-4, qPrintable(QString::number(m->left(), 'f', 5)));
    QVERIFY2(qAbs(m->top() - top) < 1e-4, qPrintable(QString::number(m->top(), 'f', 5)));
    QCOMPARE(m->width(), width);
    QCOMPARE(m->height(), height);
}

} // namespace

class TestSlipBuilder : public QObject
{
    Q_OBJECT
private slots:
    // Forty identical captions give 80 item boxes plus the four header boxes.
    void workedExample()
    {
        Report report;
        MemoryDataSet data({ "item1" });
        QStringList captions;
        for (int i = 0; i < 40; ++i)
            captions << QStringLiteral("工资");
        buildSlipReport(report, &data, defaults(), itemsOf(captions));

        ReportPage* page = report.pages().first();
        QCOMPARE(page->name(), QStringLiteral("Page1"));
        QCOMPARE(page->paperWidth(), 241.0);
        QCOMPARE(page->paperHeight(), 93.0);
        MasterDataBand* band = page->bands().first();
        QCOMPARE(band->name(), QStringLiteral("MasterData1"));
        // 241 × 3.77953 = 910.86673 and 93 × 3.77953 = 351.49629, so the band covers the whole
        // sheet.
        QVERIFY(qAbs(band->width() - 910.86673) < 1e-4);
        QVERIFY(qAbs(band->height() - 351.49629) < 1e-4);
        QCOMPARE(band->dataSet(), &data);

        const auto memos = memosOf(report);
        QCOMPARE(memos.size(), 4 + 80);
        // The header x positions are 20, 100, 160 and 180 mm (75.5906, 377.953, 604.7248,
        // 680.3154); the top is 85.5906.
        compareBounds(memos[0], 75.5906, 85.5906, 150, 20);
        compareBounds(memos[1], 377.953, 85.5906, 140, 20);
        compareBounds(memos[2], 604.7248, 85.5906, 100, 20);
        compareBounds(memos[3], 680.3154, 85.5906, 100, 20);
        QCOMPARE(memos[2]->memo(), QStringLiteral("2014"));
        QCOMPARE(memos[3]->memo(), QStringLiteral("2"));
        QCOMPARE(memos[1]->dataField(), QStringLiteral("item1"));
        // Caption i of the first line sits at 65.5906 + 70 i, y 135.94496, with its value at y
        // 155.94496. The ninth item wraps back to x 65.5906, 40 units lower.
        for (int i = 0; i < 8; ++i) {
            compareBounds(memos[4 + 2 * i], 65.5906 + 70 * i, 135.94496, 70, 20);
            compareBounds(memos[5 + 2 * i], 65.5906 + 70 * i, 155.94496, 70, 20);
        }
        compareBounds(memos[4 + 16], 65.5906, 175.94496, 70, 20);
        compareBounds(memos[5 + 16], 65.5906, 195.94496, 70, 20);
        QCOMPARE(memos[4]->frame().Typ, AllFrameSides);
        QCOMPARE(memos[4]->memo(), QStringLiteral("工资"));
        QCOMPARE(memos[5]->dataField(), QStringLiteral("item1"));
        QVERIFY(!memos[0]->frame().Typ && !memos[2]->frame().Typ);
    }

    // Sizes start from the configured one, a point or two less for longer texts; each record's own value
    // decides its size.
    void byteLengthsDecideBoxesAndFonts_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<double>("captionSize");
        QTest::addColumn<double>("valueSize");
        QTest::newRow("1 byte: nothing") << "A"
                                         << "" << 0 << 0.0 << 0.0;
        QTest::newRow("one Chinese char") << QStringLiteral("工") << "" << 2 << 9.0 << 9.0;
        QTest::newRow("6 bytes") << QStringLiteral("基本工") << "123456" << 2 << 9.0 << 9.0;
        QTest::newRow("7 bytes") << QStringLiteral("基本工A") << "1234567" << 2 << 8.0 << 7.0;
        QTest::newRow("8 bytes") << QStringLiteral("基本工资") << QStringLiteral("张三丰") << 2 << 8.0 << 9.0;
        QTest::newRow("Chinese value") << QStringLiteral("姓名") << QStringLiteral("欧阳少华") << 2 << 9.0 << 7.0;
    }
    void byteLengthsDecideBoxesAndFonts()
    {
        QFETCH(QString, caption);
        QFETCH(QString, sample);
        QFETCH(int, boxes);
        QFETCH(double, captionSize);
        QFETCH(double, valueSize);
        Report report;
        MemoryDataSet data({ "item1", "item2" });
        // The item sits in the second place: a skipped first place stays empty.
        buildSlipReport(report, &data, defaults(), itemsOf({ "A", caption }));
        const auto memos = memosOf(report);
        QCOMPARE(memos.size(), 4 + boxes);
        if (boxes) {
            // The skipped first item still takes column 0, so this caption starts one column over
            // at 65.5906 + 70 = 135.5906.
            QVERIFY(qAbs(memos[4]->left() - 135.5906) < 1e-4);
            QCOMPARE(printedSize(memos[4], caption), captionSize);
            // The value size is measured with the sample text, since each record's own value
            // decides its size.
            QCOMPARE(printedSize(memos[5], sample), valueSize);
        }
    }

    void departmentModes_data()
    {
        QTest::addColumn<bool>("byColumn");
        QTest::addColumn<bool>("byName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        // With neither flag the department box is empty. By column binds it to item2. By name
        // shows the configured name with the surrounding spaces and tab trimmed.
        QTest::newRow("neither") << false << false << ""
                                 << "";
        QTest::newRow("by column") << true << false << ""
                                   << "item2";
        QTest::newRow("by name") << false << true << QStringLiteral("财务部") << "";
    }
    void departmentModes()
    {
        QFETCH(bool, byColumn);
        QFETCH(bool, byName);
        QFETCH(QString, text);
        QFETCH(QString, field);
        SlipSettings s = defaults();
        s.departmentByColumn = byColumn;
        s.departmentByName = byName;
        s.departmentName = QStringLiteral("  财务部\t");
        Report report;
        MemoryDataSet data({ "item1" });
        buildSlipReport(report, &data, s, itemsOf({}));
        MemoView* department = memosOf(report).first();
        QCOMPARE(department->memo(), text);
        QCOMPARE(department->dataField(), field);
        QCOMPARE(department->hAlign(), HAlign::Left);
    }

    // nameTop moves the header down in report units (85.5906 becomes 95.5906). left is read in
    // millimetres: one more millimetre than the default shifts the table by 3.77953 while the
    // header's x stays put.
    void offsetsAreReportUnitsAndLeftIsMillimetres()
    {
        SlipSettings s = defaults();
        s.nameTop = "20";
        s.left = "21";
        Report report;
        MemoryDataSet data({ "item1" });
        buildSlipReport(report, &data, s, itemsOf({ QStringLiteral("工资") }));
        const auto memos = memosOf(report);
        compareBounds(memos[0], 75.5906, 95.5906, 150, 20);
        compareBounds(memos[4], 65.5906 + 3.77953, 135.94496, 70, 20);
    }

    // With col = 1 each line holds a single item, so captions step down by 40 units: 135.94,
    // 175.94, 215.94.
    void colOfOneGivesEveryItemItsOwnLine()
    {
        SlipSettings s = defaults();
        s.col = "1";
        Report report;
        MemoryDataSet data({ "item1" });
        buildSlipReport(report, &data, s, itemsOf({ "ab", "cd", "ef" }));
        const auto memos = memosOf(report);
        for (int i = 0; i < 3; ++i)
            compareBounds(memos[4 + 2 * i], 65.5906, 135.94496 + 40 * i, 70, 20);
    }

    // errorTextOf returns the text of the error thrown inside the lambda. The same report is
    // rebuilt for each case, so the checks show how far each build got.
    void failuresStopTheBuildWhereTheyArise()
    {
        MemoryDataSet data({ "item1" });
        Report report;
        SlipSettings s = defaults();
        s.paperWidth = "1,000";
        QCOMPARE(errorTextOf([&] { buildSlipReport(report, &data, s, itemsOf({})); }),
                 QStringLiteral("'1,000' is not a valid integer value"));
        // The comma makes the width unparseable; the page already exists but no band has been
        // added.
        QCOMPARE(report.pages().size(), 1);
        QVERIFY(report.pages().first()->bands().isEmpty());

        s = defaults();
        s.col = "0";
        QCOMPARE(errorTextOf([&] {
                     buildSlipReport(report, &data, s, itemsOf({ "A", "ab" }));
                 }),
                 QStringLiteral("Division by zero"));
        // col = 0 fails only when the item table is laid out, after the four header boxes exist.
        QCOMPARE(memosOf(report).size(), 4); // the header line exists, the table does not

        // A sheet of no width builds, but nothing is prepared from it.
        s = defaults();
        s.paperWidth = "0";
        buildSlipReport(report, &data, s, itemsOf({}));
        QVERIFY(errorTextOf([&] { report.prepareReport(); }).contains(QStringLiteral("至少为 1 毫米")));

        SlipItems items = itemsOf({ "ab", "cd" });
        // Claiming 3 open item titles for 2 items fails on index 2, the third position.
        items.openItemTitles = [] { return 3; };
        QCOMPARE(errorTextOf([&] { buildSlipReport(report, &data, defaults(), items); }),
                 QStringLiteral("List index out of bounds (2)"));
    }

    // The value boxes are memos 5, 7 and 9, so memos[9] is the third value and must be bound to
    // item4.
    void valuesFollowTheirOwnColumnInSetsWithGaps()
    {
        // Captions under item1, item2 and item4: the third value must come from item4, not item3.
        Report report;
        MemoryDataSet data({ "item1", "item2", "item3", "item4" });
        buildSlipReport(report, &data, defaults(),
                        itemsOf({ QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("实发工资") },
                                { "item1", "item2", "item4" }));
        const auto memos = memosOf(report);
        QCOMPARE(memos[9]->dataField(), QStringLiteral("item4"));
        // The 8-byte value "12345678" prints at 7 pt, the same size rule as in the byte-length
        // rows.
        QCOMPARE(printedSize(memos[9], "12345678"), 7.0);
    }
};

QTEST_MAIN(TestSlipBuilder)
#include "tst_slipbuilder.moc"
