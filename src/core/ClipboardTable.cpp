#include "core/ClipboardTable.h"

#include <QMimeData>
#include <QStringDecoder>
#include <algorithm>

namespace {

enum class Quoting
{
    Spreadsheet, // any cell may be quoted
    BreaksOnly, // only a cell holding a tab or a line break is: LibreOffice's own format
};

bool isLineBreak(QChar c)
{
    return c == '\n' || c == '\r';
}

bool endsCell(const QString& text, int i)
{
    return i >= text.size() || text[i] == '\t' || isLineBreak(text[i]);
}

// Reads a quoted cell starting at text[i] == '"'. Returns false when the quote opens no cell, so the
// caller takes the cell literally: its closing quote must stand right before a tab, a line break or
// the end, or a cell that merely starts with a quote (`"先进个人"奖`, an unclosed `"待核实`) would
// swallow what follows it.
bool readQuoted(const QString& text, int& i, QString& cell, Quoting quoting)
{
    QString value;
    int j = i + 1;
    while (j < text.size()) {
        const int quote = int(text.indexOf('"', j));
        if (quote < 0)
            return false;
        value += QStringView(text).mid(j, quote - j);
        if (quote + 1 < text.size() && text[quote + 1] == '"') {
            value += '"';
            j = quote + 2;
            continue;
        }
        if (!endsCell(text, quote + 1))
            return false;
        if (quoting == Quoting::BreaksOnly && !value.contains('\t') && !value.contains('\n') && !value.contains('\r'))
            return false;
        cell = value;
        i = quote + 1;
        return true;
    }
    return false;
}

QVector<QStringList> parse(const QString& text, Quoting quoting)
{
    QVector<QStringList> rows;
    if (text.isEmpty())
        return rows;
    QStringList row;
    int i = 0;
    while (i <= text.size()) {
        QString cell;
        // After a quoted cell i stands on its separator or the end.
        if (!(i < text.size() && text[i] == '"' && readQuoted(text, i, cell, quoting))) {
            const int start = i;
            while (!endsCell(text, i))
                ++i;
            cell = text.mid(start, i - start);
        }
        row << cell;
        if (i >= text.size()) {
            rows << row;
            break;
        }
        if (text[i] == '\t') {
            ++i;
            continue;
        }
        // A line break (CRLF counts once); one at the very end starts no further row.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        ++i;
        rows << row;
        row.clear();
        if (i >= text.size())
            break;
    }
    return rows;
}

// NUL and the like come from other programs' buffers, never from what the clerk meant to paste.
QString withoutControlCharacters(QString text)
{
    const auto unwanted = [](QChar c) { return c.category() == QChar::Other_Control && c != '\t' && !isLineBreak(c); };
    text.erase(std::remove_if(text.begin(), text.end(), unwanted), text.end());
    return text;
}

bool isBlank(const QStringList& row)
{
    return std::all_of(row.begin(), row.end(), [](const QString& cell) { return cell.isEmpty(); });
}

} // namespace

QVector<QStringList> parseClipboardTable(const QString& text)
{
    return parse(text, Quoting::Spreadsheet);
}

QVector<QStringList> readClipboardTable(const QMimeData& data)
{
    QVector<QStringList> rows;
    const QByteArray exact = data.data(QLatin1String(LibreOfficeTableMimeType));
    if (!exact.isEmpty()) {
        // UTF-16 in the writer's byte order, no byte-order mark as Calc writes it (one is honoured).
        QStringDecoder decoder(QStringConverter::Utf16);
        rows = parse(withoutControlCharacters(decoder.decode(exact)), Quoting::BreaksOnly);
    } else {
        rows = parse(withoutControlCharacters(data.text()), Quoting::Spreadsheet);
    }
    rows.erase(std::remove_if(rows.begin(), rows.end(), isBlank), rows.end());
    return rows;
}

QString formatClipboardTable(const QVector<QStringList>& rows)
{
    auto quoted = [](const QString& cell) {
        if (!cell.contains('\t') && !cell.contains('\n') && !cell.contains('\r') && !cell.contains('"'))
            return cell;
        QString q = cell;
        q.replace('"', QStringLiteral("\"\""));
        return '"' + q + '"';
    };
    if (rows.size() == 1 && rows[0].size() == 1)
        return quoted(rows[0][0]);
    QString out;
    for (const QStringList& row : rows) {
        QStringList cells;
        cells.reserve(row.size());
        for (const QString& c : row)
            cells << quoted(c);
        out += cells.join('\t');
        out += QLatin1String("\r\n");
    }
    return out;
}
