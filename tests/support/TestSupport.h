#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>

// A fresh salary database in a temporary folder; Session::connectionString points at it while it lives.
class TempDatabase
{
public:
    TempDatabase();
    ~TempDatabase();

    QString folder() const { return m_dir.path() + '/'; }
    QString path() const;
    QString connectionString() const;

    void addUser(const QString& userId, const QString& name, const QString& employeeId, const QString& password,
                 bool enabled = true, const QString& computerName = QString());
    void exec(const QString& sql) const;
    QVariant scalar(const QString& sql) const;
    int count(const QString& table, const QString& where = QString()) const;

private:
    QTemporaryDir m_dir;
};

// Clears the sign-in context between tests.
void resetSignIn();
// Signs in a user by filling Session::user directly.
void signInAs(const QString& userId, const QString& employeeId, const QString& password);

// The text of the AppError that f raises; empty when it raises none.
QString errorTextOf(const std::function<void()>& f);
