#include "core/ClipboardTable.h"

namespace {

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
bool readQuoted(const QString& text, int& i, QString& cell)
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
        cell = value;
        i = quote + 1;
        return true;
    }
    return false;
}

} // namespace

QVector<QStringList> parseClipboardTable(const QString& text)
{
    QVector<QStringList> rows;
    if (text.isEmpty())
        return rows;
    QStringList row;
    int i = 0;
    while (i <= text.size()) {
        QString cell;
        // After a quoted cell i stands on its separator or the end.
        if (!(i < text.size() && text[i] == '"' && readQuoted(text, i, cell))) {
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
