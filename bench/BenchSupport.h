/*
 * Helpers the benchmarks share: reading this process's resident memory from /proc, summing up
 * timings as a median or a slash-joined list, spawning a child program and collecting its wall
 * time, peak RSS, exit code and standard output, and building a filled salary database.
 * makeSalaryDatabase creates the schema and points Session::connectionString at the new file only
 * while it adds the user and the set, then restores it. It then inserts the rows in bulk through
 * its own named SQLite connection. cellText supplies the deterministic cell values for those rows.
 */
#pragma once

// Shared by the benchmarks: memory figures, medians, child processes, and a real salary database.

#include "core/Session.h"
#include "db/AccountSets.h"
#include "db/Query.h"
#include "db/Schema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Declared for posix_spawn, which is handed this process's environment so the child inherits it.
extern char** environ;

namespace Bench {

// A field of /proc/self/status in kB: "VmRSS:" now, "VmHWM:" the peak.
inline long statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    // Returns -1 when the file cannot be opened.
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    // Also -1 when no line starts with the key.
    return -1;
}

inline double mb(long kb)
{
    // Kilobytes to mebibytes: 2048 kB gives 2.0.
    return kb / 1024.0;
}

// From here on VmHWM counts what follows, not the set-up before it.
inline void resetPeak()
{
    // Writing "5" to clear_refs resets the kernel's peak RSS mark to the current RSS; if the file
    // cannot be opened the peak keeps its earlier value without notice.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Takes the vector by value, so sorting does not disturb the caller's order.
inline double median(QVector<double> v)
{
    // -1 marks no samples, like the -1 used elsewhere here for a missing figure.
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    // Odd sizes take the middle element; even sizes average the two middle ones, so {1, 3, 4, 10}
    // gives 3.5.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline QString list(const QVector<double>& v, int decimals = 1)
{
    QStringList out;
    for (double x : v)
        out << QString::number(x, 'f', decimals);
    // Each value gets the same number of decimals, so {1.24, 3} with decimals 1 gives "1.2 / 3.0".
    return out.join(QStringLiteral(" / "));
}

// A field left at -1 was not obtained: the output file or the spawn failed, or, for exitCode only,
// the child did not exit normally.
struct ChildRun
{
    double ms = -1; // wall time, start to exit
    long maxRssKb = -1; // the child's own peak, from the kernel
    int exitCode = -1;
    QString out; // standard output
};

// Runs a program to its end; standard error passes through, standard output is kept.
inline ChildRun runChild(const QString& program, const QStringList& args)
{
    ChildRun run;
    // The child's standard output goes to this temporary file rather than a pipe, so large output
    // cannot block the child while the parent waits in wait4; the file is removed when out goes
    // out of scope.
    QTemporaryFile out;
    if (!out.open())
        return run;
    // storage owns the encoded bytes and must outlive argv, whose pointers point into it; argv[0]
    // is also the path given to posix_spawn, which does not search PATH.
    std::vector<QByteArray> storage{ QFile::encodeName(program) };
    for (const QString& a : args)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    // argv must end with a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is redirected; standard input and error stay the parent's.
    posix_spawn_file_actions_adddup2(&actions, out.handle(), STDOUT_FILENO);
    timespec start{};
    // Timing starts before the spawn, so process start-up is counted.
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    // wait4 blocks until the child ends and fills usage with the child's resources; on Linux
    // ru_maxrss is in kilobytes.
    wait4(pid, &status, 0, &usage);
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    // Start 2 s + 900,000,000 ns and end 4 s + 150,000,000 ns give 2000 + (150,000,000 −
    // 900,000,000) / 1e6 = 2000 − 750 = 1250 ms; a negative nanosecond difference corrects the
    // seconds.
    run.ms = (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
    run.maxRssKb = usage.ru_maxrss;
    // A child ended by a signal reports -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Reopened by name because the child wrote through the shared descriptor, whose offset now
    // sits at the end of its output.
    QFile back(out.fileName());
    back.open(QIODevice::ReadOnly);
    run.out = QString::fromUtf8(back.readAll());
    return run;
}

// A number a child printed as "key=value".
inline double figure(const QString& out, const QString& key)
{
    // The key goes into the pattern unescaped; \b keeps key "ms" from matching inside "xms=". For
    // "rows=1000 ms=12.5" and key "ms" the capture is "12.5"; a missing key gives -1.
    const auto m = QRegularExpression(QStringLiteral("\\b%1=([-\\d.]+)").arg(key)).match(out);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// The cells of the benchmarks' salary rows: a name, a department, then amounts.
inline QString cellText(int row, int column)
{
    // Column 1 cycles through three departments by row.
    static const QStringList departments{ QStringLiteral("销售部"), QStringLiteral("财务部"),
                                          QStringLiteral("生产一车间") };
    if (column == 0)
        return QStringLiteral("职工%1").arg(row + 1);
    if (column == 1)
        return departments[row % departments.size()];
    // Amount columns: row 2, column 3 gives (74 + 33) % 100000 / 10.0 + 1000 = 1010.70, so every
    // amount lies between 1000.00 and 10999.90.
    return QString::number((row * 37 + column * 11) % 100000 / 10.0 + 1000, 'f', 2);
}

inline QStringList slipCaptions(int items)
{
    const QStringList known
        = { "姓名",     "部门",     "基本工资", "岗位工资", "工龄工资", "绩效工资", "加班费",   "交通补贴",
            "餐费补贴", "通讯补贴", "住房补贴", "高温补贴", "夜班津贴", "全勤奖",   "奖金",     "提成",
            "其他补贴", "应发工资", "养老保险", "医疗保险", "失业保险", "公积金",   "大病医疗", "个税",
            "事假扣款", "病假扣款", "迟到扣款", "其他扣款", "扣款合计", "实发工资", "工资",     "补发",
            "补扣",     "工会费",   "房租",     "水电费",   "年终奖",   "独生子女", "取暖费",   "备注" };
    QStringList captions;
    for (int i = 0; i < items; ++i)
        captions << (i < known.size() ? known[i] : QStringLiteral("项目%1").arg(i + 1));
    return captions;
}

// The user, employee and set name stored by makeSalaryDatabase; slipSettings reads the same
// employee and set name back.
inline const char* const User = "clerk";
inline const char* const EmployeeId = "5";
inline const char* const SetName = "工资";

// A salary database as the program would hold it after a paste: user "clerk" (employee 5), one set with
// `items` item definitions, `rows` stored rows. Returns the set's id. Filled through one prepared insert.
inline QString makeSalaryDatabase(const QString& folder, int rows, int items)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QLatin1String(DatabaseFileName));
    Schema::createDatabase(path);
    // The global connection string is switched to the new file only around the user insert and
    // AccountSets::save, then restored, so the caller's session is left as it was.
    const QString saved = Session::connectionString;
    Session::connectionString = connectionStringFor(path);
    {
        Query user;
        user.setConnectionString(Session::connectionString);
        user.setSQL(QStringLiteral("insert into UserInfo(UserID, MDPassword, IsEnabled, UserName, EmployeeID, "
                                   "ComputerName) values(:UserID, '', 1, :UserName, :EmployeeID, '')"));
        user.setParam(QStringLiteral("UserID"), QLatin1String(User));
        user.setParam(QStringLiteral("UserName"), QStringLiteral("王芳"));
        user.setParam(QStringLiteral("EmployeeID"), QLatin1String(EmployeeId));
        user.exec();
    }
    QVector<AccountSets::Caption> captions;
    const QStringList names = slipCaptions(items);
    for (int i = 0; i < items; ++i)
        captions << AccountSets::Caption{ i, 70, QStringLiteral("item%1").arg(i + 1), names[i] };
    const QString setId
        = QString::number(AccountSets::save(QLatin1String(SetName), QLatin1String(EmployeeId), captions));
    Session::connectionString = saved;

    // A named connection keeps this bulk fill apart from the default one; the block scope ends db
    // and insert before removeDatabase is called.
    const QString connection = QStringLiteral("bench-fill");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("fill: %s", qPrintable(db.lastError().text()));
        QStringList columns;
        for (int c = 1; c <= items; ++c)
            columns << QStringLiteral("item%1").arg(c);
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("insert into paystrip_main(%1, ZhangTaoID) values(%2)")
                           .arg(columns.join(','), QStringList(items + 1, QStringLiteral("?")).join(',')));
        // One transaction around all rows, so SQLite commits once instead of once per insert.
        db.transaction();
        for (int r = 0; r < rows; ++r) {
            // Cell c goes to column item(c+1): the name, then the department, then amounts, all
            // bound as text.
            for (int c = 0; c < items; ++c)
                insert.bindValue(c, cellText(r, c));
            insert.bindValue(items, setId.toInt());
            // A failing insert ends the program through qFatal before the commit.
            if (!insert.exec())
                qFatal("fill: %s", qPrintable(insert.lastError().text()));
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase(connection);
    return setId;
}

} // namespace Bench
