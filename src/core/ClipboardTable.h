#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QVector>

class QMimeData;

// A block of cells as spreadsheets put it on the clipboard: tabs between cells, a line break between
// rows, cells holding a tab, a line break or a quote enclosed in quotes with inner quotes doubled.
// Spreadsheets do not quote every such cell, so a quote opens a quoted cell only when its closing
// quote stands right before a tab, a line break or the end; any other cell is taken as it stands.

// LibreOffice Calc's own copy of a block, offered beside its plain text: UTF-16, a line feed after
// each row (none after a single cell), and only cells holding a tab or a line break quoted. Its plain
// text turns those tabs and line breaks into spaces, except for a single cell, which goes out bare.
inline constexpr char LibreOfficeTableMimeType[] = "application/x-libreoffice-tsvc";

// Reads a block row by row, so that no table of all its cells is ever built. The text is taken a slice
// at a time; what has been read is handed back as the reading goes, when the reader holds the only copy.
class ClipboardTableReader
{
public:
    static constexpr qsizetype DefaultSlice = 64 * 1024; // characters

    // The rows a paste of `data` brings: LibreOffice's format when offered, else the plain text; control
    // characters other than tabs and line breaks dropped, rows whose cells are all empty left out.
    explicit ClipboardTableReader(const QMimeData& data, qsizetype slice = DefaultSlice);
    // Plain text by the spreadsheet rules, taken as it is: every row, blank ones too.
    explicit ClipboardTableReader(const QString& text, qsizetype slice = DefaultSlice);

    // The next row; false after the last.
    bool next(QStringList& row);
    // How much of the text has been read, in thousandths.
    int permille() const;

private:
    enum class Rules
    {
        Raw,
        Plain,
        LibreOffice, // only a cell holding a tab or a line break is quoted
    };
    enum class Step
    {
        Row,
        NeedMore,
        End
    };
    enum class Quote
    {
        Cell,
        Literal,
        NeedMore
    };
    bool sourceDone() const;
    void take(qsizetype characters);
    void handBackTaken();
    Step parseRow(QStringList& row);
    Quote readQuoted(qsizetype& i, QString& cell) const;

    Rules m_rules;
    qsizetype m_slice;
    QString m_text; // the plain text, or
    QByteArray m_bytes; // LibreOffice's UTF-16
    QStringDecoder m_decoder;
    qsizetype m_sourcePos = 0; // taken from what is left of the source, in its own units
    qint64 m_sourceTaken = 0; // taken from the whole source
    qint64 m_sourceSize = 0;
    QString m_buffer; // taken and not yet read past m_pos
    qsizetype m_pos = 0;
};

// Splits clipboard text into rows of cells. One trailing line break ends the last row rather than
// starting an empty one; CRLF, LF and a lone CR all break lines outside quotes.
QVector<QStringList> parseClipboardTable(const QString& text);

// All the rows ClipboardTableReader gives for `data`.
QVector<QStringList> readClipboardTable(const QMimeData& data);

// The inverse: quotes the cells that need it; a single cell goes out bare, several rows each end
// with CRLF as spreadsheets write them.
QString formatClipboardTable(const QVector<QStringList>& rows);
