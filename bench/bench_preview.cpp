// The print preview over real stored rows, 1,000 against 100,000 (40 items each): the rows opened as the
// salary grid holds them, the real slip builder, the real preview window. Measured from the click on
// "preview": the first page painted, the last page painted, a find of the last record's name from the
// first page, and the process's peak memory. Each run is a process of its own; the two sizes alternate.

#include "BenchSupport.h"
#include "DirectSlips.h"

#include "core/Fonts.h"
#include "db/Statements.h"
#include "report/PreparedReport.h"
#include "slip/QueryDataSet.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportPreviewView.h"
#include "widgets/ReportPreviewWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

// Targets for the 100,000-row run: the first page painted within 300 ms of the click, the find
// within 100 ms, and peak memory no more than 50 MB above the 1,000-row run's peak; main checks
// all three against medians.
constexpr double TargetFirstPageMs = 300;
constexpr double TargetFindMs = 100;
constexpr double TargetExtraMb = 50;

// Spins the event loop, waiting up to 50 ms at a time for more events, until the view emits
// painted. There is no overall time limit. Disconnecting afterwards lets each later wait count
// only its own paint.
void waitForPaint(ReportPreviewWindow* window)
{
    bool painted = false;
    const auto connection
        = QObject::connect(window->view(), &ReportPreviewView::painted, [&painted] { painted = true; });
    while (!painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    QObject::disconnect(connection);
}

// Prints "open_ms= first_ms= last_ms= find_ms= found= peak_mb=".
int measure(const QString& databasePath, const QString& setId, int records)
{
    installFontSubstitutions();
    ReportPreviewWindow::install();
    Session::connectionString = connectionStringFor(databasePath);

    // The salary grid holds the shown set's rows before the clerk asks for a preview.
    QElapsedTimer timer;
    timer.start();
    Query rows;
    rows.setConnectionString(Session::connectionString);
    rows.setSQL(Sql::SelectSalaryRows);
    rows.setParam(QStringLiteral("ZhangTaoID"), setId);
    rows.open();
    // Only the query's open is in openMs. Wrapping the rows in the data set and reading settings
    // and items happen before the clock restarts.
    const double openMs = timer.nsecsElapsed() / 1e6;
    QueryDataSet data(&rows, QStringLiteral("frxDBDataset_OK"));
    const SlipSettings settings = Bench::slipSettings();
    const SlipItems items = Bench::slipItems(setId);

    Report report;
    // Non-modal, so showReport hands control back to this code while the window is open;
    // waitForPaint then pumps the events itself.
    report.previewOptions().modal = false;
    timer.restart();
    buildSlipReport(report, &data, settings, items);
    report.showReport(true);
    auto* window = qobject_cast<ReportPreviewWindow*>(report.previewWindow());
    waitForPaint(window);
    const double firstMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    // Pages count from 1, so pageCount() is the last page; the check below expects one page per
    // record.
    window->goToPage(window->pageCount());
    waitForPaint(window);
    const double lastMs = timer.nsecsElapsed() / 1e6;

    // Going back to page 1 and waiting for its paint makes the find cross every page before it
    // reaches the last record.
    window->goToPage(1);
    waitForPaint(window);
    // Collects any message box the find raises, so none waits for a click while the clock runs.
    MessageBox::ScopedAnswerer notices;
    timer.restart();
    // Cell 0 of the last row is the name being searched for. With 1,000 records that is
    // Bench::cellText(999, 0).
    const bool found = window->find(Bench::cellText(records - 1, 0));
    const double findMs = timer.nsecsElapsed() / 1e6;
    // A match counts only when it lands on the last page and there is exactly one page per record.
    // At 100,000 records, currentPage must be 100,000.
    const bool right = found && window->currentPage() == records && window->pageCount() == records;

    // VmHWM is the process's resident high-water mark since start, so peak_mb also covers opening
    // the rows and building the report.
    std::printf("open_ms=%.1f first_ms=%.1f last_ms=%.1f find_ms=%.1f found=%d peak_mb=%.1f\n", openMs, firstMs, lastMs,
                findMs, right ? 1 : 0, Bench::mb(Bench::statusKb("VmHWM:")));
    delete window;
    return right ? 0 : 1;
}

struct Figures
{
    QVector<double> open, first, last, find, peak;
    bool found = true;
    // Parses one child's output line. found stays true only while every run has exited with 0, so
    // a single wrong find marks the whole size.
    void add(const Bench::ChildRun& run)
    {
        open << Bench::figure(run.out, QStringLiteral("open_ms"));
        first << Bench::figure(run.out, QStringLiteral("first_ms"));
        last << Bench::figure(run.out, QStringLiteral("last_ms"));
        find << Bench::figure(run.out, QStringLiteral("find_ms"));
        peak << Bench::figure(run.out, QStringLiteral("peak_mb"));
        found = found && run.exitCode == 0;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--measure"))
        return measure(args[2], args[3], args[4].toInt());
    // At least three rounds. A non-numeric argument gives 0 from toInt and so becomes 3.
    const int rounds = args.size() > 1 ? qMax(3, args[1].toInt()) : 3;

    QTemporaryDir dir;
    // Each size's database is built once here, and every child run of that size opens the same
    // file.
    const int sizes[] = { 1000, 100000 };
    QString setIds[2], paths[2];
    for (int i = 0; i < 2; ++i) {
        const QString folder = dir.filePath(QString::number(sizes[i]));
        setIds[i] = Bench::makeSalaryDatabase(folder, sizes[i], 40);
        paths[i] = QDir(folder).filePath(QLatin1String(DatabaseFileName));
    }
    Figures figures[2];
    std::printf("Preview of stored rows (40 items, 241 x 93 mm slips), %d rounds, sizes alternating, each run in its "
                "own process\n",
                rounds);
    // Both sizes run in each round, so a change in machine load during the benchmark touches both
    // alike.
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < 2; ++i) {
            const Bench::ChildRun run
                = Bench::runChild(app.applicationFilePath(),
                                  { QStringLiteral("--measure"), paths[i], setIds[i], QString::number(sizes[i]) });
            figures[i].add(run);
            // run.out already ends with the child's newline, so the format adds none.
            std::printf("  round %d, %6d rows: %s", r + 1, sizes[i], qPrintable(run.out));
        }
    for (int i = 0; i < 2; ++i) {
        const Figures& f = figures[i];
        std::printf("%6d rows, medians: rows opened by the grid %.1f ms (before the click); first page %.1f ms, last "
                    "page %.1f ms, find %.1f ms%s; peak RSS %.1f MB\n",
                    sizes[i], Bench::median(f.open), Bench::median(f.first), Bench::median(f.last),
                    Bench::median(f.find), f.found ? "" : " (NOT FOUND)", Bench::median(f.peak));
    }
    const Figures& large = figures[1];
    const double first = Bench::median(large.first), find = Bench::median(large.find);
    // Medians are compared, not single runs. For example, 140 MB against 100 MB gives +40.0 MB,
    // which is within the 50 MB target.
    const double extra = Bench::median(large.peak) - Bench::median(figures[0].peak);
    std::printf("first page at 100,000 rows: %.1f ms (target < %.0f ms)%s\n", first, TargetFirstPageMs,
                first < TargetFirstPageMs ? "" : "  MISSED");
    std::printf("find at 100,000 rows: %.1f ms (target < %.0f ms), %.1fx the 1,000-row find%s\n", find, TargetFindMs,
                find / Bench::median(figures[0].find), find < TargetFindMs && large.found ? "" : "  MISSED");
    std::printf("peak RSS 100,000 rows - 1,000 rows: %+.1f MB (target within %.0f MB)%s\n", extra, TargetExtraMb,
                extra < TargetExtraMb ? "" : "  MISSED");
    // Apart from found, the targets use the large size's figures. Both sizes must have found the
    // right page.
    const bool met
        = first < TargetFirstPageMs && find < TargetFindMs && extra < TargetExtraMb && large.found && figures[0].found;
    return met ? 0 : 1;
}
