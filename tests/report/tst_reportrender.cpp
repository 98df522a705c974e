/*
 * Pixel-level tests of ReportRenderer. renderPage paints one prepared page onto a white RGB32
 * image sized paper × scale, so at scale 1 one report unit is one pixel. The helpers treat a pixel
 * as ink when its gray level is below 128 and probe rectangles for it. The tests check where frame
 * lines land at several scales, how text sits and aligns in its box, that wrapped text is clipped,
 * and that drawing one page reads just its own record.
 */
#include "ReportFixture.h"

#include "report/PreparedReport.h"
#include "report/ReportRenderer.h"

#include <QPainter>
#include <QtTest>

namespace {
bool isDark(QRgb p)
{
    // qGray is a weighted luminance from 0 to 255. Light anti-aliased fringes above mid-gray count
    // as background.
    return qGray(p) < 128;
}

// Whether any pixel of the rectangle is dark.
bool anyDark(const QImage& image, const QRect& r)
{
    // Clipping to the image lets probes reach past the edges without calling pixel() out of range.
    // An empty intersection returns false. QRect's bottom() and right() are inclusive, hence the
    // <= loops.
    const QRect area = r.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isDark(image.pixel(x, y)))
                return true;
    return false;
}

// The extent of dark pixels inside the rectangle.
QRect darkExtent(const QImage& image, const QRect& r)
{
    // darkExtent does not clip, so callers must pass a rectangle inside the image. Uniting a null
    // QRect with a 1×1 rect yields that rect, so a null result means no ink was found.
    QRect extent;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (isDark(image.pixel(x, y)))
                extent |= QRect(x, y, 1, 1);
    return extent;
}

QImage renderPage(const PreparedReport& prepared, int index, double scale)
{
    // The image size in pixels is the paper size times scale; the probes below assume the same
    // pixels-per-unit factor.
    const QSizeF size = prepared.page(index).page->paperSize() * scale;
    QImage image(size.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ReportRenderer(prepared).drawPage(painter, index, scale);
    return image;
}
} // namespace

class TestReportRender : public QObject
{
    Q_OBJECT
private slots:
    // A framed box of known bounds: its four edges are drawn where bounds × scale put them, with
    // nothing just outside or in the middle.
    void frameLinesLieOnTheBounds_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("150 %") << 1.5;
        QTest::newRow("200 %") << 2.0;
        QTest::newRow("printer 600 dpi") << 6.25;
    }
    void frameLinesLieOnTheBounds()
    {
        QFETCH(double, scale);
        Report report;
        // The page is 100 × 60 mm, and the band's 377.953 × 226.77 units are the same size at
        // 3.77953 units per millimetre.
        auto* page = new ReportPage(&report);
        page->setPaperWidth(100);
        page->setPaperHeight(60);
        auto* band = new MasterDataBand(page);
        auto data = slipData(1);
        band->setDataSet(data.get());
        band->setBounds(0, 0, 377.953, 226.77);
        auto* box = new MemoView(band);
        // This box's edges lie at x = 40 and 110 and at y = 30 and 50, which gives the midpoints
        // 40 (midY) and 75 (midX) used below.
        box->setBounds(40, 30, 70, 20);
        box->frame().Typ = AllFrameSides;
        auto* top = new MemoView(band);
        // The second box spans x 150..220 with only its top edge framed; its middle is at x = 185.
        top->setBounds(150, 30, 70, 20);
        top->frame().Typ = FrameSide::Top;
        report.prepareReport();

        const QImage image = renderPage(*report.preparedPages(), 0, scale);
        const auto at = [scale](double units) { return qRound(units * scale); };
        // Lines widen with scale. At 6.25, ceil(3.125) + 1 = 5 gives an 11 px probe square; at
        // 1.0, ceil(0.5) + 1 = 2 gives 5 px.
        const int lineSlack = qCeil(scale / 2) + 1;
        const int midY = at(40);
        const int midX = at(75);
        const auto dark = [&](int x, int y) {
            return anyDark(image, QRect(x - lineSlack, y - lineSlack, 2 * lineSlack + 1, 2 * lineSlack + 1));
        };
        QVERIFY(dark(at(40), midY)); // left
        QVERIFY(dark(at(110), midY)); // right
        QVERIFY(dark(midX, at(30))); // top
        QVERIFY(dark(midX, at(50))); // bottom
        // clear keeps the outside probes just beyond the line's slack. At scale 2, lineSlack = 2
        // and clear = 4, so the left-outside probe covers x 68..75 while the line sits at x 80.
        const int clear = lineSlack + 2;
        QVERIFY(!anyDark(image, QRect(at(40) - 3 * clear, midY, 2 * clear, 1)));
        QVERIFY(!anyDark(image, QRect(at(110) + clear, midY, 2 * clear, 1)));
        QVERIFY(!anyDark(image, QRect(midX, at(30) - 3 * clear, 1, 2 * clear)));
        // The interior probe is inset by clear on every side, so the frame lines themselves are
        // excluded.
        QVERIFY(!anyDark(image, QRect(at(40) + clear, at(30) + clear, at(70) - 2 * clear, at(20) - 2 * clear)));
        // Only the sides asked for.
        QVERIFY(dark(at(185), at(30)));
        // This probe runs from inside the top-only box down through the row where a bottom edge
        // would be. It is narrowed by clear so the probe itself stays off x = 150 and x = 220.
        QVERIFY(!anyDark(image, QRect(at(150) + clear, at(30) + clear, at(70) - 2 * clear, at(20))));
    }

    void textStaysInItsBoxAndFollowsAlignment_data()
    {
        QTest::addColumn<int>("align");
        QTest::newRow("left") << int(HAlign::Left);
        QTest::newRow("right") << int(HAlign::Right);
        QTest::newRow("center") << int(HAlign::Center);
    }
    void textStaysInItsBoxAndFollowsAlignment()
    {
        QFETCH(int, align);
        auto data = slipData(1);
        Report report;
        SlipBoxes boxes = buildSlip(report, data.get());
        // At scale 2 the box 100, 20, 200 × 20 becomes the pixel rectangle 200, 40, 400 × 40 used
        // below.
        boxes.name->setHAlign(HAlign(align));
        boxes.name->setBounds(100, 20, 200, 20);
        boxes.name->setDataField(QString());
        boxes.name->setMemo(QStringLiteral("工资"));
        report.prepareReport();
        const double scale = 2;
        const QImage image = renderPage(*report.preparedPages(), 0, scale);
        const QRect box(200, 40, 400, 40);
        const QRect ink = darkExtent(image, box);
        QVERIFY(!ink.isEmpty());
        QVERIFY(ink.top() >= box.top() && ink.bottom() < box.top() + 30); // top aligned
        // Left alignment needs ink starting within 10 px of x 200 and right alignment ink ending
        // within 10 px of x 599. Centred text needs its middle within 6 px of the box centre, x
        // 400.
        if (HAlign(align) == HAlign::Left)
            QVERIFY(ink.left() < box.left() + 10);
        else if (HAlign(align) == HAlign::Right)
            QVERIFY(ink.right() > box.right() - 10);
        else
            QVERIFY(qAbs(ink.center().x() - box.center().x()) < 6);
    }

    void longTextWrapsAndIsClipped()
    {
        auto data = slipData(1);
        Report report;
        SlipBoxes boxes = buildSlip(report, data.get());
        // The caption box sits at 65.5906, 135.94496 (70 × 20), with the value box directly
        // beneath it. Clearing the value's frame and field keeps the area under the caption free
        // of ink.
        boxes.caption->setMemo(QStringLiteral("基本工资基本工资基本工资基本工资基本工资基本工资"));
        boxes.value->frame().Typ = {}; // nothing of its own drawn beneath the caption
        boxes.value->setDataField(QString());
        report.prepareReport();
        const double scale = 2;
        const QImage image = renderPage(*report.preparedPages(), 0, scale);
        const QRect caption = QRectF(65.5906 * scale, 135.94496 * scale, 70 * scale, 20 * scale).toRect();
        // The 4 px inset leaves out the caption's own frame lines, so only text can satisfy this
        // check.
        QVERIFY(!darkExtent(image, caption.adjusted(4, 4, -4, -4)).isEmpty());
        // Wrapped lines would continue below the box: the clip keeps them out.
        QVERIFY(!anyDark(image, QRect(caption.left() + 4, caption.bottom() + 4, caption.width() - 8, 40)));
    }

    // Preparing reads no record. Drawing page 637 reads record 637 and no other, so page index and
    // record index match from 0.
    void drawingPageKReadsOnlyRecordK()
    {
        auto data = slipData(1000);
        Report report;
        buildSlip(report, data.get());
        report.prepareReport();
        QVERIFY(data->touched.isEmpty());
        renderPage(*report.preparedPages(), 637, 1.0);
        QCOMPARE(data->touched, QSet<int>{ 637 });
    }
};

QTEST_MAIN(TestReportRender)
#include "tst_reportrender.moc"
