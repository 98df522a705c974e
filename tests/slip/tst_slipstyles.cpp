/*
 * Checks the slip styles that the report builder applies: A4 sheets of three slips with cut lines,
 * zero items hidden per employee, a title and labels, an emphasised item with aligned amounts, and
 * the upgrade of an older settings database. Each test builds its own Report from a small
 * in-memory employee set and prepares it. It then inspects the prepared page templates, a page
 * drawn into an image, or text that pdfinfo and pdftotext read back from an exported PDF. Only the
 * upgrade test touches a database, and it uses a temporary one of its own.
 */
#include "ReportFixture.h"
#include "SlipFixture.h"
#include "TestSupport.h"

#include "db/PrintSettingsStore.h"
#include "db/Schema.h"
#include "report/MemoryDataSet.h"
#include "report/PdfExport.h"
#include "report/PreparedReport.h"
#include "report/Report.h"
#include "report/ReportCheck.h"
#include "report/ReportRenderer.h"
#include "report/ReportUnits.h"
#include "report/TextFit.h"
#include "slip/SlipReportBuilder.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// These are listed in the same order as item1..item6 in employees(), so caption k labels field
// item(k+1).
const QStringList Captions = { QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("基本工资"),
                               QStringLiteral("奖金"), QStringLiteral("扣款"), QStringLiteral("实发工资") };

SlipSettings settings(const SlipStyle& style = {})
{
    SlipSettings s = defaultSlipSettings();
    s.departmentByColumn = true;
    s.style = style;
    // The title test expects this set name to open the slip title.
    s.setName = QStringLiteral("十二月工资");
    return s;
}

SlipItems items()
{
    return slipItemsOf(Captions);
}

// Seven employees; 李四 had no bonus this month.
std::unique_ptr<MemoryDataSet> employees(int count = 7)
{
    auto data = std::make_unique<MemoryDataSet>(QStringList{ "item1", "item2", "item3", "item4", "item5", "item6" });
    // Index 1 is always 李四, with bonus "0.00" and an empty deduction, so any count of two or more
    // includes him; employees(1) holds only 张三0.
    for (int i = 0; i < count; ++i)
        data->appendRecord({ i == 1 ? QStringLiteral("李四") : QStringLiteral("张三%1").arg(i),
                             QStringLiteral("财务部"), "5000.00", i == 1 ? "0.00" : "500", i == 1 ? "" : "-20",
                             "5480.00" });
    return data;
}

QImage render(const PreparedReport& pages, int page, double scale = 1.0)
{
    const QSizeF paper = pages.page(page).page->paperSize() * scale;
    // The image is filled white first, so anything the renderer leaves unpainted never counts as
    // dark.
    QImage image(paper.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ReportRenderer(pages).drawPage(painter, page, scale);
    return image;
}

// Dark pixels across a row of the image.
int darkPixelsOnRow(const QImage& image, int y)
{
    int dark = 0;
    for (int x = 0; x < image.width(); ++x)
        dark += qGray(image.pixel(x, y)) < 160;
    return dark;
}

QString exportPdf(Report& report, const QTemporaryDir& dir)
{
    // The file name is fixed, so a second export into the same directory overwrites the first.
    const QString path = dir.filePath("slips.pdf");
    PdfExport(*report.preparedPages()).exportTo(path);
    return path;
}

} // namespace

class TestSlipStyles : public QObject
{
    Q_OBJECT
private slots:
    // 241 x 93 mm slips on A4: three a sheet (3 x 93 + 2 x 5 = 289 mm), in order, the last sheet partly filled.
    void a4SheetsHoldThreeSlipsWithCutLinesBetween()
    {
        auto data = employees(7);
        Report report;
        SlipStyle style;
        style.paper = SlipStyle::Paper::A4Sheets;
        buildSlipReport(report, data.get(), settings(style), items());
        report.prepareReport(true);
        const PreparedReport& pages = *report.preparedPages();
        // 7 records at 3 per sheet gives 3 + 3 + 1, so the third sheet starts at record 6 and
        // holds it alone.
        QCOMPARE(pages.pageCount(), 3);
        QCOMPARE(pages.page(0).records, 3);
        QCOMPARE(pages.page(2).record, 6);
        QCOMPARE(pages.page(2).records, 1);

        QTemporaryDir dir;
        const QString pdf = exportPdf(report, dir);
        // On failure this prints pdfinfo's whole output; 595.28 x 841.89 pts is the A4 size.
        QVERIFY2(runTool("pdfinfo", { pdf }).contains("595.28 x 841.89 pts"), qPrintable(runTool("pdfinfo", { pdf })));
        const QString first = pdfPageText(pdf, 1);
        QVERIFY(first.indexOf(QStringLiteral("张三0")) < first.indexOf(QStringLiteral("李四")));
        QVERIFY(first.indexOf(QStringLiteral("李四")) < first.indexOf(QStringLiteral("张三2")));
        QVERIFY(pdfPageText(pdf, 3).contains(QStringLiteral("张三6")));

        // A dashed line halfway down each 5 mm gap; none after a sheet's last slip.
        const double mm = ReportUnits::PerMillimetre;
        const QImage full = render(pages, 0);
        const QImage last = render(pages, 2);
        // Slips repeat every 98 mm (93 + 5), and the cut sits 2.5 mm above each slip's bottom edge
        // plus gap: slip 1 at 95.5 mm, slip 2 at 193.5 mm, and slip 3 at 291.5 mm, below the last
        // slip, where no line may be.
        const auto cutRow = [mm](int slip) { return int((slip * 98 - 2.5) * mm); };
        for (int slip : { 1, 2 }) {
            const int dark = darkPixelsOnRow(full, cutRow(slip));
            // The bounds accept a dashed line, which darks only part of the row, and reject a
            // solid line or none.
            QVERIFY2(dark > full.width() / 4 && dark < full.width() * 3 / 4, qPrintable(QString::number(dark)));
        }
        QCOMPARE(darkPixelsOnRow(full, cutRow(3)), 0);
        QCOMPARE(darkPixelsOnRow(last, cutRow(1)), 0);

        ReportCheck check(pages);
        check.checkAllPages();
        QVERIFY2(!check.cutsText(), qPrintable(check.message()));
    }

    // A zero or empty item leaves that employee's slip and the items after it close up; others keep it.
    void zeroItemsAreHiddenPerEmployee()
    {
        auto data = employees(3);
        Report report;
        SlipStyle style;
        style.hideZero = true;
        buildSlipReport(report, data.get(), settings(style), items());
        report.prepareReport(true);
        // One template serves every record, and placedMemos gives each record's own layout after
        // hiding.
        const PageTemplate& page = report.preparedPages()->templates().front();
        const auto shown = [&page](int record) {
            QStringList texts;
            QList<double> lefts;
            for (const PlacedMemo& placed : page.placedMemos(record)) {
                // Only unbound flowing memos, the captions, are kept, with their left edges, to
                // compare positions.
                if (placed.memo->properties.FlowItem >= 0 && !placed.memo->properties.isBound()) {
                    texts << placed.memo->properties.Memo;
                    lefts << placed.rect.left();
                }
            }
            return qMakePair(texts, lefts);
        };
        const auto withBonus = shown(0);
        const auto without = shown(1);
        QCOMPARE(withBonus.first, Captions);
        QCOMPARE(without.first,
                 QStringList({ QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("基本工资"),
                               QStringLiteral("实发工资") }));
        // 实发工资 moves up into the bonus's place.
        QCOMPARE(without.second[3], withBonus.second[3]);

        QTemporaryDir dir;
        const QString pdf = exportPdf(report, dir);
        QVERIFY(pdfPageText(pdf, 1).contains(QStringLiteral("奖金")));
        // PDF page 2 is 李四's slip, where both the "0.00" bonus and the empty deduction are
        // dropped.
        QVERIFY(!pdfPageText(pdf, 2).contains(QStringLiteral("奖金")));
        QVERIFY(!pdfPageText(pdf, 2).contains(QStringLiteral("扣款")));
        QVERIFY(pdfPageText(pdf, 2).contains(QStringLiteral("5480.00")));
    }

    void titleAndLabelsReadBackFromThePdf()
    {
        auto data = employees(1);
        Report report;
        SlipStyle style;
        style.title = true;
        style.labels = true;
        buildSlipReport(report, data.get(), settings(style), items());
        report.prepareReport(true);
        QTemporaryDir dir;
        // simplified() collapses the whitespace that pdftotext puts between boxes, so the expected
        // strings are compared with single spaces.
        const QString text = pdfPageText(exportPdf(report, dir), 1).simplified();
        for (const QString& expected : { QStringLiteral("十二月工资 2026年12月工资条"), QStringLiteral("部门：财务部"),
                                         QStringLiteral("姓名：张三0"), QStringLiteral("2026年12月") })
            QVERIFY2(text.contains(expected), qPrintable(text));

        // A title of its own replaces the set's name; the header keeps within the slip's margins.
        style.titleText = QStringLiteral("某某公司");
        // The same Report is rebuilt in place with the new style.
        buildSlipReport(report, data.get(), settings(style), items());
        report.prepareReport(true);
        QVERIFY(pdfPageText(exportPdf(report, dir), 1).contains(QStringLiteral("某某公司 2026年12月工资条")));
        ReportCheck check(*report.preparedPages());
        check.checkAllPages();
        QVERIFY2(!check.cutsText(), qPrintable(check.message()));
    }

    // The emphasised item prints bold on a light grey ground; amounts go right, text stays left.
    void emphasisAndAmountAlignment()
    {
        auto data = employees(1);
        Report report;
        SlipStyle style;
        style.emphasis = true; // the first caption holding 实发
        style.alignAmounts = true;
        buildSlipReport(report, data.get(), settings(style), items());
        report.prepareReport(true);
        const PageTemplate& page = report.preparedPages()->templates().front();
        int emphasised = 0;
        for (const MemoTemplate& memo : page.memos) {
            const MemoProperties& p = memo.properties;
            if (p.Description == QStringLiteral("实发工资")) {
                // The caption and the bound value both carry Description 实发工资; both must be bold
                // and filled.
                QVERIFY(p.Font.Bold);
                QVERIFY(p.Fill.isValid());
                ++emphasised;
            } else if (p.Frame.Typ) {
                QVERIFY(!p.Fill.isValid());
            }
            if (p.isBound() && p.Frame.Typ) {
                const QString text = p.textFor(0);
                // The alignment is read from what TextFitter decides for the box and text, not
                // from the memo's properties.
                const int flags = TextFitter::fit(p, memo.rect.size(), text).flags;
                // These are record 0's amounts; 张三0 and 财务部 must stay left-aligned.
                const bool number = text == "5000.00" || text == "500" || text == "-20" || text == "5480.00";
                QCOMPARE(bool(flags & Qt::AlignRight), number);
            }
        }
        // The count is two: the caption box and its value box.
        QCOMPARE(emphasised, 2);
        // The grey ground is on the page.
        const QImage image = render(*report.preparedPages(), 0);
        const MemoTemplate* value = nullptr;
        for (const MemoTemplate& memo : page.memos)
            if (memo.properties.Description == QStringLiteral("实发工资") && memo.properties.isBound())
                value = &memo;
        QVERIFY(value);
        // The sample point is 3 units inside the value box's bottom-right corner, moved into page
        // coordinates, away from the frame and the text.
        const QPoint inside = (value->rect.translated(page.contentOrigin()).bottomRight() - QPointF(3, 3)).toPoint();
        QCOMPARE(QColor(image.pixel(inside)), QColor(228, 228, 228));
    }

    // A database from before styles gains their table on upgrade and keeps everything it held.
    void upgradeKeepsAnOlderDatabase()
    {
        TempDatabase db;
        // Dropping the styles table and resetting user_version makes the file look like one from
        // before styles.
        db.exec("DROP TABLE Paystrip_SlipStyle");
        db.exec("PRAGMA user_version=0");
        PrintSettingsStore::Values v;
        v.width = "80", v.col = "6", v.fontSize = "10", v.left = "15", v.height = "20", v.area = "3";
        v.paperWidth = "200", v.paperHeight = "90";
        db.exec("insert into Paystrip_LogItem(userid, PrintWidth, PrintCol, PaperWidth) values(5, 80, 6, 200)");
        db.exec("insert into paystrip_main(item1, ZhangTaoID) values('张三', 1)");
        // With no styles table, loadStyle falls back to continuous paper.
        QCOMPARE(PrintSettingsStore::loadStyle("5").paper, SlipStyle::Paper::Continuous); // no table yet

        Schema::upgrade(db.connectionString());
        Schema::upgrade(db.connectionString()); // a current file is left alone
        QCOMPARE(db.scalar("PRAGMA user_version").toInt(), Schema::currentVersion());
        QCOMPARE(db.scalar("select PrintCol from Paystrip_LogItem where userid=5").toInt(), 6);
        QCOMPARE(db.scalar("select item1 from paystrip_main").toString(), QStringLiteral("张三"));

        SlipStyle style;
        style.paper = SlipStyle::Paper::A4Sheets;
        style.emphasis = true;
        style.emphasisCaption = QStringLiteral("实发");
        // This saves the style and the print values for user 5 into the upgraded file.
        PrintSettingsStore::save("5", v, style);
        const SlipStyle back = PrintSettingsStore::loadStyle("5");
        QCOMPARE(back.paper, SlipStyle::Paper::A4Sheets);
        // Flags left unset in the saved style read back as false.
        QVERIFY(back.emphasis && !back.title && !back.hideZero);
        QCOMPARE(back.emphasisCaption, QStringLiteral("实发"));
        // Saving updates user 5's existing row instead of adding a second one.
        QCOMPARE(db.count("Paystrip_LogItem"), 1);
    }
};

QTEST_MAIN(TestSlipStyles)
#include "tst_slipstyles.moc"
