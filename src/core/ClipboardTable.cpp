#include "core/ClipboardTable.h"

#include <QMimeData>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace {

bool isLineBreak(QChar c)
{
    return c == '\n' || c == '\r';
}

// NUL and the like come from other programs' buffers, never from what the clerk meant to paste.
bool isUnwanted(QChar c)
{
    // The control characters (Cc) are exactly these two ranges.
    const char16_t u = c.unicode();
    return (u < 0x20 || (u >= 0x7f && u <= 0x9f)) && u != '\t' && u != '\n' && u != '\r';
}

bool isBlank(const QStringList& row)
{
    return std::all_of(row.begin(), row.end(), [](const QString& cell) { return cell.isEmpty(); });
}

// Gives back the first n units of a block the reader alone holds: the rest moves to the front and the
// block shrinks in place, so memory goes back as the paste goes on rather than at its end.
template <class Block> void dropFront(Block& block, qsizetype n)
{
    auto* data = block.data();
    std::memmove(data, data + n, (block.size() - n) * sizeof(*data));
    block.truncate(block.size() - n);
    block.squeeze();
}

} // namespace

ClipboardTableReader::ClipboardTableReader(const QMimeData& data, qsizetype slice)
    : m_slice(qMax<qsizetype>(slice, 1))
{
    m_bytes = data.data(QLatin1String(LibreOfficeTableMimeType));
    if (!m_bytes.isEmpty()) {
        // UTF-16 in the writer's byte order, no byte-order mark as Calc writes it (one is honoured).
        m_rules = Rules::LibreOffice;
        m_decoder = QStringDecoder(QStringConverter::Utf16);
        m_sourceSize = m_bytes.size() / 2;
    } else {
        m_bytes = QByteArray();
        m_rules = Rules::Plain;
        m_text = data.text();
        m_sourceSize = m_text.size();
    }
}

ClipboardTableReader::ClipboardTableReader(const QString& text, qsizetype slice)
    : m_rules(Rules::Raw)
    , m_slice(qMax<qsizetype>(slice, 1))
    , m_text(text)
    , m_sourceSize(text.size())
{
}

bool ClipboardTableReader::sourceDone() const
{
    return m_rules == Rules::LibreOffice ? m_sourcePos >= m_bytes.size() : m_sourcePos >= m_text.size();
}

int ClipboardTableReader::permille() const
{
    return m_sourceSize > 0 ? int(m_sourceTaken * 1000 / m_sourceSize) : 1000;
}

void ClipboardTableReader::take(qsizetype characters)
{
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype from = m_buffer.size();
    if (m_rules == Rules::LibreOffice) {
        const qsizetype bytes = qMin(2 * characters, m_bytes.size() - m_sourcePos);
        const QByteArrayView piece = QByteArrayView(m_bytes).sliced(m_sourcePos, bytes);
        m_buffer.resize(from + m_decoder.requiredSpace(bytes));
        QChar* end = m_decoder.appendToBuffer(m_buffer.data() + from, piece);
        m_buffer.truncate(end - m_buffer.constData());
        m_sourcePos += bytes;
        m_sourceTaken += bytes / 2;
    } else {
        const qsizetype n = qMin(characters, m_text.size() - m_sourcePos);
        m_buffer.append(QStringView(m_text).mid(m_sourcePos, n));
        m_sourcePos += n;
        m_sourceTaken += n;
    }
    if (m_rules != Rules::Raw) {
        const auto kept = std::remove_if(m_buffer.begin() + from, m_buffer.end(), isUnwanted);
        m_buffer.truncate(kept - m_buffer.begin());
    }
    handBackTaken();
}

void ClipboardTableReader::handBackTaken()
{
    // Half at a time: the moves add up to about the text once.
    constexpr qsizetype Least = 1 << 20;
    if (m_rules == Rules::LibreOffice) {
        if (sourceDone()) {
            m_bytes = QByteArray();
            m_sourcePos = 0;
        } else if (m_sourcePos >= Least && m_sourcePos >= m_bytes.size() / 2 && m_bytes.isDetached()) {
            dropFront(m_bytes, m_sourcePos);
            m_sourcePos = 0;
        }
    } else {
        if (sourceDone()) {
            m_text = QString();
            m_sourcePos = 0;
        } else if (m_sourcePos >= Least && m_sourcePos >= m_text.size() / 2 && m_text.isDetached()) {
            dropFront(m_text, m_sourcePos);
            m_sourcePos = 0;
        }
    }
}

bool ClipboardTableReader::next(QStringList& row)
{
    for (;;) {
        switch (parseRow(row)) {
        case Step::End:
            return false;
        case Step::NeedMore:
            // Twice what is waiting: a row longer than a slice is read again only a few times.
            take(qMax(m_slice, 2 * (m_buffer.size() - m_pos)));
            continue;
        case Step::Row:
            if (m_rules != Rules::Raw && isBlank(row))
                continue;
            return true;
        }
    }
}

// Reads a quoted cell starting at m_buffer[i] == '"'. Literal when the quote opens no cell, so the caller
// takes the cell as it stands: its closing quote must stand right before a tab, a line break or the
// end, or a cell that merely starts with a quote (`"先进个人"奖`, an unclosed `"待核实`) would swallow
// what follows it.
ClipboardTableReader::Quote ClipboardTableReader::readQuoted(qsizetype& i, QString& cell) const
{
    const QString& t = m_buffer;
    const qsizetype n = t.size();
    const bool final = sourceDone();
    QString value;
    qsizetype j = i + 1;
    for (;;) {
        const qsizetype quote = t.indexOf('"', j);
        if (quote < 0)
            return final ? Quote::Literal : Quote::NeedMore;
        // Whether the quote is doubled or ends the cell shows in the character after it.
        if (quote + 1 >= n && !final)
            return Quote::NeedMore;
        value += QStringView(t).mid(j, quote - j);
        if (quote + 1 < n && t[quote + 1] == '"') {
            value += '"';
            j = quote + 2;
            continue;
        }
        if (quote + 1 < n && t[quote + 1] != '\t' && !isLineBreak(t[quote + 1]))
            return Quote::Literal;
        if (m_rules == Rules::LibreOffice && !value.contains('\t') && !value.contains('\n') && !value.contains('\r'))
            return Quote::Literal;
        cell = value;
        i = quote + 1;
        return Quote::Cell;
    }
}

// One row from m_pos: NeedMore when it may run past what has been taken so far.
ClipboardTableReader::Step ClipboardTableReader::parseRow(QStringList& row)
{
    const QString& t = m_buffer;
    const qsizetype n = t.size();
    const bool final = sourceDone();
    qsizetype i = m_pos;
    // One line break at the very end starts no further row.
    if (i >= n)
        return final ? Step::End : Step::NeedMore;
    row.clear();
    for (;;) {
        QString cell;
        bool quoted = false;
        if (i < n && t[i] == '"') {
            switch (readQuoted(i, cell)) {
            case Quote::NeedMore:
                return Step::NeedMore;
            case Quote::Cell:
                quoted = true; // i stands on its separator or the end
                break;
            case Quote::Literal:
                break;
            }
        }
        if (!quoted) {
            const char16_t* p = reinterpret_cast<const char16_t*>(t.constData());
            const qsizetype start = i;
            // Tab, line feed and carriage return all lie at or below '\r'.
            while (i < n && (p[i] > u'\r' || (p[i] != u'\t' && p[i] != u'\n' && p[i] != u'\r')))
                ++i;
            if (i >= n && !final)
                return Step::NeedMore;
            cell = QString(t.constData() + start, i - start);
        }
        row << std::move(cell);
        if (i >= n)
            break;
        if (t[i] == '\t') {
            ++i;
            continue;
        }
        // A line break; CRLF counts once.
        if (t[i] == '\r') {
            if (i + 1 >= n && !final)
                return Step::NeedMore;
            if (i + 1 < n && t[i + 1] == '\n')
                ++i;
        }
        ++i;
        break;
    }
    m_pos = i;
    return Step::Row;
}

QVector<QStringList> parseClipboardTable(const QString& text)
{
    QVector<QStringList> rows;
    ClipboardTableReader reader(text);
    QStringList row;
    while (reader.next(row))
        rows << row;
    return rows;
}

QVector<QStringList> readClipboardTable(const QMimeData& data)
{
    QVector<QStringList> rows;
    ClipboardTableReader reader(data);
    QStringList row;
    while (reader.next(row))
        rows << row;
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
