// The slips of 10,000 stored rows to PDF: the program's way (the rows opened as the salary grid holds them,
// the real slip builder, the report engine's export) against the straightforward way (DirectSlips.h: the
// rows read one by one and the builder's boxes drawn straight onto a QPdfWriter at the fitted sizes).
// Both sides start from the same database file and end with a PDF; they alternate round by round.

#include "DirectSlips.h"

#include "core/Fonts.h"
#include "db/Statements.h"
#include "report/PdfExport.h"
#include "slip/QueryDataSet.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr double TargetRatio = 1.1;

int exportWithEngine(const QString& setId, const QString& path)
{
    Query rows;
    rows.setConnectionString(Session::connectionString);
    rows.setSQL(Sql::SelectSalaryRows);
    rows.setParam(QStringLiteral("ZhangTaoID"), setId);
    rows.open();
    QueryDataSet data(&rows, QStringLiteral("frxDBDataset_OK"));
    Report report;
    buildSlipReport(report, &data, Bench::slipSettings(), Bench::slipItems(setId));
    report.prepareReport();
    PdfExport(*report.preparedPages()).exportTo(path);
    return report.preparedPages()->pageCount();
}

QString pageText(const QString& pdf, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
              QStringLiteral("-") });
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installFontSubstitutions();
    const int records = argc > 1 ? qMax(1, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? qMax(3, atoi(argv[2])) : 3;

    QTemporaryDir dir;
    if (qEnvironmentVariableIsSet("BENCH_KEEP")) { // to look at the files afterwards
        dir.setAutoRemove(false);
        std::printf("files kept in %s\n", qPrintable(dir.path()));
    }
    const QString warmId = Bench::makeSalaryDatabase(dir.filePath(QStringLiteral("warm")), 50, 40);
    const QString setId = Bench::makeSalaryDatabase(dir.filePath(QStringLiteral("data")), records, 40);
    const QString warmPath = dir.filePath(QStringLiteral("warm/") + QLatin1String(DatabaseFileName));
    const QString dataPath = dir.filePath(QStringLiteral("data/") + QLatin1String(DatabaseFileName));

    // Fonts and the engine's caches are loaded before any clock runs.
    Session::connectionString = connectionStringFor(warmPath);
    exportWithEngine(warmId, dir.filePath(QStringLiteral("warm-engine.pdf")));
    Bench::writeSlipsDirectly(warmPath, warmId, Bench::slipLayout(warmId), dir.filePath(QStringLiteral("warm.pdf")));

    Session::connectionString = connectionStringFor(dataPath);
    const Bench::SlipLayout layout = Bench::slipLayout(setId);
    const QString enginePdf = dir.filePath(QStringLiteral("engine.pdf"));
    const QString directPdf = dir.filePath(QStringLiteral("direct.pdf"));
    QVector<double> engine, direct;
    int enginePages = 0, directPages = 0;
    std::printf("PDF of %d slips from a database of %d stored rows x 40 items, %d rounds, sides alternating\n", records,
                records, rounds);
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        enginePages = exportWithEngine(setId, enginePdf);
        engine << timer.nsecsElapsed() / 1e9;
        timer.restart();
        directPages = Bench::writeSlipsDirectly(dataPath, setId, layout, directPdf);
        direct << timer.nsecsElapsed() / 1e9;
        std::printf("  round %d: engine %.2f s, direct %.2f s\n", r + 1, engine.last(), direct.last());
    }
    const double ratio = Bench::median(engine) / Bench::median(direct);
    std::printf("engine (builder, report, PdfExport): median %.2f s (%s), %d pages, %.1f MB\n", Bench::median(engine),
                qPrintable(Bench::list(engine, 2)), enginePages, QFileInfo(enginePdf).size() / 1048576.0);
    std::printf("direct (forward query, QPdfWriter) : median %.2f s (%s), %d pages, %.1f MB\n", Bench::median(direct),
                qPrintable(Bench::list(direct, 2)), directPages, QFileInfo(directPdf).size() / 1048576.0);
    const bool sameText = pageText(enginePdf, 1) == pageText(directPdf, 1)
        && pageText(enginePdf, enginePages) == pageText(directPdf, directPages);
    std::printf("same text on the first and last pages: %s\n", sameText ? "yes" : "NO");
    std::printf("ratio engine / direct: %.2f (target <= %.1f)%s\n", ratio, TargetRatio,
                ratio <= TargetRatio ? "" : "  MISSED");
    return ratio <= TargetRatio && sameText && enginePages == directPages ? 0 : 1;
}
