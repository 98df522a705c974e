/*
 * Picks a reader from the file's first bytes, not its suffix. A password-protected binary
 * workbook, or a workbook suffix on content it does not recognise, becomes an AppError; anything
 * else is read as CSV. readRows wraps each concrete reader's streamRows: it drops empty trailing
 * cells, counts only rows that still hold a cell, and throws once that count passes MaxDataRows,
 * so the limit is enforced while streaming.
 */
#include "io/SheetReader.h"

#include "core/Errors.h"
#include "io/CsvReader.h"
#include "io/XlsReader.h"
#include "io/XlsxReader.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool isWorkbookName(const QString& path)
{
    // The suffix is lowercased first, so "Data.XLSX" matches too.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls") || suffix == QLatin1String("xlsm")
        || suffix == QLatin1String("et");
}

// Excel and WPS keep a workbook with an opening password in a compound file around a stream of this
// name, whatever the extension says.
bool holdsEncryptedPackage(QFile& file)
{
    const QByteArray name = QByteArray::fromRawData("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    file.seek(0);
    QByteArray tail;
    while (!file.atEnd()) {
        // tail carries the last name.size() bytes of the previous block, so a name split across
        // two 1 MiB reads still matches.
        const QByteArray block = tail + file.read(1 << 20);
        if (block.contains(name))
            return true;
        tail = block.right(name.size());
    }
    return false;
}

} // namespace

SheetReader::SheetReader(const QString& path)
    : m_fileName(QFileInfo(path).fileName())
{
}

SheetReader::~SheetReader() = default;

QString SheetReader::damagedMessage()
{
    return QStringLiteral("“%1”已损坏或不完整，无法读取（%2）。请在 Excel 或 WPS 中打开并另存后再导入。");
}

QString SheetReader::tooManyRowsMessage()
{
    return QStringLiteral("工作表“%1”有数据的行超过 %2 行，超出一次导入的上限，未导入。请把它分成几个文件再导入。");
}

std::unique_ptr<SheetReader> SheetReader::open(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    // isFile makes a folder fail here too; the file's error text is shown only when the path
    // exists.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法打开文件“%1”：%2")
                           .arg(name, QFileInfo::exists(path) ? file.errorString() : QStringLiteral("文件不存在")));
    const QByteArray magic = file.peek(8);
    if (magic.startsWith("PK\x03\x04"))
        return std::make_unique<XlsxReader>(path);
    if (magic == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        if (holdsEncryptedPackage(file))
            throw AppError(XlsReader::passwordMessage().arg(name));
        return std::make_unique<XlsReader>(path);
    }
    // Content matching neither signature is refused under a workbook suffix rather than parsed as
    // text.
    if (isWorkbookName(path))
        throw AppError(QStringLiteral("“%1”不是 Excel 或 WPS 工作簿，无法读取。").arg(name));
    return std::make_unique<CsvReader>(path);
}

void SheetReader::readRows(int sheet, const RowSink& sink)
{
    int dataRows = 0;
    streamRows(sheet, [&](int rowNumber, const QStringList& cells) {
        int filled = int(cells.size());
        // Example: cells ["a", "", ""] leave filled at 1 and pass on as ["a"]; ["", ""] leave 0,
        // are not counted toward the limit, and pass on as an empty list.
        while (filled > 0 && cells[filled - 1].isEmpty())
            --filled;
        if (filled > 0 && ++dataRows > MaxDataRows)
            throw AppError(tooManyRowsMessage().arg(sheetNames().value(sheet)).arg(MaxDataRows));
        return sink(rowNumber, filled == cells.size() ? cells : cells.mid(0, filled));
    });
}
