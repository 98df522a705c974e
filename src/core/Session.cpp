/*
 * Holds the signed-in user and the session's connection string, digests passwords as MD5 of their
 * GBK bytes, and builds and reads Jet connection strings; dataSourceOf reads back the quoting that
 * connectionStringFor writes.
 */
#include "core/Session.h"

#include "core/Gbk.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>

namespace Session {
SignInContext user;
QString connectionString;
} // namespace Session

QString digestPassword(const QString& text)
{
    // A password of "abc" gives the 32 hex digits of MD5 over its three GBK bytes, in upper case.
    return QString::fromLatin1(QCryptographicHash::hash(Gbk::encode(text), QCryptographicHash::Md5).toHex().toUpper());
}

bool passwordDigestible(const QString& password)
{
    return Gbk::canEncode(password);
}

QString programFolder()
{
    QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

QString buildConnectionString(const QString& exeFolder)
{
    return connectionStringFor(exeFolder + QLatin1String(DatabaseFileName));
}

QString connectionStringFor(const QString& databasePath)
{
    // A value with ";" or a leading quote is quoted, as connection strings quote values; any other path
    // stands bare, as it always has.
    QString path = databasePath;
    // D:\a;b\x.mdb goes out as "D:\a;b\x.mdb" inside double quotes, with any double quote within
    // the path doubled.
    if (path.contains(QLatin1Char(';')) || path.startsWith(QLatin1Char('"')) || path.startsWith(QLatin1Char('\''))) {
        path.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        path = QLatin1Char('"') + path + QLatin1Char('"');
    }
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path
        + QStringLiteral(";Persist Security Info=False;");
}

QString dataSourceOf(const QString& connectionString)
{
    const QString key = QStringLiteral("Data Source=");
    const int start = connectionString.indexOf(key, 0, Qt::CaseInsensitive);
    if (start < 0)
        return {};
    int from = start + key.size();
    // A value opening with a double or single quote is read up to the same quote; an unclosed one
    // runs to the end of the string.
    const QChar quote = from < connectionString.size() ? connectionString[from] : QChar();
    if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
        // A quoted value runs to its closing quote; a doubled quote stands for one.
        QString value;
        for (int i = from + 1; i < connectionString.size(); ++i) {
            if (connectionString[i] != quote) {
                value += connectionString[i];
            } else if (i + 1 < connectionString.size() && connectionString[i + 1] == quote) {
                value += quote;
                ++i;
            } else {
                return value;
            }
        }
        return value;
    }
    // A bare value ends at the next semicolon, or at the end of the string when none follows.
    const int end = connectionString.indexOf(';', from);
    return connectionString.mid(from, end < 0 ? -1 : end - from);
}
