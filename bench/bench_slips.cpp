// `payslip-admin slips` over 100,000 stored rows against the straightforward way to the same PDF
// (DirectSlips.h: rows read one by one, the builder's boxes drawn straight onto a QPdfWriter). Each side
// is a process of its own, timed from start to exit, its peak memory from the kernel; they alternate.
// The command also checks every slip for text that would not print whole before it writes any.

#include "DirectSlips.h"

#include "core/Fonts.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

// This is the only target. Time is printed as a ratio to direct drawing but never decides the exit
// code.
constexpr double TargetPeakMb = 60;

// The child side for --direct. It prints pages=, which the parent compares with the record count.
int writeDirectly(const QString& databasePath, const QString& setId, const QString& pdf)
{
    installFontSubstitutions();
    Session::connectionString = connectionStringFor(databasePath);
    const int pages = Bench::writeSlipsDirectly(databasePath, setId, Bench::slipLayout(setId), pdf);
    std::printf("pages=%d\n", pages);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--direct"))
        return writeDirectly(args[2], args[3], args[4]);
    // At least 1 record and at least 3 rounds.
    const int records = args.size() > 1 ? qMax(1, args[1].toInt()) : 100000;
    const int rounds = args.size() > 2 ? qMax(3, args[2].toInt()) : 3;
    // PAYSLIP_ADMIN overrides the default, which looks in ../bin beside this program's directory.
    // A missing or non-executable file stops the run before any database is built.
    const QString admin = qEnvironmentVariableIsSet("PAYSLIP_ADMIN")
        ? qEnvironmentVariable("PAYSLIP_ADMIN")
        : QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/payslip-admin");
    if (!QFileInfo(admin).isExecutable())
        qFatal("no payslip-admin at %s", qPrintable(admin));

    QTemporaryDir dir;
    // One database serves both sides in every round; each round overwrites the two PDFs.
    const QString setId = Bench::makeSalaryDatabase(dir.path(), records, 40);
    const QString database = dir.filePath(QLatin1String(DatabaseFileName));
    const QString adminPdf = dir.filePath(QStringLiteral("admin.pdf"));
    const QString directPdf = dir.filePath(QStringLiteral("direct.pdf"));
    const QStringList slipsArgs{ QStringLiteral("slips"),   database,
                                 QStringLiteral("--user"),  QLatin1String(Bench::User),
                                 QStringLiteral("--set"),   QLatin1String(Bench::SetName),
                                 QStringLiteral("--year"),  QStringLiteral("2026"),
                                 QStringLiteral("--month"), QStringLiteral("1"),
                                 QStringLiteral("--out"),   adminPdf };

    QVector<double> adminS, directS, adminMb, directMb;
    bool ok = true;
    std::printf("%d slips to PDF from a database of %d stored rows x 40 items, %d rounds, sides alternating\n", records,
                records, rounds);
    // Within each round the command runs first and direct drawing second, so load changes over
    // time reach both sides.
    for (int r = 0; r < rounds; ++r) {
        const Bench::ChildRun a = Bench::runChild(admin, slipsArgs);
        const Bench::ChildRun d
            = Bench::runChild(app.applicationFilePath(), { QStringLiteral("--direct"), database, setId, directPdf });
        // A round counts as good only when both processes exit 0, the command's output starts with
        // the record count and a space (for example "100000 "), and direct drawing reports one
        // page per record.
        ok = ok && a.exitCode == 0 && d.exitCode == 0 && a.out.startsWith(QString::number(records) + ' ')
            && Bench::figure(d.out, QStringLiteral("pages")) == records;
        // ms is wall time from process start to exit, taken here as seconds. maxRssKb is the peak
        // the kernel reports for that child.
        adminS << a.ms / 1000;
        directS << d.ms / 1000;
        adminMb << Bench::mb(a.maxRssKb);
        directMb << Bench::mb(d.maxRssKb);
        std::printf("  round %d: slips %.1f s %.1f MB, direct %.1f s %.1f MB\n", r + 1, adminS.last(), adminMb.last(),
                    directS.last(), directMb.last());
    }
    const double a = Bench::median(adminS), d = Bench::median(directS);
    std::printf("payslip-admin slips: median %.1f s (%s), %.0f pages/s, peak RSS %.1f MB\n", a,
                qPrintable(Bench::list(adminS)), records / a, Bench::median(adminMb));
    std::printf("direct drawing     : median %.1f s (%s), %.0f pages/s, peak RSS %.1f MB\n", d,
                qPrintable(Bench::list(directS)), records / d, Bench::median(directMb));
    // Ratios of medians: 50 s against 40 s prints a time ratio of 1.25.
    std::printf("ratio slips / direct: time %.2f, peak RSS %.2f%s\n", a / d,
                Bench::median(adminMb) / Bench::median(directMb), ok ? "" : "  (A RUN FAILED)");
    // Passing needs every round good and the command's median peak under 60 MB.
    const bool met = ok && Bench::median(adminMb) < TargetPeakMb;
    std::printf("slips peak RSS: %.1f MB (target < %.0f MB)%s\n", Bench::median(adminMb), TargetPeakMb,
                met ? "" : "  MISSED");
    return met ? 0 : 1;
}
