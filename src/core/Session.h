#pragma once

#include <QString>

// Sign-in context of the one signed-in user; every field is text, empty until a sign-in fills it.
struct SignInContext
{
    QString UserID;
    QString UserName;
    QString MDPassword;
    QString EmployeeID;
    QString LocalIP;
    QString ComputerName;
};

extern SignInContext CurrentUser;
extern QString DBConnectionString;

// Upper-case hex MD5 of the text's GBK bytes.
QString DigestPassword(const QString& text);

// The connection string for the database file beside the executable in exeFolder.
QString BuildConnectionString(const QString& exeFolder);
// The file named by "Data Source=" in a connection string.
QString DataSourceOf(const QString& connectionString);
// Folder of the running executable with its trailing separator.
QString ExecutableFolder();

inline const char* const DatabaseFileName = "SalaryData.mdb";
