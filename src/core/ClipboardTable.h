#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// A block of cells as spreadsheets put it on the clipboard: tabs between cells, a line break between
// rows, cells holding a tab, a line break or a quote enclosed in quotes with inner quotes doubled.
// Spreadsheets do not quote every such cell, so a quote opens a quoted cell only when its closing
// quote stands right before a tab, a line break or the end; any other cell is taken as it stands.

// Splits clipboard text into rows of cells. One trailing line break ends the last row rather than
// starting an empty one; CRLF, LF and a lone CR all break lines outside quotes.
QVector<QStringList> parseClipboardTable(const QString& text);

// The inverse: quotes the cells that need it; a single cell goes out bare, several rows each end
// with CRLF as spreadsheets write them.
QString formatClipboardTable(const QVector<QStringList>& rows);
