/*
 * Tests that PdfExport writes each page at its exact paper size, in millimetres converted to
 * points, with the contents placed from the top-left corner. It also tests PdfPaperFilter, the
 * QIODevice that rewrites Qt's rounded MediaBox entries as the PDF streams through it. The filter
 * must give the same result however the output is cut into writes, and must fail for good once the
 * target refuses a write. A full-disk failure during export must leave an existing file of the
 * same name untouched. Page sizes and word positions are read back with pdfinfo and pdftotext.
 */
#include "ReportFixture.h"
#include "TestSupport.h"

#include "core/Errors.h"
#include "report/PdfExport.h"
#include "report/PdfPaperFilter.h"
#include "report/PreparedReport.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using Papers = QList<QSizeF>; // millimetres

namespace {
QSizeF points(const QSizeF& mm)
{
    // 72 points per inch over 25.4 mm per inch: 241 x 93 mm becomes 683.15 x 263.62 pts.
    return mm * 72 / 25.4;
}

// Every page's size as pdfinfo reads it, in points.
QList<QSizeF> pdfPageSizes(const QString& path)
{
    // Giving a first and last page makes pdfinfo print one size line per page, not just the first
    // page's.
    const QString info = runTool(QStringLiteral("pdfinfo"), { "-f", "1", "-l", "9999", path });
    QList<QSizeF> sizes;
    const QRegularExpression line(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    for (auto it = line.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

// Where pdftotext finds each page's first word starting with `prefix`, from the page's top-left corner.
QList<QPointF> wordPositions(const QString& path, const QString& prefix)
{
    const QString html = runTool(QStringLiteral("pdftotext"), { "-bbox", path, "-" });
    QList<QPointF> found;
    // Each "<page " opens one page's markup; mid(1) drops the header before the first page.
    for (const QString& page : html.split(QStringLiteral("<page ")).mid(1)) {
        const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>")
                                      + QRegularExpression::escape(prefix));
        const auto m = word.match(page);
        // A page without the word records (-1, -1), so the list always has one entry per page.
        found << (m.hasMatch() ? QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QPointF(-1, -1));
    }
    return found;
}

QByteArray plainPdf(const QList<QSizeF>& papers)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter;
    // The first page's size must be set before painter.begin, and each later one before newPage,
    // for every page to take its own paper.
    for (int k = 0; k < papers.size(); ++k) {
        writer.setPageSize(QPageSize(papers[k], QPageSize::Millimeter));
        if (k == 0)
            painter.begin(&writer);
        else
            writer.newPage();
        painter.drawText(QPointF(100, 100), QStringLiteral("page %1").arg(k + 1));
    }
    painter.end();
    return bytes;
}

// Takes a set number of bytes, then refuses: -1, or the part that still fits.
class RefusingDevice : public QIODevice
{
public:
    RefusingDevice(qint64 room, bool shortWrite)
        : m_room(room)
        , m_shortWrite(shortWrite)
    {
        open(WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Accepts writes while they fit in m_room. The first write that does not fit returns the
    // remaining room (short write) or -1, and empties the room so every later write is refused
    // too.
    qint64 writeData(const char*, qint64 size) override
    {
        if (size <= m_room) {
            m_room -= size;
            return size;
        }
        const qint64 taken = m_shortWrite ? m_room : -1;
        m_room = 0;
        return taken;
    }

private:
    qint64 m_room;
    bool m_shortWrite;
};

// Makes every write to a file past `bytes` fail, as on a full disk, while it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
        // test process.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Restores the limit first, then the old signal handler, undoing the constructor in reverse.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old;
    void (*m_oldHandler)(int);
};
} // namespace

class TestPdfPaper : public QObject
{
    Q_OBJECT
private slots:
    // Qt alone writes whole points (683 x 264 for 241 x 93 mm) and hangs the contents from that height.
    void pagesAreTheExactPaperWithContentsInPlace_data()
    {
        QTest::addColumn<Papers>("papers");
        QTest::newRow("slip 241 x 93") << Papers{ { 241, 93 } };
        QTest::newRow("150 x 120") << Papers{ { 150, 120 } };
        QTest::newRow("216 x 279, near Letter") << Papers{ { 216, 279 } };
        QTest::newRow("two papers in one run") << Papers{ { 241, 93 }, { 150, 120 }, { 241, 93 } };
    }
    void pagesAreTheExactPaperWithContentsInPlace()
    {
        QFETCH(Papers, papers);
        // The data sets are kept alive in the vector because the prepared pages refer to them
        // until export.
        std::vector<std::unique_ptr<TracingDataSet>> data;
        Report report;
        for (int k = 0; k < papers.size(); ++k) {
            report.clear();
            data.push_back(slipData(2));
            buildSlip(report, data.back().get());
            report.pages().first()->setPaperWidth(papers[k].width());
            report.pages().first()->setPaperHeight(papers[k].height());
            // Only the first run discards earlier prepared pages; later papers are appended, 2
            // pages each, into one document.
            report.prepareReport(k == 0);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("slips.pdf"));
        QVERIFY(PdfExport(*report.preparedPages()).exportTo(path));

        const QList<QSizeF> sizes = pdfPageSizes(path);
        QCOMPARE(sizes.size(), 2 * papers.size());
        for (int page = 0; page < sizes.size(); ++page) {
            // Pages come in pairs per paper, so page / 2 picks the paper: pages 0 and 1 use
            // papers[0].
            const QSizeF expected = points(papers[page / 2]);
            QVERIFY2(qAbs(sizes[page].width() - expected.width()) <= 0.01
                         && qAbs(sizes[page].height() - expected.height()) <= 0.01,
                     qPrintable(QStringLiteral("page %1: %2 x %3 pts")
                                    .arg(page + 1)
                                    .arg(sizes[page].width())
                                    .arg(sizes[page].height())));
        }
        // pdfinfo's summary line reports the first page's size, which must be the exact slip size,
        // not Qt's rounded one.
        if (papers.first() == QSizeF(241, 93))
            QVERIFY(runTool(QStringLiteral("pdfinfo"), { path }).contains(QLatin1String("683.15 x 263.62 pts")));

        // The name hangs from the page's top-left corner: at the same place on every paper, inside its box.
        const QList<QPointF> names = wordPositions(path, QStringLiteral("张工"));
        QCOMPARE(names.size(), sizes.size());
        // The expected box for the first page's name, 2 units taller above its top, scaled by 0.75
        // before comparing with pdftotext's coordinates.
        const QRectF box = QTransform::fromScale(0.75, 0.75).mapRect(QRectF(377.953, 85.5906 - 2, 140, 22));
        QVERIFY2(box.contains(names.first()), qPrintable(QStringLiteral("%1, %2").arg(names[0].x()).arg(names[0].y())));
        // pdftotext measures from the top, so an equal position on every paper shows the contents
        // were hung from the exact page top.
        for (const QPointF& at : names)
            QVERIFY2(qAbs(at.x() - names.first().x()) < 0.01 && qAbs(at.y() - names.first().y()) < 0.01,
                     qPrintable(QStringLiteral("%1, %2").arg(at.x()).arg(at.y())));
    }

    // However Qt cuts its output into writes, the result is the same bytes with the boxes rewritten.
    void filterRewritesBoxesAcrossAnyWrites_data()
    {
        QTest::addColumn<int>("chunk");
        QTest::newRow("byte by byte") << 1;
        QTest::newRow("7 bytes") << 7;
        QTest::newRow("at once") << 0;
    }
    void filterRewritesBoxesAcrossAnyWrites()
    {
        QFETCH(int, chunk);
        const Papers papers{ { 241, 93 }, { 150, 120 } };
        const QByteArray plain = plainPdf(papers);
        // Qt alone writes 683 x 264 for the 241 x 93 mm paper, and that box appears once in the
        // unfiltered bytes.
        QCOMPARE(plain.count("/MediaBox [0 0 683.000000 264.000000]"), 1);

        QByteArray out;
        QBuffer target(&out);
        target.open(QIODevice::WriteOnly);
        // Pages past the list get an empty size, which the filter is given for any page it does
        // not know.
        PdfPaperFilter filter(&target,
                              [&](int page) { return page < papers.size() ? points(papers[page]) : QSizeF(); });
        filter.open(QIODevice::WriteOnly);
        // A chunk of 0 sends the whole document in one write.
        const int step = chunk > 0 ? chunk : int(plain.size());
        for (int at = 0; at < plain.size(); at += step)
            QCOMPARE(filter.write(plain.constData() + at, qMin<qsizetype>(step, plain.size() - at)),
                     qMin<qsizetype>(step, plain.size() - at));
        filter.close();

        QVERIFY(!filter.failed());
        QCOMPARE(filter.pageCount(), 2);
        // The rewrite keeps the byte length, so offsets elsewhere in the file stay valid.
        QCOMPARE(out.size(), plain.size());
        // The top stays at Qt's 264 and the bottom moves up by 264 - 263.62 = 0.38, so the height
        // is exact and the contents stay put.
        QVERIFY(out.contains("/MediaBox [0 0.38 683.15 264"));
        // For 150 x 120 mm, 340.16 pts against Qt's 340 moves the bottom down to -0.16.
        QVERIFY(out.contains("/MediaBox [0 -0.16 425.2 340"));
        QCOMPARE(out.count("/MediaBox [0 0 "), 0);
        // Only the boxes changed.
        int differing = 0;
        for (qsizetype i = 0; i < out.size(); ++i)
            differing += out[i] != plain[i];
        // At most 26 differing bytes for each of the two rewritten boxes.
        QVERIFY2(differing <= 2 * 26, qPrintable(QString::number(differing)));
    }

    void filterFailsWhenTheFileRefusesAWrite_data()
    {
        QTest::addColumn<bool>("shortWrite");
        QTest::newRow("write returns -1") << false;
        QTest::newRow("short write") << true;
    }
    void filterFailsWhenTheFileRefusesAWrite()
    {
        QFETCH(bool, shortWrite);
        const QByteArray plain = plainPdf({ { 241, 93 } });
        // The target takes half the document: the first quarter goes through, and the rest
        // overflows it.
        RefusingDevice target(plain.size() / 2, shortWrite);
        PdfPaperFilter filter(&target, [](int) { return points({ 241, 93 }); });
        filter.open(QIODevice::WriteOnly);
        QCOMPARE(filter.write(plain.left(plain.size() / 4)), plain.size() / 4);
        QCOMPARE(filter.write(plain.mid(plain.size() / 4)), -1);
        QVERIFY(filter.failed());
        // Once failed, the filter refuses every later write, even a small one that would fit.
        QCOMPARE(filter.write("more"), -1);
    }

    // A full disk part way through: an error, and the earlier file of that name as it was.
    void failedWriteKeepsTheEarlierFile()
    {
        // 40 pages give an output well past the 6000-byte limit set below.
        auto data = slipData(40);
        Report report;
        buildSlip(report, data.get());
        report.prepareReport();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("slips.pdf"));
        {
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        QString error;
        {
            // The limit only lasts for this block, so reading the file back afterwards is not
            // affected.
            const FileSizeLimit limit(6000);
            error = errorTextOf([&] { PdfExport(*report.preparedPages()).exportTo(path); });
        }
        // The error must name the path that failed.
        QVERIFY2(error.contains(path), qPrintable(error));
        // Hidden files are listed too: no temporary file is left beside the kept one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ QStringLiteral("slips.pdf") });
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
        // Fewer pages were drawn than the report has: the run stopped at the refusal.
        QVERIFY2(data->touched.size() < 40, qPrintable(QString::number(data->touched.size())));
    }
};

QTEST_MAIN(TestPdfPaper)
#include "tst_pdfpaper.moc"
