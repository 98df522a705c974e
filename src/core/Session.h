#pragma once

#include <QString>

// Sign-in context of the one signed-in user; every field is text, empty until a sign-in fills it.
struct SignInContext
{
    QString userId;
    QString userName;
    QString passwordDigest;
    QString employeeId;
    QString localIp;
    QString computerName;
};

namespace Session {
// Filled at sign-in, cleared when the program ends.
extern SignInContext user;
// Names the database every query of the session connects to.
extern QString connectionString;
} // namespace Session

// Upper-case hex MD5 of the text's GBK bytes.
QString digestPassword(const QString& text);
// A password must survive GBK whole: characters it cannot hold would all digest alike.
bool passwordDigestible(const QString& password);
inline const QString PasswordCharactersRefused
    = QStringLiteral("密码中含有无法识别的字符，请只使用常用汉字、字母、数字和符号。");

// The connection string for the database file beside the executable in exeFolder.
QString buildConnectionString(const QString& exeFolder);
// The connection string for a database file anywhere.
QString connectionStringFor(const QString& databasePath);
// The file named by "Data Source=" in a connection string, quoted or not.
QString dataSourceOf(const QString& connectionString);
// Folder of the running executable with its trailing separator.
QString programFolder();

inline const char* const DatabaseFileName = "SalaryData.mdb";
