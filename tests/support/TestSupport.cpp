#include "TestSupport.h"

#include "core/Errors.h"
#include "core/Session.h"
#include "db/Query.h"
#include "db/Schema.h"

TempDatabase::TempDatabase()
{
    Schema::createDatabase(path());
    Session::connectionString = connectionString();
}

TempDatabase::~TempDatabase()
{
    Session::connectionString.clear();
}

QString TempDatabase::path() const
{
    return folder() + QLatin1String(DatabaseFileName);
}

QString TempDatabase::connectionString() const
{
    return buildConnectionString(folder());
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
    try {
        f();
    } catch (const AppError& e) {
        return e.text();
    }
    return {};
}
