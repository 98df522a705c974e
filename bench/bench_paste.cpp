// Pastes a spreadsheet block into the salary grid the way Ctrl+V does and compares the time with
// inserting the same rows through one reused prepared statement on the same database settings.
#include "core/ClipboardTable.h"
#include "core/Session.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

namespace {

const int Columns = 60;

// A line of /proc/self/status in MB: VmRSS now, VmHWM the peak.
long statusMb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong() / 1024;
    return 0;
}

QVector<QStringList> salaryRows(int count)
{
    static const QStringList departments{ QStringLiteral("销售部"), QStringLiteral("财务部"),
                                          QStringLiteral("生产一车间") };
    QVector<QStringList> rows;
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        QStringList row;
        row << QStringLiteral("员工%1").arg(r) << departments[r % departments.size()];
        for (int c = 2; c < Columns; ++c)
            row << QString::number((r * 37 + c * 11) % 100000 / 10.0, 'f', 2);
        rows << row;
    }
    return rows;
}

QString makeFolder(const QTemporaryDir& dir, const QString& name)
{
    const QString folder = dir.path() + '/' + name + '/';
    QDir().mkpath(folder);
    Schema::createDatabase(folder + QLatin1String(DatabaseFileName));
    return folder;
}

double baseline(const QString& folder, const QVector<QStringList>& rows)
{
    double ms = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("baseline"));
        db.setDatabaseName(folder + QLatin1String(DatabaseFileName));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            qFatal("baseline: %s", qPrintable(db.lastError().text()));
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        QStringList cols;
        for (int c = 1; c <= Columns; ++c)
            cols << QStringLiteral("item%1").arg(c);
        QSqlQuery insert(db);
        if (!insert.prepare(QStringLiteral("insert into paystrip_main(%1, ZhangTaoID) values(%2)")
                                .arg(cols.join(','), QStringList(Columns + 1, QStringLiteral("?")).join(','))))
            qFatal("baseline: %s", qPrintable(insert.lastError().text()));
        QElapsedTimer timer;
        timer.start();
        for (const QStringList& row : rows) {
            for (int c = 0; c < Columns; ++c)
                insert.bindValue(c, row[c]);
            insert.bindValue(Columns, 1);
            if (!insert.exec())
                qFatal("baseline: %s", qPrintable(insert.lastError().text()));
        }
        ms = timer.nsecsElapsed() / 1e6;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("baseline"));
    return ms;
}

int storedRows(const QString& folder)
{
    Query q;
    q.setConnectionString(buildConnectionString(folder));
    q.setSQL(QStringLiteral("select count(*) as n from paystrip_main where ZhangTaoID=:ZhangTaoID"));
    q.setParam(QStringLiteral("ZhangTaoID"), QStringLiteral("1"));
    q.open();
    return q.fieldInt(QStringLiteral("n"));
}

struct GridRun
{
    double ms = 0;
    bool ok = false;
    QStringList reports;
};

// The salary grid as the main window has it, pasted into with Ctrl+V; timed up to the one repaint.
GridRun gridPaste(const QString& folder, const QVector<QStringList>& rows, const QString& clipboard)
{
    Session::connectionString = buildConnectionString(folder);
    Query query;
    query.setConnectionString(Session::connectionString);
    query.setSQL(QStringLiteral("select * from paystrip_main where ZhangTaoID=:ZhangTaoID"));
    query.setParam(QStringLiteral("ZhangTaoID"), QStringLiteral("1"));
    query.open();
    query.beforePost = [](Query& q) { q.setFieldValue(QStringLiteral("ZhangTaoID"), QStringLiteral("1")); };

    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* grid = new DataGrid(&form);
    layout->addWidget(grid);
    grid->setQuery(&query);
    for (int c = 1; c <= Columns; ++c)
        grid->addColumn(QStringLiteral("item%1").arg(c), 70, QStringLiteral("工资项目%1").arg(c));
    applyGridStyle(&form, 30, 30, true);
    form.resize(1280, 800);
    form.show();
    QApplication::setActiveWindow(&form);
    grid->setFocus();
    QCoreApplication::processEvents();
    QGuiApplication::clipboard()->setText(clipboard);

    GridRun run;
    MessageBox::ScopedAnswerer reports;
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(grid, &press);
    QCoreApplication::processEvents();
    run.ms = timer.nsecsElapsed() / 1e6;

    const int count = int(rows.size());
    run.reports = reports.texts();
    run.ok = run.reports.isEmpty() && storedRows(folder) == count && grid->model()->rowCount() == count
        && grid->model()->index(count - 1, 0).data().toString() == rows.last()[0]
        && grid->model()->index(count - 1, Columns - 1).data().toString() == rows.last()[Columns - 1];
    Session::connectionString.clear();
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int rounds = 3;
    const QVector<QStringList> rows = salaryRows(count);
    const QString clipboard = formatClipboardTable(rows);
    // The bench's own copy of the rows and the clipboard text, held throughout: not the grid's doing.
    std::printf("bench's own data held      : %8ld MB\n", statusMb("VmRSS:"));

    // Rounds alternate so that disk and cache noise falls on both sides alike.
    QVector<double> base;
    QVector<double> pasted;
    bool ok = true;
    for (int r = 0; r < rounds; ++r) {
        QTemporaryDir dir;
        base << baseline(makeFolder(dir, QStringLiteral("baseline")), rows);
        const GridRun run = gridPaste(makeFolder(dir, QStringLiteral("grid")), rows, clipboard);
        pasted << run.ms;
        ok = ok && run.ok;
        for (const QString& t : run.reports)
            std::printf("report: %s\n", qPrintable(t));
        std::printf("round %d: prepared statement %8.1f ms, grid paste %8.1f ms, ratio %.2f, %s\n", r + 1, base.last(),
                    pasted.last(), pasted.last() / base.last(), run.ok ? "every row stored" : "ROWS MISSING");
    }
    const double bestBase = *std::min_element(base.begin(), base.end());
    const double bestGrid = *std::min_element(pasted.begin(), pasted.end());
    std::printf("rows x columns            : %d x %d\n", count, Columns);
    std::printf("prepared statement (best) : %8.1f ms  (%.0f rows/s)\n", bestBase, count / bestBase * 1000);
    std::printf("grid paste Ctrl+V (best)  : %8.1f ms  (%.0f rows/s)\n", bestGrid, count / bestGrid * 1000);
    std::printf("ratio grid / statement    : %8.2f  (target <= 2)\n", bestGrid / bestBase);
    std::printf("peak RSS                  : %8ld MB\n", statusMb("VmHWM:"));
    return ok ? 0 : 1;
}
