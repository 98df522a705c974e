#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>

// Which engine the tests of this run use: the database file, or the PostgreSQL test server when CTest
// runs a test's "_pg" variant (PAYSLIP_TEST_ENGINE=postgresql, the server's URL in the file named by
// PAYSLIP_TEST_PG_URL_FILE).
bool testingOnServer();
// The test server's superuser URL; fails the test with the reason when the server is not there.
QString testServerUrl();

// An empty database on the test server (no tables), dropped with the object.
class ServerDatabase
{
public:
    ServerDatabase();
    ~ServerDatabase();
    QString url() const { return m_url; }
    QString name() const { return m_name; }

private:
    QString m_url;
    QString m_name;
};

// A fresh salary database, in a temporary folder or on the test server; Session::connectionString points
// at it while it lives.
class TempDatabase
{
public:
    TempDatabase();
    ~TempDatabase();

    // A temporary folder for the test's other files, on either engine.
    QString folder() const { return m_dir.path() + '/'; }
    // What payslip-admin takes as FILE: the file's path, or the server database's URL.
    QString path() const;
    QString connectionString() const;
    bool onServer() const { return m_server != nullptr; }

    void addUser(const QString& userId, const QString& name, const QString& employeeId, const QString& password,
                 bool enabled = true, const QString& computerName = QString());
    void exec(const QString& sql) const;
    // Makes the engine refuse a write with `message`: `event` INSERT, UPDATE or DELETE, `when` a condition
    // over NEW or OLD (empty: always). dropRefusal takes it away again.
    void refuseWrites(const QString& table, const QString& event, const QString& when, const QString& message) const;
    void dropRefusal(const QString& table) const;
    QVariant scalar(const QString& sql) const;
    int count(const QString& table, const QString& where = QString()) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ServerDatabase> m_server;
};

// Clears the sign-in context between tests.
void resetSignIn();
// Signs in a user by filling Session::user directly.
void signInAs(const QString& userId, const QString& employeeId, const QString& password);

// One run of payslip-admin (PAYSLIP_ADMIN, set by CTest): exit code and what it printed.
struct Run
{
    int code;
    QString out;
    QString err;
};
Run admin(const QStringList& args, const QByteArray& input = QByteArray());

// The text of the AppError that f raises; empty when it raises none.
QString errorTextOf(const std::function<void()>& f);
