// Opening the preview on 1,000 and on 100,000 slips, each in a process of its own: time until the first
// page is painted and peak memory (VmHWM). Run without arguments; `--records N` is one measurement.

#include "SlipBench.h"

#include "core/Fonts.h"
#include "report/PreparedReport.h"
#include "widgets/ReportPreviewView.h"
#include "widgets/ReportPreviewWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>

namespace {
// Prints "first_paint_ms=… last_page_ms=… vmhwm_kb=…".
int measure(int records)
{
    SyntheticDataSet data(records);
    Report report;
    buildSlipReport(report, &data);
    report.previewOptions().modal = false;

    QElapsedTimer timer;
    timer.start();
    report.showReport(true);
    auto* window = qobject_cast<ReportPreviewWindow*>(report.previewWindow());
    bool painted = false;
    QObject::connect(window->view(), &ReportPreviewView::painted, [&painted] { painted = true; });
    while (!painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    const double firstPaint = timer.nsecsElapsed() / 1e6;

    // Jumping to the far end costs the same as the first page.
    timer.restart();
    painted = false;
    window->goToPage(window->pageCount());
    while (!painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    const double lastPage = timer.nsecsElapsed() / 1e6;

    std::printf("first_paint_ms=%.1f last_page_ms=%.1f vmhwm_kb=%ld pages=%d\n", firstPaint, lastPage, peakRssKb(),
                window->pageCount());
    delete window;
    return 0;
}

struct Figures
{
    double firstPaint = -1;
    double lastPage = -1;
    long peakKb = -1;
};

Figures runChild(const QString& program, int records)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, { QStringLiteral("--records"), QString::number(records) });
    child.waitForFinished(-1);
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const auto match
        = QRegularExpression(QStringLiteral("first_paint_ms=([\\d.]+) last_page_ms=([\\d.]+) vmhwm_kb=(\\d+)"))
              .match(out);
    Figures f;
    if (match.hasMatch())
        f = { match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3).toLong() };
    return f;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    ReportPreviewWindow::install();

    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--records"));
    if (at > 0 && at + 1 < args.size())
        return measure(args[at + 1].toInt());

    std::printf("Preview of slips (241 x 93 mm, 84 boxes), each size in its own process\n");
    const Figures small = runChild(app.applicationFilePath(), 1000);
    const Figures large = runChild(app.applicationFilePath(), 100000);
    for (const auto& [records, f] : { std::pair{ 1000, small }, std::pair{ 100000, large } })
        std::printf("  %6d records: first page painted after %6.1f ms, last page after %5.1f ms, peak RSS %6.1f MB\n",
                    records, f.firstPaint, f.lastPage, f.peakKb / 1024.0);
    std::printf("  first paint at 100,000 records: %.1f ms (target < 300 ms)\n", large.firstPaint);
    std::printf("  peak RSS 100,000 - 1,000 records: %+.1f MB (target within 50 MB)\n",
                (large.peakKb - small.peakKb) / 1024.0);
    return 0;
}
