// A spreadsheet block pasted into the salary grid with Ctrl+V against the best straightforward way to store
// the same rows: one prepared insert reused inside one transaction, bound by name, on the same database
// settings.
//
// Each side runs in a process of its own, the two alternating round by round. The grid side goes through
// the real clipboard, parser, grid and write path; the clipboard's owner plays another program, handing
// the text over as UTF-8 bytes on request the way X11 does, so the text the grid holds is its own. The
// insert side gets its rows already split (not timed). Peak memory is the grid process's own from the
// keystroke on; "after" is what it holds once the paste is done.

#include "BenchSupport.h"

#include "core/Session.h"
#include "db/Query.h"
#include "db/Statements.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>

namespace {

constexpr double TargetRatio = 1.5;
constexpr double TargetPeakMb = 150;
constexpr double TargetAfterMb = 120;

// Another program's copy: the text stays in its file until a paste asks for it.
class ForeignClipboard : public QMimeData
{
public:
    explicit ForeignClipboard(const QString& file)
        : m_file(file)
    {
    }
    QStringList formats() const override { return { QStringLiteral("text/plain") }; }
    bool hasFormat(const QString& mimeType) const override { return mimeType == QLatin1String("text/plain"); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override
    {
        if (mimeType != QLatin1String("text/plain"))
            return {};
        QFile f(m_file);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

private:
    QString m_file;
};

// A new database with the one set the rows go into: a file in `dir`, or the server database `url`.
QString emptyDatabase(const QTemporaryDir& dir, const QString& url = QString())
{
    Schema::createDatabase(url.isEmpty() ? dir.filePath(QLatin1String(DatabaseFileName)) : url);
    const QString connection = url.isEmpty() ? buildConnectionString(dir.path() + '/') : url;
    Query set;
    set.setConnectionString(connection);
    set.setSQL(QStringLiteral("insert into SalaryZhangTao(ZhangTaoName, UserID) values('bench', 1)"));
    set.exec();
    return connection;
}

// A throw-away PostgreSQL cluster on localhost, syncing as a server does, for the grid paste into it.
class BenchServer
{
public:
    BenchServer()
    {
        QProcess start;
        start.start(QStringLiteral(PAYSLIP_SOURCE_DIR "/scripts/pg-test-cluster.sh"),
                    { QStringLiteral("start"), m_state.path(), QStringLiteral("--durable") });
        start.waitForFinished(120000);
        QFile url(m_state.filePath(QStringLiteral("url")));
        if (start.exitCode() == 0 && url.open(QIODevice::ReadOnly))
            m_url = QString::fromUtf8(url.readAll()).trimmed();
        else
            m_problem = QString::fromUtf8(start.readAllStandardError()).trimmed();
    }
    ~BenchServer()
    {
        QProcess::execute(QStringLiteral(PAYSLIP_SOURCE_DIR "/scripts/pg-test-cluster.sh"),
                          { QStringLiteral("stop"), m_state.path() });
    }
    QString problem() const { return m_problem; }
    // A URL of a new, empty database on the server.
    QString newDatabase()
    {
        const QString name = QStringLiteral("bench_%1").arg(++m_serial);
        QProcess::execute(
            QStringLiteral("psql"),
            { QStringLiteral("-q"), m_url, QStringLiteral("-c"), QStringLiteral("create database %1").arg(name) });
        QUrl url(m_url);
        url.setPath(QLatin1Char('/') + name);
        return url.toString();
    }

private:
    QTemporaryDir m_state;
    QString m_url;
    QString m_problem;
    int m_serial = 0;
};

// Prints "ms=".
int insertSide(int rows, int columns)
{
    QTemporaryDir dir;
    emptyDatabase(dir);
    QVector<QStringList> table;
    table.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList line;
        for (int c = 0; c < columns; ++c)
            line << Bench::cellText(r, c);
        table << line;
    }
    double ms = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("baseline"));
        db.setDatabaseName(dir.filePath(QLatin1String(DatabaseFileName)));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            qFatal("baseline: %s", qPrintable(db.lastError().text()));
        // The program's own settings: write-ahead log, synced at checkpoints.
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // Bound by name, QtSql's quicker way: a positional bind formats a placeholder name for every value.
        QStringList names, markers;
        for (int c = 1; c <= columns + 1; ++c) {
            names << (c <= columns ? QStringLiteral("item%1").arg(c) : QStringLiteral("ZhangTaoID"));
            markers << QStringLiteral(":v%1").arg(c);
        }
        QSqlQuery insert(db);
        if (!insert.prepare(
                QStringLiteral("insert into paystrip_main(%1) values(%2)").arg(names.join(','), markers.join(','))))
            qFatal("baseline: %s", qPrintable(insert.lastError().text()));
        QElapsedTimer timer;
        timer.start();
        db.transaction();
        for (const QStringList& line : std::as_const(table)) {
            for (int c = 0; c < columns; ++c)
                insert.bindValue(markers[c], line[c]);
            insert.bindValue(markers[columns], QStringLiteral("1"));
            if (!insert.exec())
                qFatal("baseline: %s", qPrintable(insert.lastError().text()));
        }
        if (!db.commit())
            qFatal("baseline: %s", qPrintable(db.lastError().text()));
        ms = timer.nsecsElapsed() / 1e6;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("baseline"));
    std::printf("ms=%.1f\n", ms);
    return 0;
}

// Prints "ms= peak_mb= before_mb= after_mb= ok=". Into the server database `url` when one is given.
int gridSide(int rows, int columns, const QString& url = QString())
{
    QTemporaryDir dir;
    Session::connectionString = emptyDatabase(dir, url);
    {
        QFile text(dir.filePath(QStringLiteral("clipboard.txt")));
        text.open(QIODevice::WriteOnly);
        QString line;
        for (int r = 0; r < rows; ++r) {
            line.clear();
            for (int c = 0; c < columns; ++c) {
                if (c > 0)
                    line += '\t';
                line += Bench::cellText(r, c);
            }
            line += QLatin1String("\r\n");
            text.write(line.toUtf8());
        }
    }
    QGuiApplication::clipboard()->setMimeData(new ForeignClipboard(dir.filePath(QStringLiteral("clipboard.txt"))));

    // The salary grid as the main window has it: the shown set's rows, stamped before every write.
    Query query;
    query.setConnectionString(Session::connectionString);
    query.setSQL(Sql::SelectSalaryRows);
    query.setParam(QStringLiteral("ZhangTaoID"), QStringLiteral("1"));
    query.open();
    query.setWriteGuard(Sql::LockAccountSet, QStringLiteral("1"), QStringLiteral("set gone"));
    query.beforePost = [](Query& q) {
        q.setFieldValue(QStringLiteral("ZhangTaoID"), q.param(QStringLiteral("ZhangTaoID")).toString());
    };
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* grid = new DataGrid(&form);
    layout->addWidget(grid);
    grid->setQuery(&query);
    for (int c = 1; c <= columns; ++c)
        grid->addColumn(QStringLiteral("item%1").arg(c), 70, QStringLiteral("工资项目%1").arg(c));
    applyGridStyle(&form, 30, 30, true);
    form.resize(1280, 800);
    form.show();
    QApplication::setActiveWindow(&form);
    grid->setFocus();
    QCoreApplication::processEvents();

    MessageBox::ScopedAnswerer reports;
    const long before = Bench::statusKb("VmRSS:");
    Bench::resetPeak();
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(grid, &press);
    QCoreApplication::processEvents();
    const double ms = timer.nsecsElapsed() / 1e6;
    const long peak = Bench::statusKb("VmHWM:");
    const long after = Bench::statusKb("VmRSS:");

    for (const QString& t : reports.texts())
        std::fprintf(stderr, "report: %s\n", qPrintable(t));
    Query stored;
    stored.setConnectionString(Session::connectionString);
    stored.setSQL(Sql::CountSalaryRows);
    stored.setParam(QStringLiteral("ZhangTaoID"), QStringLiteral("1"));
    stored.open();
    const bool ok = reports.texts().isEmpty() && stored.fieldInt(QStringLiteral("SalaryRowCount")) == rows
        && grid->model()->rowCount() == rows
        && grid->model()->index(rows - 1, 0).data().toString() == Bench::cellText(rows - 1, 0)
        && grid->model()->index(rows - 1, columns - 1).data().toString() == Bench::cellText(rows - 1, columns - 1);
    std::printf("ms=%.1f peak_mb=%.1f before_mb=%.1f after_mb=%.1f ok=%d\n", ms, Bench::mb(peak), Bench::mb(before),
                Bench::mb(after), ok ? 1 : 0);
    Session::connectionString.clear();
    return ok ? 0 : 1;
}

struct Size
{
    int rows;
    int columns;
    bool memoryTarget;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--insert"))
        return insertSide(args[2].toInt(), args[3].toInt());
    if (args.size() >= 4 && args[1] == QLatin1String("--grid"))
        return gridSide(args[2].toInt(), args[3].toInt(), args.value(4));
    // Five rounds by default: a round is short, and a busy machine moves single runs by a tenth.
    const int rounds = args.size() > 1 ? qMax(3, args[1].toInt()) : 5;

    bool met = true;
    std::printf("Paste into the salary grid (Ctrl+V) vs one prepared insert in one transaction; %d rounds, "
                "sides alternating, each run in its own process\n",
                rounds);
    for (const Size size : { Size{ 10000, 60, false }, Size{ 100000, 40, true } }) {
        const QStringList shape{ QString::number(size.rows), QString::number(size.columns) };
        QVector<double> insert, grid, peak, after;
        bool ok = true;
        for (int r = 0; r < rounds; ++r) {
            const Bench::ChildRun base = Bench::runChild(app.applicationFilePath(), QStringList{ "--insert" } + shape);
            const Bench::ChildRun paste = Bench::runChild(app.applicationFilePath(), QStringList{ "--grid" } + shape);
            insert << Bench::figure(base.out, QStringLiteral("ms"));
            grid << Bench::figure(paste.out, QStringLiteral("ms"));
            peak << Bench::figure(paste.out, QStringLiteral("peak_mb"));
            after << Bench::figure(paste.out, QStringLiteral("after_mb"));
            ok = ok && base.exitCode == 0 && paste.exitCode == 0;
            std::printf("  %6d x %d round %d: insert %8.1f ms, grid %8.1f ms (peak %.1f MB, after %.1f MB)%s\n",
                        size.rows, size.columns, r + 1, insert.last(), grid.last(), peak.last(), after.last(),
                        paste.exitCode == 0 ? "" : "  ROWS MISSING");
        }
        const double ratio = Bench::median(grid) / Bench::median(insert);
        std::printf("%6d x %d medians: prepared insert %.1f ms (%.0f rows/s), grid paste %.1f ms (%.0f rows/s)\n",
                    size.rows, size.columns, Bench::median(insert), size.rows / Bench::median(insert) * 1000,
                    Bench::median(grid), size.rows / Bench::median(grid) * 1000);
        std::printf("%6d x %d ratio grid / insert: %.2f (target <= %.1f)%s\n", size.rows, size.columns, ratio,
                    TargetRatio, ratio <= TargetRatio ? "" : "  MISSED");
        met = met && ok && ratio <= TargetRatio;
        if (size.memoryTarget) {
            const double p = Bench::median(peak), a = Bench::median(after);
            std::printf("%6d x %d grid process: peak RSS %.1f MB (target < %.0f), after the paste %.1f MB (target < "
                        "%.0f)%s\n",
                        size.rows, size.columns, p, TargetPeakMb, a, TargetAfterMb,
                        p < TargetPeakMb && a < TargetAfterMb ? "" : "  MISSED");
            met = met && p < TargetPeakMb && a < TargetAfterMb;
        }
    }

    // The same paste into a PostgreSQL server on this machine: figures only, no target.
    BenchServer server;
    if (!server.problem().isEmpty()) {
        std::printf("PostgreSQL on localhost: not measured (%s)\n", qPrintable(server.problem()));
        return met ? 0 : 1;
    }
    std::printf("Paste into the salary grid with the database on a PostgreSQL server on localhost (synced commits)\n");
    for (const Size size : { Size{ 10000, 60, false }, Size{ 100000, 40, true } }) {
        const QStringList shape{ QString::number(size.rows), QString::number(size.columns) };
        QVector<double> grid, peak;
        for (int r = 0; r < rounds; ++r) {
            const Bench::ChildRun paste = Bench::runChild(
                app.applicationFilePath(), QStringList{ "--grid" } + shape + QStringList{ server.newDatabase() });
            grid << Bench::figure(paste.out, QStringLiteral("ms"));
            peak << Bench::figure(paste.out, QStringLiteral("peak_mb"));
            std::printf("  %6d x %d round %d: grid %8.1f ms (peak %.1f MB)%s\n", size.rows, size.columns, r + 1,
                        grid.last(), peak.last(), paste.exitCode == 0 ? "" : "  ROWS MISSING");
        }
        std::printf("%6d x %d median: grid paste into PostgreSQL %.1f ms (%.0f rows/s), peak RSS %.1f MB\n", size.rows,
                    size.columns, Bench::median(grid), size.rows / Bench::median(grid) * 1000, Bench::median(peak));
    }
    return met ? 0 : 1;
}
