/*
 * Tests the database file layer at its edges. A file that is not a database is refused and left
 * untouched. Common SQLite failures arrive as a Chinese sentence with the engine's text on a
 * second line. Connection strings survive folder names holding ";" and quotes, and new files and
 * their -wal and -shm companions get mode 0600. Another process's connection leaves the open
 * database's WAL alone, and Schema::check reports damage. Work goes through Query and connection
 * strings; a raw QSqlDatabase is used only to hold a lock.
 */
#include "TestSupport.h"

#include "core/Errors.h"
#include "core/Session.h"
#include "db/DatabaseFile.h"
#include "db/Query.h"
#include "db/Schema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {
// Keeps only the permission bits, for example 0600 for owner read and write. It returns -1 when
// stat fails, so a missing file matches no mode.
int modeOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// The marker matters for the zero-byte row: a deleted file would otherwise read as empty and still
// equal the written content.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Only sets the query up. The caller picks open() for a result set or exec() for a statement.
std::unique_ptr<Query> queryOn(const QString& connection, const QString& sql)
{
    auto q = std::make_unique<Query>();
    q->setConnectionString(connection);
    q->setSQL(sql);
    return q;
}
} // namespace

class TestDatabaseFile : public QObject
{
    Q_OBJECT
private slots:
    // A file that is not a database is refused before the engine can turn it into one.
    void emptyAndForeignFilesAreRefusedAndLeftAsTheyAre_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("zero bytes") << QByteArray() << QStringLiteral("是空的");
        QTest::newRow("text file") << QByteArray("Name,Pay\r\nZhang,100\r\n")
                                   << QStringLiteral("不是本程序的数据库文件");
        // The first bytes of the SQLite header, cut short. Having the header's start alone must
        // not pass the file as a database.
        QTest::newRow("short header") << QByteArray("SQLite format") << QStringLiteral("不是本程序的数据库文件");
    }
    void emptyAndForeignFilesAreRefusedAndLeftAsTheyAre()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // buildConnectionString takes a folder with a trailing slash and names DatabaseFileName
        // inside it, so the file goes exactly there.
        const QString path = dir.filePath(QLatin1String(DatabaseFileName));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        auto q = queryOn(buildConnectionString(dir.path() + '/'), "select * from UserInfo");
        const QString error = errorTextOf([&] { q->open(); });
        QVERIFY2(error.startsWith(QStringLiteral("文件已损坏，请重新安装！\n")), qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(contentOf(path), content);
        // One file only: refusing the file created no journal or -wal beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }

    // The common engine failures reach the clerk as a Chinese sentence with the engine's text beneath.
    void engineErrorsInChinese_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("locked") << "locked" << QStringLiteral("数据库正被其他程序使用，请稍后再试。");
        QTest::newRow("read-only") << "read-only" << QStringLiteral("数据库文件或其所在文件夹是只读的，数据未保存。");
        QTest::newRow("disk full") << "full" << QStringLiteral("磁盘空间不足，数据未保存。");
    }
    void engineErrorsInChinese()
    {
        QFETCH(QString, situation);
        QFETCH(QString, sentence);
        TempDatabase db;
        // With no busy wait, the locked case fails at once instead of retrying.
        auto q = queryOn(db.connectionString(), "PRAGMA busy_timeout=0");
        q->exec(); // also opens the connection, so the pragmas below hold for the insert
        std::unique_ptr<QSqlDatabase> other;
        std::unique_ptr<QSqlQuery> lock;
        if (situation == "locked") {
            // A separate connection holds BEGIN EXCLUSIVE, so any write from q is refused as
            // locked.
            other = std::make_unique<QSqlDatabase>(QSqlDatabase::addDatabase("QSQLITE", "holder"));
            other->setDatabaseName(db.path());
            QVERIFY(other->open());
            lock = std::make_unique<QSqlQuery>(*other);
            QVERIFY(lock->exec("BEGIN EXCLUSIVE"));
        } else if (situation == "read-only") {
            // query_only makes this connection refuse writes; the layer must report that with the
            // read-only sentence.
            q->setSQL("PRAGMA query_only=1");
            q->exec();
        } else {
            // The file cannot grow past its current pages, so inserting the 20000-character value
            // at 566 needs room it cannot get.
            q->setSQL("PRAGMA max_page_count=1");
            q->exec();
        }
        q->setSQL("insert into paystrip_main(item1, ZhangTaoID) values(:v, 1)");
        q->setParam("v", QString(20000, QLatin1Char('x')));
        // Exactly two lines are expected: the sentence, then the engine's non-empty text.
        const QStringList lines = errorTextOf([&] { q->exec(); }).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], sentence);
        QVERIFY(!lines[1].isEmpty());
        // Every user of the "holder" connection is released before removeDatabase, which Qt warns
        // about while the connection is still in use.
        if (lock) {
            lock->exec("ROLLBACK");
            lock.reset();
            other->close();
            other.reset();
            QSqlDatabase::removeDatabase("holder");
        }
    }

    // A program folder whose name holds ";" (or quotes) still names the database.
    void connectionStringsKeepAnyPath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("semicolon") << "sa;lary";
        QTest::newRow("quote and semicolon") << "it's \"ours\"; ok";
        QTest::newRow("plain") << "salary";
    }
    void connectionStringsKeepAnyPath()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        const QString exe = dir.filePath(folder) + '/';
        QVERIFY(QDir().mkpath(exe));
        Schema::createDatabase(exe + QLatin1String(DatabaseFileName));
        const QString connection = buildConnectionString(exe);
        // dataSourceOf parses the exact path back out, separators and quotes included.
        QCOMPARE(dataSourceOf(connection), exe + QLatin1String(DatabaseFileName));
        auto q = queryOn(connection, "select count(*) from UserInfo");
        q->open();
        QCOMPARE(q->value(0, 0).toInt(), 0);
        if (folder == "plain") // the form stored strings have always had
            QCOMPARE(connection,
                     QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1SalaryData.mdb;"
                                    "Persist Security Info=False;")
                         .arg(exe));
    }

    // A new database is the owner's alone, and so are the files the engine adds beside it.
    void newDatabasesArePrivateAndWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("new.mdb");
        Schema::createDatabase(path);
        QCOMPARE(modeOf(path), 0600);
        // Hidden files are listed too, so a stray journal or -wal left by creation would show up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ "new.mdb" });
        // Creating over an existing file throws instead of replacing it.
        QVERIFY_THROWS_EXCEPTION(AppError, Schema::createDatabase(path));

        auto q = queryOn(connectionStringFor(path), "insert into UserInfo(UserID) values('a')");
        q->exec();
        // The -wal file appears after a write, so both it and -shm must also be private.
        QVERIFY(QFile::exists(path + "-wal"));
        QCOMPARE(modeOf(path + "-wal"), 0600);
        QCOMPARE(modeOf(path + "-shm"), 0600);

        // A folder that is not there: nothing is left behind anywhere.
        QVERIFY_THROWS_EXCEPTION(AppError, Schema::createDatabase(dir.filePath("none/new.mdb")));
    }

    // Opening a further connection must not touch the file outside the engine: closing any handle on it
    // drops this process's locks, and a second program closing its connection then deletes the -wal file
    // under the first one's feet.
    void anotherProgramLeavesTheOpenDatabaseAlone()
    {
        // The admin program's path comes from PAYSLIP_ADMIN, which the message expects ctest to
        // set.
        QVERIFY2(!qEnvironmentVariableIsEmpty("PAYSLIP_ADMIN"), "run through ctest");
        TempDatabase db;
        auto first = queryOn(db.connectionString(), "insert into UserInfo(UserID) values('a')");
        first->exec();
        auto second = queryOn(db.connectionString(), "select count(*) from UserInfo");
        second->open();
        QVERIFY(QFile::exists(db.path() + "-wal"));
        QProcess admin;
        // A second process adds user b to the same file while both connections here stay open.
        admin.start(
            qEnvironmentVariable("PAYSLIP_ADMIN"),
            { "user", "add", db.path(), "--user", "b", "--name", "b", "--employee-id", "2", "--password", "p" });
        QVERIFY(admin.waitForFinished(60000));
        QCOMPARE(admin.exitCode(), 0);
        QVERIFY(QFile::exists(db.path() + "-wal"));
        first->exec();
        second->requery();
        // Three rows: the first 'a', the admin's b, and a second 'a' written after the admin
        // closed, which proves this process's WAL still works.
        QCOMPARE(second->value(0, 0).toInt(), 3);
    }

    void integrityCheck()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("check.mdb");
        Schema::createDatabase(path);
        {
            // 2000 rows spread the salary table over many pages. The TRUNCATE checkpoint then
            // moves them from the -wal into the main file, where the damage below lands.
            auto q = queryOn(connectionStringFor(path),
                             "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
                             "insert into paystrip_main(item1, item2, ZhangTaoID) select 'name' || i, i * 3, 1 from n");
            q->exec();
            q->setSQL("PRAGMA wal_checkpoint(TRUNCATE)");
            q->open();
        }
        QCOMPARE(Schema::check(path), QStringList());

        // Scribble over the middle of the file, where the salary rows' pages lie.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        // Above 64 KiB the middle third spans several 4096-byte steps. A 300 KiB file, for
        // example, gets about 25 overwrites of 64 bytes between 100 KiB and 200 KiB.
        QVERIFY(size > 64 * 1024);
        for (qint64 at = size / 3; at < size * 2 / 3; at += 4096) {
            f.seek(at);
            f.write(QByteArray(64, '\x5A'));
        }
        f.close();
        QVERIFY(!Schema::check(path).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDatabaseFile)
#include "tst_databasefile.moc"
