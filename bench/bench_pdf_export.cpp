// PDF export of 10,000 slips through the report engine against drawing the same boxes and texts
// straight onto a QPdfWriter. Prints both times and their ratio.

#include "SlipBench.h"

#include "core/Fonts.h"
#include "report/PdfExport.h"
#include "report/PreparedReport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

namespace {
double exportWithEngine(const QString& path, int records)
{
    SyntheticDataSet data(records);
    Report report;
    buildSlipReport(report, &data);
    QElapsedTimer timer;
    timer.start();
    report.prepareReport();
    PdfExport(*report.preparedPages()).exportTo(path);
    return timer.elapsed() / 1000.0;
}

double drawDirectly(const QString& path, int records)
{
    SyntheticDataSet data(records);
    const QVector<SlipBox> boxes = slipBoxes(data);
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(path);
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(241, 93), QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
    const double scale = writer.logicalDpiX() / 96.0;
    QPainter painter(&writer);
    painter.scale(scale, scale);
    QHash<int, QFont> fonts;
    for (int size : { 7, 8, 9, 10 }) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(size * 96.0 / writer.logicalDpiY());
        font.setHintingPreference(QFont::PreferNoHinting); // as the engine's fonts
        fonts.insert(size, font);
    }
    const QPen framePen(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap,
                        Qt::MiterJoin); // a bevelled join is written as a filled outline
    for (int record = 0; record < records; ++record) {
        if (record > 0)
            writer.newPage();
        for (const SlipBox& box : boxes) {
            const QString text = box.field.isEmpty() ? box.text : data.text(record, box.field);
            painter.setFont(fonts[box.fontSize]);
            painter.setPen(Qt::black);
            painter.drawText(box.rect.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            if (box.framed) {
                painter.setPen(framePen);
                painter.drawRect(box.rect);
            }
        }
    }
    painter.end();
    return timer.elapsed() / 1000.0;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    installFontSubstitutions();
    const int records = argc > 1 ? atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    if (qEnvironmentVariableIsSet("BENCH_KEEP")) { // to look at the files afterwards
        dir.setAutoRemove(false);
        std::printf("files kept in %s\n", qPrintable(dir.path()));
    }

    // Both paths load their fonts before the clock runs.
    exportWithEngine(dir.filePath(QStringLiteral("warm-engine.pdf")), 20);
    drawDirectly(dir.filePath(QStringLiteral("warm-direct.pdf")), 20);

    const QString enginePath = dir.filePath(QStringLiteral("engine.pdf"));
    const QString directPath = dir.filePath(QStringLiteral("direct.pdf"));
    const double engine = exportWithEngine(enginePath, records);
    const double direct = drawDirectly(directPath, records);
    std::printf("PDF export of %d slips (241 x 93 mm, 84 boxes each)\n", records);
    std::printf("  engine:  %7.2f s  %6.1f MB\n", engine, QFileInfo(enginePath).size() / 1048576.0);
    std::printf("  direct:  %7.2f s  %6.1f MB\n", direct, QFileInfo(directPath).size() / 1048576.0);
    std::printf("  ratio engine/direct: %.2f (target <= 1.5)\n", engine / direct);
    std::printf("  peak RSS: %.1f MB\n", peakRssKb() / 1024.0);
    return 0;
}
