#include "db/DatabaseFile.h"

#include <QFileInfo>

namespace {
// SQLite's primary result codes (the low byte of an extended code).
enum EngineCode
{
    Busy = 5,
    Locked = 6,
    ReadOnly = 8,
    IoError = 10,
    Corrupt = 11,
    Full = 13,
    CantOpen = 14,
    NotADatabase = 26,
};
} // namespace

namespace DatabaseFile {

QString problem(const QString& path)
{
    // Looked at without opening the file: closing any handle on it would drop the engine's locks held
    // by this process's open connections, and another program could then delete the -wal and -shm files.
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("找不到数据库文件“%1”。").arg(path);
    if (!info.isFile())
        return QStringLiteral("“%1”不是一个文件。").arg(path);
    if (info.size() == 0)
        return QStringLiteral("数据库文件“%1”是空的。").arg(path);
    return QString();
}

QString notADatabase(const QString& path)
{
    return QStringLiteral("“%1”不是本程序的数据库文件。").arg(path);
}

bool isForeignFileError(const QSqlError& error)
{
    const int code = error.nativeErrorCode().toInt() & 0xFF;
    return code == NotADatabase;
}

bool writableInPlace(const QString& path)
{
    const QFileInfo info(path);
    return info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
}

QString describe(const QSqlError& error)
{
    const QString engineText = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const int code = error.nativeErrorCode().toInt() & 0xFF;
    QString sentence;
    if (code == Busy || code == Locked)
        sentence = QStringLiteral("数据库正被其他程序使用，请稍后再试。");
    else if (code == ReadOnly)
        sentence = QStringLiteral("数据库文件或其所在文件夹是只读的，数据未保存。");
    else if (code == Full)
        sentence = QStringLiteral("磁盘空间不足，数据未保存。");
    else if (code == NotADatabase || code == Corrupt)
        sentence = QStringLiteral("数据库文件已损坏，或不是本程序的数据库。");
    else if (code == IoError)
        sentence = QStringLiteral("读写数据库文件时出错，数据可能未保存。");
    else if (code == CantOpen)
        sentence = QStringLiteral("无法打开数据库文件。");
    else if (engineText.startsWith(QLatin1String("no such table")))
        sentence = QStringLiteral("数据库中缺少数据表，文件可能不是本程序的数据库。");
    return sentence.isEmpty() ? engineText : sentence + QLatin1Char('\n') + engineText;
}

} // namespace DatabaseFile
