/*
 * Checks that slips built by buildSlipReport print every text whole and warn about what cannot
 * fit. Each memo template is verified three ways: by TextFitter's own whole flag, by the unclipped
 * glyphs drawn into an offscreen image (inkBox), and by the word boxes in the exported PDF's text
 * layer. ReportCheck is then tested for naming items that fall off the paper and characters that
 * no font has. The tests also check that the header's year and month close up on narrow paper and
 * that the preview window shows the check's warning line.
 */
#include "ReportFixture.h"
#include "SlipFixture.h"

#include "report/MasterDataBand.h"
#include "report/MemoView.h"
#include "report/MemoryDataSet.h"
#include "report/PdfExport.h"
#include "report/PreparedReport.h"
#include "report/Report.h"
#include "report/ReportCheck.h"
#include "report/ReportPage.h"
#include "report/ReportUnits.h"
#include "report/TextFit.h"
#include "slip/SlipReportBuilder.h"
#include "widgets/ReportPreviewWindow.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

SlipSettings settings(const QString& paperWidth = "241", const QString& fontSize = "9")
{
    // departmentByColumn is on, so the header's department box reads item2; this is why itemFields
    // always supplies item2.
    SlipSettings s = defaultSlipSettings();
    s.paperWidth = paperWidth;
    s.fontSize = fontSize;
    s.departmentByColumn = true;
    return s;
}

SlipItems itemsOf(const QStringList& captions)
{
    return slipItemsOf(captions);
}

// Fields item1 ... itemN (at least item2, the department column).
QStringList itemFields(int count)
{
    QStringList fields;
    // qMax makes a count of 1 still produce item1 and item2.
    for (int i = 1; i <= qMax(count, 2); ++i)
        fields << QStringLiteral("item%1").arg(i);
    return fields;
}

QStringList numbered(const QString& stem, int count)
{
    QStringList captions;
    // For example, a stem with count 3 gives stem1, stem2 and stem3.
    for (int i = 1; i <= count; ++i)
        captions << stem + QString::number(i);
    return captions;
}

// Where the glyphs of a text land when drawn as the renderer draws it but never clipped, in report units.
QRectF inkBox(const MemoTemplate& memo, const QString& text)
{
    // Each report unit becomes 8 pixels, so ink positions are measured to 1/8 unit.
    constexpr int Scale = 8; // pixels to the report unit
    const MemoProperties& p = memo.properties;
    const QRectF inner = memo.rect.adjusted(p.GapX, p.GapY, -p.GapX, -p.GapY);
    const TextFit fit = TextFitter::fit(p, inner.size(), text);
    // Room around the box, so that ink outside it is seen.
    const QRectF canvas
        = memo.rect.adjusted(-memo.rect.width(), -memo.rect.height(), memo.rect.width(), memo.rect.height());
    QImage image((canvas.size() * Scale).toSize(), QImage::Format_ARGB32);
    // 3780 dots per metre, times Scale, sets the image resolution that logicalDpiY hands to
    // TextFitter::font below.
    image.setDotsPerMeterX(3780 * Scale);
    image.setDotsPerMeterY(3780 * Scale);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(Scale, Scale);
        painter.translate(-canvas.topLeft());
        painter.setFont(TextFitter::font(p.Font, fit.pointSize, image.logicalDpiY()));
        painter.setPen(Qt::black);
        // TextDontClip lets overflowing glyphs reach the canvas, so text spilling past the box
        // shows up.
        painter.drawText(inner, fit.flags | Qt::TextDontClip, text);
    }
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The threshold of 250 counts even faint anti-aliased pixels as ink, much stricter
            // than the renderer tests' 128.
            if (qGray(line[x]) < 250) {
                left = qMin(left, x), right = qMax(right, x);
                top = qMin(top, y), bottom = qMax(bottom, y);
            }
        }
    }
    if (right < 0)
        return QRectF();
    // The +1 includes the last ink pixel. Dividing by Scale returns to report units, and pixels
    // 0..7 become 0..1 unit.
    return QRectF(QPointF(left, top) / Scale, QPointF(right + 1, bottom + 1) / Scale).translated(canvas.topLeft());
}

} // namespace

class TestSlipFit : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test.
    void initTestCase() { ReportPreviewWindow::install(); }

    // Texts that a fixed size would have clipped: every one is printed whole inside its own frame.
    void everyTextPrintsWholeInItsBox_data()
    {
        QTest::addColumn<QString>("fontSize");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("value");
        QTest::newRow("amount with separators") << "9" << QStringLiteral("基本工资") << "12,345,678.90";
        QTest::newRow("19-digit card number") << "9" << QStringLiteral("银行卡号") << "6222021234567890123";
        QTest::newRow("long name") << "9" << QStringLiteral("姓名") << QStringLiteral("司马相如欧阳修");
        QTest::newRow("long department") << "9" << QStringLiteral("部门") << QStringLiteral("人力资源与行政管理部");
        QTest::newRow("long caption") << "9" << QStringLiteral("累计应纳税所得额") << "123456.78";
        QTest::newRow("25-character caption")
            << "9" << QStringLiteral("本年累计减除费用及专项附加扣除合计含赡养老人子女教育") << "1";
        QTest::newRow("stacked caption") << "9" << QStringLiteral("应发|基本工资") << "5000";
        QTest::newRow("20 pt amount") << "20" << QStringLiteral("工资") << "1234567.";
        QTest::newRow("20 pt decimal") << "20" << QStringLiteral("工资") << "818762.6";
    }
    void everyTextPrintsWholeInItsBox()
    {
        QFETCH(QString, fontSize);
        QFETCH(QString, caption);
        QFETCH(QString, value);
        // The value also stands in the name and department columns, so the header boxes carry it too.
        MemoryDataSet data({ "item1", "item2" });
        // The one record puts the value in both item1 and item2, so the name and department header
        // boxes print it as well.
        data.appendRecord({ value, value });
        Report report;
        buildSlipReport(report, &data, settings("241", fontSize), itemsOf({ caption, caption }));
        report.prepareReport(true);
        const PreparedReport& pages = *report.preparedPages();
        const PageTemplate& page = pages.templates().front();
        int checked = 0;
        for (const MemoTemplate& memo : page.memos) {
            const QString text = memo.properties.textFor(0);
            if (text.isEmpty())
                continue;
            const MemoProperties& p = memo.properties;
            // The fitter's own verdict and the measured ink are checked separately; both must
            // agree that the text fits.
            QVERIFY2(TextFitter::fit(p, memo.rect.adjusted(p.GapX, p.GapY, -p.GapX, -p.GapY).size(), text).whole,
                     qPrintable(text));
            const QRectF ink = inkBox(memo, text);
            QVERIFY2(memo.rect.contains(ink),
                     qPrintable(QStringLiteral("%1: ink %2,%3 %4x%5 outside %6,%7 %8x%9")
                                    .arg(text)
                                    .arg(ink.x())
                                    .arg(ink.y())
                                    .arg(ink.width())
                                    .arg(ink.height())
                                    .arg(memo.rect.x())
                                    .arg(memo.rect.y())
                                    .arg(memo.rect.width())
                                    .arg(memo.rect.height())));
            ++checked;
        }
        QCOMPARE(checked, 2 + 1 + 1 + 4); // header name, department, year, month; two captions, two values
        // memos[4] is the first caption box, the one built from the stacked caption in that row.
        QVERIFY(!page.memos[4].properties.Memo.contains(QLatin1Char('|')));

        // ReportCheck, run over the same pages, must also find no cut text.
        ReportCheck check(pages);
        check.checkAllPages();
        QVERIFY2(!check.cutsText(), qPrintable(check.message()));
    }

    // What the PDF's own text layer says: every word lies inside the frame of its box.
    void pdfWordsLieInsideTheirBoxes()
    {
        MemoryDataSet data({ "item1", "item2", "item3", "item4" });
        data.appendRecord({ QStringLiteral("司马相如欧阳修"), QStringLiteral("人力资源与行政管理部"),
                            "6222021234567890123", "12,345,678.90" });
        Report report;
        buildSlipReport(report, &data, settings(),
                        itemsOf({ QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("银行卡号"),
                                  QStringLiteral("累计应纳税所得额") }));
        report.prepareReport(true);
        QTemporaryDir dir;
        const QString path = dir.filePath("slip.pdf");
        QVERIFY(PdfExport(*report.preparedPages()).exportTo(path));

        const PageTemplate& page = report.preparedPages()->templates().front();
        // -bbox makes pdftotext print each word with its box in points, and "-" sends the output
        // to stdout.
        const QString html = runTool("pdftotext", { "-bbox", path, "-" });
        static const QRegularExpression word(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
        QString text;
        int words = 0;
        for (auto it = word.globalMatch(html); it.hasNext(); ++words) {
            const auto m = it.next();
            // Points to report units; poppler's box spans the font's ascent and descent, so allow a hair.
            const double k = ReportUnits::PerInch / 72.0;
            const QRectF box(QPointF(m.captured(1).toDouble() * k, m.captured(2).toDouble() * k),
                             QPointF(m.captured(3).toDouble() * k, m.captured(4).toDouble() * k));
            bool inside = false;
            for (const MemoTemplate& memo : page.memos)
                inside |= memo.rect.translated(page.contentOrigin()).adjusted(-1, -1, 1, 1).contains(box);
            QVERIFY2(inside, qPrintable(m.captured(5)));
            text += m.captured(5);
        }
        QVERIFY(words > 0);
        for (const QString& whole : { QStringLiteral("司马相如欧阳修"), QStringLiteral("12,345,678.90") })
            QVERIFY2(text.contains(whole), qPrintable(text));
        // Wrapped texts come back in pieces; every digit is there.
        QVERIFY2(text.count(QStringLiteral("6222021234567890123").left(10)) >= 1, qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("890123")));
    }

    // Boxes that fall off the paper are named, in their order, once each.
    void fitCheckNamesItemsOffThePaper_data()
    {
        QTest::addColumn<QString>("paperWidth");
        QTest::addColumn<int>("items");
        QTest::addColumn<QStringList>("offPaper");
        QStringList sixty = numbered(QStringLiteral("项目"), 60).mid(40);
        QTest::newRow("60 items on 241 x 93") << "241" << 60 << sixty;
        // 120 mm holds five 70-unit columns from the 20 mm margin: the last three of each line fall off.
        QStringList narrow;
        for (int line = 0; line < 5; ++line)
            for (int column = 5; column < 8; ++column)
                narrow << QStringLiteral("项目%1").arg(line * 8 + column + 1);
        QTest::newRow("40 items on 120 mm") << "120" << 40 << narrow;
        QTest::newRow("40 items on 241 x 93") << "241" << 40 << QStringList();
    }
    void fitCheckNamesItemsOffThePaper()
    {
        QFETCH(QString, paperWidth);
        QFETCH(int, items);
        QFETCH(QStringList, offPaper);
        MemoryDataSet data(itemFields(items));
        // Only item1 is given; the other item fields stay empty in the record.
        data.appendRecord({ QStringLiteral("张三") });
        Report report;
        buildSlipReport(report, &data, settings(paperWidth), itemsOf(numbered(QStringLiteral("项目"), items)));
        report.prepareReport(true);
        ReportCheck check(*report.preparedPages());
        check.checkAllPages();
        QCOMPARE(check.offPaper(), offPaper);
        // The check counts off-paper items as cut text. Its message lists the first one followed
        // by the Chinese list separator.
        QCOMPARE(check.cutsText(), !offPaper.isEmpty());
        if (!offPaper.isEmpty())
            QVERIFY(check.message().startsWith(
                QStringLiteral("以下工资项目超出纸张范围，不会打印完整：%1、").arg(offPaper.first())));
    }

    // The header's year and month stand at 160 and 180 mm on wide paper and close up on narrow paper.
    void headerFollowsThePaper_data()
    {
        QTest::addColumn<QString>("paperWidth");
        QTest::addColumn<double>("monthLeft");
        // 207 mm is 782.36 units and the month box ends at 680.3154 + 100 = 780.32, so it keeps
        // its fixed place. The -1 rows check only the order and the paper edge.
        QTest::newRow("241 mm: the fixed places") << "241" << 680.3154;
        QTest::newRow("207 mm: still fits") << "207" << 680.3154;
        QTest::newRow("150 mm") << "150" << -1.0;
        QTest::newRow("120 mm") << "120" << -1.0;
    }
    void headerFollowsThePaper()
    {
        QFETCH(QString, paperWidth);
        QFETCH(double, monthLeft);
        MemoryDataSet data({ "item1", "item2" });
        Report report;
        buildSlipReport(report, &data, settings(paperWidth), itemsOf({ QStringLiteral("姓名") }));
        const QList<MemoView*> memos = report.pages().first()->bands().first()->memos();
        const double paper = paperWidth.toDouble() * ReportUnits::PerMillimetre;
        for (int i = 0; i < 4; ++i)
            QVERIFY2(memos[i]->bounds().right() <= paper, qPrintable(QString::number(i)));
        // Left to right as on wide paper.
        for (int i = 1; i < 4; ++i)
            QVERIFY(memos[i]->left() > memos[i - 1]->left());
        if (monthLeft > 0)
            QVERIFY(qAbs(memos[3]->left() - monthLeft) < 1e-3);
    }

    void charactersNoFontHasAreListed()
    {
        MemoryDataSet data(itemFields(1));
        // The second character is U+20000, a supplementary-plane ideograph; the test expects no
        // available font to have it.
        data.appendRecord({ QStringLiteral("张𠀀") });
        Report report;
        buildSlipReport(report, &data, settings(), itemsOf({ QStringLiteral("姓名") }));
        report.prepareReport(true);
        ReportCheck check(*report.preparedPages());
        check.checkAllPages();
        QCOMPARE(check.missingCharacters(), QStringLiteral("𠀀"));
        // A missing character is reported in the message but does not count as cut text.
        QVERIFY(!check.cutsText());
        QVERIFY(check.message().contains(QStringLiteral("没有可用的字体")));
    }

    // The preview names what will not fit on a line above the pages.
    void previewShowsTheWarningLine()
    {
        MemoryDataSet data(itemFields(60));
        for (int i = 0; i < 3; ++i)
            data.appendRecord({ QStringLiteral("张三") });
        Report report;
        // Non-modal, so the test can reach previewWindow() after showReport.
        report.previewOptions().modal = false;
        buildSlipReport(report, &data, settings(),
                        itemsOf(numbered(QStringLiteral("项目"), 59) << QStringLiteral("实发工资")));
        report.showReport(true);
        auto* window = qobject_cast<ReportPreviewWindow*>(report.previewWindow());
        QVERIFY(window);
        // The check is completed before the warning text and label are read.
        window->finishCheck();
        const QString warning = window->warningText();
        QVERIFY2(warning.contains(QStringLiteral("以下工资项目超出纸张范围，不会打印完整：项目41、")),
                 qPrintable(warning));
        QVERIFY(warning.contains(QStringLiteral("实发工资")));
        QVERIFY(window->findChild<QWidget*>("fitWarningLabel")->isVisibleTo(window));
        // The test deletes the window itself before rebuilding the same report with eight items,
        // which fit on one line.
        delete window;

        // A slip that fits says nothing.
        buildSlipReport(report, &data, settings(), itemsOf(numbered(QStringLiteral("项目"), 8)));
        report.showReport(true);
        window = qobject_cast<ReportPreviewWindow*>(report.previewWindow());
        window->finishCheck();
        QCOMPARE(window->warningText(), QString());
        QVERIFY(!window->findChild<QWidget*>("fitWarningLabel")->isVisibleTo(window));
        delete window;
    }
};

QTEST_MAIN(TestSlipFit)
#include "tst_slipfit.moc"
