// One PDF per employee, encrypted, against exporting the same slips as one PDF: 10,000 salary rows of a
// real database through the real builder and the user's stored layout. Each side runs in a process of its
// own, so that its peak memory is its own; the sides alternate over the rounds and the medians are compared.
//
//   bench_split [rows=10000] [rounds=3]       the comparison
//   bench_split --side one|split|encrypt DB OUT [threads]   one run of one side (used by the above)

#include "SlipBench.h"

#include "core/Fonts.h"
#include "core/Session.h"
#include "db/Schema.h"
#include "io/SlipSplit.h"
#include "io/StoredSlips.h"
#include "report/PdfExport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {
// The slip captions with items 2 and 3 renamed, so the rows can carry an ID number and a mail
// address; the encrypt side finds its password column by the caption put at index 2.
const QStringList Captions = [] {
    QStringList c = slipCaptions(); // 40 items, 姓名 and 部门 first
    c[2] = QStringLiteral("身份证号");
    c[3] = QStringLiteral("邮箱");
    return c;
}();

// Names as a large company has them: many different characters, not "职工1".."职工10000".
QString chineseName(QRandomGenerator& random)
{
    static const QString surnames = QStringLiteral(
        "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟"
        "谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤");
    static const QString given = QStringLiteral(
        "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华玉兰飞桂兰建华辉鹏志强俊峰晨浩宇欣怡子涵梓萱雨泽思远嘉"
        "琪佳怡晓东海燕文博天翼雅婷诗雨若曦逸凡梦琪紫涵昊然浩然一诺语桐子墨书瑶宇轩铭泽锦程德胜永福国庆春梅秋菊冬雪"
        "立新卫东红霞丹凤金凤银花玉珍淑珍瑞祥长青振华家豪俊杰志明晓峰少华继红宏伟光辉");
    // One surname, then one or two given characters, each drawn on its own: bounded(2) gives 0 or
    // 1, so n is 1 or 2.
    QString name = surnames.at(random.bounded(int(surnames.size())));
    for (int i = 0, n = 1 + random.bounded(2); i < n; ++i)
        name += given.at(random.bounded(int(given.size())));
    return name;
}

void createDatabase(const QString& path, int rows)
{
    // Schema makes the tables; the rows go in through a connection of its own named fill, which is
    // removed at the end.
    Schema::createDatabase(path);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(path);
    db.open();
    // One transaction for all rows, so thousands of inserts are committed together rather than one
    // by one.
    db.transaction();
    QSqlQuery q(db);
    // A clerk user and one account named 十二月, which the rows below refer to as ID 1 and runSide
    // opens by the same names through StoredSlips.
    q.exec(QStringLiteral("insert into UserInfo(UserID, MDPassword, IsEnabled, UserName, EmployeeID) "
                          "values('clerk', '', 1, 'clerk', 1)"));
    q.exec(QStringLiteral("insert into SalaryZhangTao(ZhangTaoName, UserID) values('十二月', 1)"));
    // The stored layout: caption i sits at ColOrder i in column item(i+1), so index 0 maps to
    // item1.
    for (int i = 0; i < Captions.size(); ++i)
        q.exec(QStringLiteral("insert into Paystrip_Order(ColOrder, ColWidth, ColName, ColCaption, ZhangTaoID) "
                              "values(%1, 70, 'item%2', '%3', 1)")
                   .arg(i)
                   .arg(i + 1)
                   .arg(Captions[i]));
    QStringList columns, marks;
    for (int i = 1; i <= Captions.size(); ++i) {
        columns << QStringLiteral("item%1").arg(i);
        marks << QStringLiteral("?");
    }
    // One prepared insert with a placeholder per caption; bind position i fills column item(i+1).
    q.prepare(QStringLiteral("insert into paystrip_main(%1, ZhangTaoID) values(%2, 1)")
                  .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    // A fixed seed gives the same names on every run, so rounds and runs all work on the same
    // data.
    QRandomGenerator random(20260101);
    SyntheticDataSet amounts(rows);
    for (int r = 0; r < rows; ++r) {
        q.bindValue(0, chineseName(random));
        q.bindValue(1, QStringLiteral("第%1分厂").arg(r % 20 + 1));
        // A different 18-character ID for each row: row 42 gives 110101199000000042.
        q.bindValue(2, QStringLiteral("1101011990%1").arg(r, 8, 10, QLatin1Char('0')));
        q.bindValue(3, QStringLiteral("e%1@example.com").arg(r));
        // Columns item5 onward take their amounts from SyntheticDataSet by row and column name.
        for (int i = 4; i < Captions.size(); ++i)
            q.bindValue(i, amounts.text(r, QStringLiteral("item%1").arg(i + 1)));
        q.exec();
    }
    db.commit();
    db.close();
    // The handle is dropped first, because removeDatabase expects no QSqlDatabase to be using the
    // connection any more.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

// One side, timed from the prepared slips to the last file written.
int runSide(const QString& side, const QString& database, const QString& out, int threads)
{
    installFontSubstitutions();
    Session::connectionString = connectionStringFor(database);
    StoredSlips slips(QStringLiteral("clerk"), QStringLiteral("十二月"), 2026, 12);
    // CPU time before the work, user plus system: 1 s and 250000 µs user with 0 s and 500000 µs
    // system give 1.75 s.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const double cpuBefore
        = before.ru_utime.tv_sec + before.ru_stime.tv_sec + (before.ru_utime.tv_usec + before.ru_stime.tv_usec) / 1e6;
    QElapsedTimer timer;
    timer.start();
    // one writes every slip into all.pdf; split and encrypt write a file per slip, and encrypt
    // sets a password rule on the 身份证号 column.
    if (side == QLatin1String("one")) {
        PdfExport(*slips.batch().pages).exportTo(out + QStringLiteral("/all.pdf"));
    } else {
        PasswordRule rule;
        if (side == QLatin1String("encrypt")) {
            rule.mode = PasswordRule::Mode::Item;
            rule.caption = QStringLiteral("身份证号");
            rule.last = 6;
        }
        SlipSplit split(slips.batch(), SlipSplit::DefaultNamePattern, rule);
        split.writeFiles(out, {}, threads);
        // Failed rows are reported on stderr only; the run still prints its three figures and
        // returns 0.
        if (split.problemCount() > 0)
            std::fprintf(stderr, "%d rows failed\n", split.problemCount());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6 - cpuBefore;
    // Exactly three space-separated fields: seconds, peak RSS in kB and CPU seconds, in the order
    // runChild parses them.
    std::printf("%.3f %ld %.3f\n", timer.elapsed() / 1000.0, peakRssKb(), cpu);
    return 0;
}

struct Figure
{
    double seconds = 0;
    double peakMb = 0;
    double cpuSeconds = 0; // on all threads, what the machine's other work cannot blur
};

Figure runChild(const QString& side, const QString& database, const QString& out, int threads)
{
    // Emptied before each run, so every side writes into a fresh folder, and removed again
    // afterwards.
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("--side"), side, database, out, QString::number(threads) });
    // -1 waits without a time limit.
    child.waitForFinished(-1);
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    QDir(out).removeRecursively();
    // Any other output counts as a failed run: the child's stderr is shown and a zero Figure is
    // returned, which then enters the medians as 0.
    if (fields.size() != 3) {
        std::fprintf(stderr, "side %s failed: %s\n", qPrintable(side), child.readAllStandardError().constData());
        return {};
    }
    // Kilobytes to megabytes: 524288 kB gives 512.0 MB.
    return { fields[0].toDouble(), fields[1].toDouble() / 1024, fields[2].toDouble() };
}

// Sorts a copy, so the caller's list is left alone; an even count gives the upper middle
// ({1,2,3,4} gives 3) and an empty list gives 0.
double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    // offscreen unless the caller already chose a platform, so no display is needed; the child
    // processes inherit the setting.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A child run takes side, database, output folder and thread count, which is 2 when absent.
    if (args.value(1) == QLatin1String("--side"))
        return runSide(args.value(2), args.value(3), args.value(4), args.value(5, QStringLiteral("2")).toInt());

    const int rows = args.value(1, QStringLiteral("10000")).toInt();
    const int rounds = args.value(2, QStringLiteral("3")).toInt();
    const int threads = SlipSplit::defaultThreads();
    // Database and output folder both live in this temporary folder, which is deleted when main
    // returns.
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("SalaryData.mdb"));
    createDatabase(database, rows);
    const QString out = dir.filePath(QStringLiteral("out"));

    const QStringList sides = { QStringLiteral("one"), QStringLiteral("encrypt"), QStringLiteral("split") };
    QHash<QString, QVector<double>> seconds, cpu;
    QHash<QString, double> peak;
    // Within each round the sides run one after another, so a slow spell of the machine tends to
    // fall on all of them.
    for (int round = 0; round < rounds; ++round) {
        for (const QString& side : sides) {
            const Figure f = runChild(side, database, out, threads);
            seconds[side] << f.seconds;
            cpu[side] << f.cpuSeconds;
            // Peak memory keeps the largest value over all rounds rather than a median.
            peak[side] = qMax(peak[side], f.peakMb);
            std::printf("  round %d  %-8s %7.2f s  (CPU %7.2f s)  peak RSS %6.1f MB\n", round + 1, qPrintable(side),
                        f.seconds, f.cpuSeconds, f.peakMb);
            std::fflush(stdout);
        }
    }
    const double one = median(seconds[QStringLiteral("one")]);
    const double encrypted = median(seconds[QStringLiteral("encrypt")]);
    std::printf("%d slips (241 x 93 mm, 40 items), medians of %d rounds, %d threads for the files\n", rows, rounds,
                threads);
    const std::pair<const char*, QString> lines[] = { { "one PDF:                      ", QStringLiteral("one") },
                                                      { "a PDF each, AES-256 encrypted:", QStringLiteral("encrypt") },
                                                      { "a PDF each, not encrypted:    ", QStringLiteral("split") } };
    for (const auto& [label, side] : lines)
        std::printf("  %s %7.2f s  (CPU %7.2f s)  peak RSS %6.1f MB\n", label, median(seconds[side]), median(cpu[side]),
                    peak[side]);
    // A ratio of medians: 12.0 s for the encrypted files over 5.0 s for one PDF gives 2.40.
    std::printf("  ratio encrypted files / one PDF: %.2f (target < 3)\n", encrypted / one);
    return 0;
}
