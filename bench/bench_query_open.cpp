// Opens the salary rows of one set and reports the time and memory the in-memory rows take.
#include "core/Session.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Statements.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Reads the resident size in kB from /proc/self/status. A line "VmRSS:   12345 kB" gives 12345.
// Returns 0 when the file or the line is missing.
long rssKb()
{
    QFile f("/proc/self/status");
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // With no argument, 100,000 rows. A non-numeric argument gives 0 rows.
    const int rows = argc > 1 ? atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString path = dir.path() + "/SalaryData.mdb";
    Schema::createDatabase(path);
    {
        // The fill uses its own named connection in one transaction. It is removed only after the
        // scope closes, once the QSqlDatabase copy using it is gone.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
        db.setDatabaseName(path);
        db.open();
        db.transaction();
        QStringList cols, marks;
        for (int i = 1; i <= 40; ++i) {
            cols << QString("item%1").arg(i);
            marks << "?";
        }
        QSqlQuery q(db);
        q.prepare(
            QString("insert into paystrip_main(%1, ZhangTaoID) values(%2, 1)").arg(cols.join(','), marks.join(',')));
        for (int r = 0; r < rows; ++r) {
            // Column 0 holds the name; the other 39 hold two-decimal amounts. For row 5, item
            // index 1, that is 5 + 0.01, giving "5.01".
            q.bindValue(0, QStringLiteral("张三%1").arg(r));
            for (int i = 1; i < 40; ++i)
                q.bindValue(i, QString::number(r % 9000 + i / 100.0, 'f', 2));
            q.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("fill");
    Session::connectionString = buildConnectionString(dir.path() + "/");

    // The figure is the growth in resident size across open(), divided by 1024 with integer
    // division. The loaded rows are included in it.
    const long before = rssKb();
    QElapsedTimer t;
    t.start();
    Query q;
    q.setConnectionString(Session::connectionString);
    q.setSQL(Sql::SelectSalaryRows);
    q.setParam("ZhangTaoID", "1");
    q.open();
    std::printf("open %d rows x 40 items: %lld ms, %ld MB held\n", q.recordCount(), t.elapsed(),
                (rssKb() - before) / 1024);
    return 0;
}
