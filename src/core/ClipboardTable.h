#pragma once

#include <QString>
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

// Splits clipboard text into rows of cells. One trailing line break ends the last row rather than
// starting an empty one; CRLF, LF and a lone CR all break lines outside quotes.
QVector<QStringList> parseClipboardTable(const QString& text);

// The rows a paste of `data` brings: LibreOffice's format when offered, else the plain text; control
// characters other than tabs and line breaks dropped, rows whose cells are all empty left out.
QVector<QStringList> readClipboardTable(const QMimeData& data);

// The inverse: quotes the cells that need it; a single cell goes out bare, several rows each end
// with CRLF as spreadsheets write them.
QString formatClipboardTable(const QVector<QStringList>& rows);
