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
    return QString::fromLatin1(QCryptographicHash::hash(Gbk::encode(text), QCryptographicHash::Md5).toHex().toUpper());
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
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + exeFolder + QLatin1String(DatabaseFileName)
        + QStringLiteral(";Persist Security Info=False;");
}

QString dataSourceOf(const QString& connectionString)
{
    const QString key = QStringLiteral("Data Source=");
    const int start = connectionString.indexOf(key, 0, Qt::CaseInsensitive);
    if (start < 0)
        return {};
    const int from = start + key.size();
    const int end = connectionString.indexOf(';', from);
    return connectionString.mid(from, end < 0 ? -1 : end - from);
}
