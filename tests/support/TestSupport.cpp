/*
 * Sets up the databases the tests run against and the helpers they share. A TempDatabase picks its
 * engine from the environment. On the file engine it creates the schema in its temporary folder.
 * On the PostgreSQL test server a ServerDatabase first creates a fresh database through a
 * short-lived superuser connection, and SQLite-style helper functions are then added to it. While
 * a TempDatabase lives, Session::connectionString points at it; the sign-in helpers fill
 * Session::user directly.
 */
#include "TestSupport.h"

#include "core/Errors.h"
#include "core/Session.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

bool testingOnServer()
{
    return qEnvironmentVariable("PAYSLIP_TEST_ENGINE") == QLatin1String("postgresql");
}

QString testServerUrl()
{
    const QString file = qEnvironmentVariable("PAYSLIP_TEST_PG_URL_FILE");
    QFile url(file);
    // An unset variable or an unreadable file ends the whole test process through qFatal, not just
    // one test.
    if (file.isEmpty() || !url.open(QIODevice::ReadOnly))
        qFatal("The PostgreSQL test server is not running: no URL in '%s' (CTest starts it with "
               "scripts/pg-test-cluster.sh start build/pgtest; see that script's output).",
               qPrintable(file));
    return QString::fromUtf8(url.readAll()).trimmed();
}

namespace {
// Runs one statement as the test server's superuser, outside any transaction.
void onTestServer(const QString& sql)
{
    static int serial = 0;
    const QString name = QStringLiteral("test-admin-%1").arg(++serial);
    QString failure;
    {
        Connection::open(testServerUrl(), name);
        QSqlDatabase db = QSqlDatabase::database(name, false);
        QSqlQuery q(db);
        if (!q.exec(sql))
            failure = q.lastError().text();
    }
    Connection::close(name);
    if (!failure.isEmpty())
        qFatal("test server: %s: %s", qPrintable(sql), qPrintable(failure));
}
} // namespace

ServerDatabase::ServerDatabase()
{
    static int serial = 0;
    // The process id keeps names apart between test processes sharing the server, and the counter
    // keeps them apart within one process: process 4321's second database is t4321_2.
    m_name = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    // Sent through onTestServer because CREATE DATABASE cannot run inside a transaction.
    onTestServer(QStringLiteral("CREATE DATABASE %1").arg(m_name));
    QUrl url(testServerUrl());
    // Only the path changes, so the superuser URL's host, port and credentials carry over.
    url.setPath(QLatin1Char('/') + m_name);
    m_url = url.toString();
}

ServerDatabase::~ServerDatabase()
{
    // FORCE drops the database even while sessions are still connected to it.
    onTestServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}

TempDatabase::TempDatabase()
{
    if (testingOnServer())
        m_server = std::make_unique<ServerDatabase>();
    Schema::createDatabase(path());
    // The destructor clears this again; the database itself goes with m_server and m_dir.
    Session::connectionString = connectionString();
    // The tests read lists back with the file engine's group_concat.
    if (onServer()) {
        // A one-argument group_concat that skips nulls and joins with commas: 'a', null, 'b' give
        // "a,b".
        exec("CREATE FUNCTION group_concat_step(acc text, v anyelement) RETURNS text LANGUAGE sql AS "
             "$$select case when v is null then acc when acc is null then v::text else acc || ',' || v::text end$$");
        exec("CREATE AGGREGATE group_concat(anyelement) (SFUNC = group_concat_step, STYPE = text)");
        exec("CREATE FUNCTION group_concat_step(acc text, v text, sep text) RETURNS text LANGUAGE sql AS "
             "$$select case when v is null then acc when acc is null then v else acc || sep || v end$$");
        exec("CREATE AGGREGATE group_concat(text, text) (SFUNC = group_concat_step, STYPE = text)");
        // Maps PostgreSQL types onto the names the file engine's typeof returns: integer kinds to
        // integer, double precision to real, null to null, and anything else to text.
        exec("CREATE FUNCTION typeof(v anyelement) RETURNS text LANGUAGE sql AS $$select case "
             "when v is null then 'null' when pg_typeof(v) in ('bigint'::regtype, 'integer'::regtype, "
             "'smallint'::regtype) then 'integer' when pg_typeof(v) = 'double precision'::regtype then 'real' "
             "else 'text' end$$");
    }
}

TempDatabase::~TempDatabase()
{
    Session::connectionString.clear();
}

QString TempDatabase::path() const
{
    // For the file engine this is the database file inside the folder, while connectionString() is
    // built from the folder alone.
    return onServer() ? m_server->url() : folder() + QLatin1String(DatabaseFileName);
}

QString TempDatabase::connectionString() const
{
    return onServer() ? m_server->url() : buildConnectionString(folder());
}

void TempDatabase::addUser(const QString& userId, const QString& name, const QString& employeeId,
                           const QString& password, bool enabled, const QString& computerName)
{
    Query q;
    q.setConnectionString(connectionString());
    q.setSQL("insert into UserInfo(UserID, MDPassword, IsEnabled, UserName, EmployeeID, ComputerName) "
             "values(:u, :p, :e, :n, :id, :c)");
    q.setParam("u", userId);
    q.setParam("p", digestPassword(password));
    q.setParam("e", enabled ? 1 : 0);
    q.setParam("n", name);
    q.setParam("id", employeeId);
    q.setParam("c", computerName);
    q.exec();
}

void TempDatabase::exec(const QString& sql) const
{
    Query q;
    q.setConnectionString(connectionString());
    q.setSQL(sql);
    q.exec();
}

void TempDatabase::refuseWrites(const QString& table, const QString& event, const QString& when,
                                const QString& message) const
{
    if (!onServer()) {
        // The arguments are pasted into the SQL as they are: ("UserInfo", "INSERT", "NEW.IsEnabled
        // = 0", "no") gives a trigger refuse_UserInfo that runs RAISE(ABORT, 'no') when
        // NEW.IsEnabled = 0.
        exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %2 ON %1 %3 BEGIN SELECT RAISE(ABORT, '%4'); END")
                 .arg(table, event, when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when, message));
        return;
    }
    // A row BEFORE trigger that returns null skips the row, and NEW is null for DELETE, so deletes
    // must return OLD to go ahead when the condition is false.
    const QString row = event.compare(QLatin1String("DELETE"), Qt::CaseInsensitive) == 0 ? "OLD" : "NEW";
    exec(QStringLiteral("CREATE FUNCTION refuse_%1() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$BEGIN IF %2 THEN RAISE EXCEPTION '%3'; END IF; RETURN %4; END$$")
             .arg(table, when.isEmpty() ? QStringLiteral("true") : when, message, row));
    // The trigger and function names come from the table, so each table holds one refusal at a
    // time.
    exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_%1()")
             .arg(table, event));
}

void TempDatabase::dropRefusal(const QString& table) const
{
    // PostgreSQL names triggers per table and needs ON; the file engine takes only the name.
    exec(onServer() ? QStringLiteral("DROP TRIGGER refuse_%1 ON %1").arg(table)
                    : QStringLiteral("DROP TRIGGER refuse_%1").arg(table));
}

QVariant TempDatabase::scalar(const QString& sql) const
{
    Query q;
    q.setConnectionString(connectionString());
    q.setSQL(sql);
    q.open();
    return q.recordCount() ? q.value(0, 0) : QVariant();
}

int TempDatabase::count(const QString& table, const QString& where) const
{
    // count("UserInfo", "IsEnabled = 1") runs select count(*) from UserInfo where IsEnabled = 1;
    // an empty result reads as 0.
    return scalar(
               QStringLiteral("select count(*) from %1%2").arg(table, where.isEmpty() ? QString() : " where " + where))
        .toInt();
}

void resetSignIn()
{
    Session::user = SignInContext();
}

void signInAs(const QString& userId, const QString& employeeId, const QString& password)
{
    Session::user = SignInContext();
    Session::user.userId = userId;
    Session::user.employeeId = employeeId;
    Session::user.passwordDigest = digestPassword(password);
}

QString errorTextOf(const std::function<void()>& f)
{
    // Only AppError is caught, and any other exception reaches the caller.
    try {
        f();
    } catch (const AppError& e) {
        return e.text();
    }
    return {};
}

Run admin(const QStringList& args, const QByteArray& input)
{
    QProcess p;
    p.start(qEnvironmentVariable("PAYSLIP_ADMIN"), args);
    // Standard input is written whole and then closed, so a program reading it sees its end.
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()) };
}
