/*
 * Reads a CSV or text file as a single sheet, settling its encoding and separator once in the
 * constructor and parsing rows on each streamRows call. The constructor looks for a byte-order
 * mark; failing that, it decodes the file as UTF-8 to see whether it holds. It then guesses the
 * separator from up to ten logical lines of the first block. streamRows reopens the file past the
 * mark, decodes it block by block and runs a four-state parser, handing each row to the sink until
 * the sink returns false or the file ends.
 */
#include "io/CsvReader.h"

#include "core/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

constexpr qint64 Block = 1 << 16;

// Lines of `text` with quoted line breaks kept inside their line.
QStringList logicalLines(const QString& text, int limit)
{
    QStringList lines;
    QString line;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) {
            // Empty lines are dropped, so a CR LF pair counts as one break.
            if (!line.isEmpty())
                lines << line;
            line.clear();
            // Stops once `limit` lines are collected.
            if (lines.size() >= limit)
                break;
            continue;
        }
        line += c;
    }
    if (!line.isEmpty() && lines.size() < limit)
        lines << line;
    return lines;
}

int countOutsideQuotes(const QString& line, QChar separator)
{
    int n = 0;
    bool quoted = false;
    for (const QChar c : line) {
        // A doubled quote inside a quoted cell toggles twice, leaving the state unchanged.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == separator)
            ++n;
    }
    return n;
}

} // namespace

CsvReader::CsvReader(const QString& path)
    : SheetReader(path)
    , m_path(path)
    , m_sheetName(QFileInfo(path).completeBaseName())
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法打开文件“%1”：%2").arg(fileName(), file.errorString()));
    // peek leaves the read position at the start, so the UTF-8 scan still reads from byte 0.
    const QByteArray head = file.peek(4);
    if (head.startsWith("\xEF\xBB\xBF")) {
        m_encoding = QStringLiteral("UTF-8");
        m_bomSize = 3;
    } else if (head.startsWith("\xFF\xFE")) {
        m_encoding = QStringLiteral("UTF-16LE");
        m_bomSize = 2;
    } else if (head.startsWith("\xFE\xFF")) {
        m_encoding = QStringLiteral("UTF-16BE");
        m_bomSize = 2;
    } else {
        // Text that is valid UTF-8 throughout is UTF-8; anything else is taken as GBK.
        QStringDecoder utf8(QStringDecoder::Utf8);
        // Decodes the whole file, block by block, and stops at the first invalid sequence; the
        // decoded text is discarded.
        while (!file.atEnd() && !utf8.hasError())
            QString(utf8.decode(file.read(Block))); // decode() is lazy until made a string
        m_encoding = utf8.hasError() ? QStringLiteral("GBK") : QStringLiteral("UTF-8");
    }
    // Moves back to the start of the text, past the mark when there is one, after the scan has
    // moved to the end.
    file.seek(m_bomSize);
    QStringDecoder decoder(m_encoding.toLatin1().constData());
    // An encoding name this Qt build cannot decode raises AppError.
    if (!decoder.isValid())
        throw AppError(QStringLiteral("无法按 %1 编码读取“%2”").arg(m_encoding, fileName()));
    // Only the first block feeds the separator guess.
    m_separator = detectSeparator(logicalLines(decoder.decode(file.read(Block)), 10));
}

QChar CsvReader::detectSeparator(const QStringList& lines)
{
    // A candidate wins when its least count over all lines beats the best so far, and ties on that
    // least count go to the higher total. A candidate missing from any line has a least count of 0
    // and never wins, so comma stays the default. For example, "a,b;c" and "d,e;f,g" give comma
    // least 1 and total 3 against semicolon least 1 and total 2, so comma wins.
    QChar best = QLatin1Char(',');
    int bestMin = 0;
    int bestTotal = 0;
    for (const QChar candidate : { QLatin1Char(','), QLatin1Char('\t'), QLatin1Char(';') }) {
        int least = -1;
        int total = 0;
        for (const QString& line : lines) {
            const int n = countOutsideQuotes(line, candidate);
            least = least < 0 ? n : qMin(least, n);
            total += n;
        }
        if (least > bestMin || (least > 0 && least == bestMin && total > bestTotal)) {
            best = candidate;
            bestMin = least;
            bestTotal = total;
        }
    }
    return best;
}

void CsvReader::streamRows(int sheet, const RowSink& sink)
{
    if (sheet != 0)
        throw AppError(QStringLiteral("CSV 文件只有一个工作表"));
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法打开文件“%1”：%2").arg(fileName(), file.errorString()));
    file.seek(m_bomSize);
    // A size of at least 1 keeps the progress division finite for an empty file.
    const double size = double(qMax<qint64>(1, file.size()));
    QStringDecoder decoder(m_encoding.toLatin1().constData());
    m_progress = 0;

    enum State
    {
        CellStart,
        Plain,
        Quoted,
        QuoteInQuoted, // a quote inside a quoted cell: doubled, or the closing one
    };
    State state = CellStart;
    QStringList cells;
    QString cell;
    int rowNumber = 0;
    bool pendingCr = false; // a CR ended the last row; a LF right after it belongs to it
    bool rowStarted = false;
    const auto endRow = [&]() {
        cells << cell;
        cell.clear();
        ++rowNumber;
        // An empty line reaches the sink as an empty list, yet still takes a row number.
        const bool blank = cells.size() == 1 && cells[0].isEmpty();
        const bool go = sink(rowNumber, blank ? QStringList() : cells);
        cells.clear();
        state = CellStart;
        rowStarted = false;
        return go;
    };
    while (!file.atEnd()) {
        // The decoder keeps state between blocks, so a character split across two reads still
        // decodes; pendingCr likewise joins a CR and an LF split by a block boundary.
        const QString text = decoder.decode(file.read(Block));
        m_progress = qMin(1.0, double(file.pos()) / size);
        for (const QChar c : text) {
            if (pendingCr) {
                pendingCr = false;
                if (c == QLatin1Char('\n'))
                    continue;
            }
            if (state == QuoteInQuoted) {
                if (c == QLatin1Char('"')) {
                    cell += c;
                    state = Quoted;
                    continue;
                }
                state = Plain; // the closing quote; anything after it up to the separator is kept
            }
            if (state == Quoted) {
                if (c == QLatin1Char('"'))
                    state = QuoteInQuoted;
                else
                    cell += c;
                continue;
            }
            // Every character outside a quoted cell marks the row as started, a lone separator
            // included.
            rowStarted = true;
            if (c == m_separator) {
                cells << cell;
                cell.clear();
                state = CellStart;
            } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                pendingCr = c == QLatin1Char('\r');
                if (!endRow())
                    return;
            } else if (c == QLatin1Char('"') && state == CellStart) {
                state = Quoted;
            } else {
                cell += c;
                state = Plain;
            }
        }
    }
    // Invalid bytes are reported as damage for every encoding but GBK.
    if (decoder.hasError() && m_encoding != QLatin1String("GBK"))
        throw AppError(damagedMessage().arg(fileName(), QStringLiteral("有无法识别的字符")));
    // A last row without a closing line break is still sent, and the sink's answer is not needed
    // there; after a final break nothing is left to send.
    if (rowStarted || state != CellStart || !cell.isEmpty() || !cells.isEmpty())
        endRow();
    m_progress = 1;
}
