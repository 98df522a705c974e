#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// A workbook or CSV file opened for import: its sheets by name, and a sheet's rows as the texts its
// cells show, streamed row by row so that a large sheet never sits in memory whole.
class SheetReader
{
public:
    // rowNumber counts from 1 as the spreadsheet numbers rows; rows the file leaves out are not passed.
    // Return false to stop reading.
    using RowSink = std::function<bool(int rowNumber, const QStringList& cells)>;

    // More rows than one import takes: the clerk splits the file rather than waiting on a runaway sheet.
    static constexpr int MaxDataRows = 200000;

    virtual ~SheetReader();

    // Chooses the reader by the file's content (a zip package, a binary workbook, else text), so a
    // workbook saved under the wrong extension still opens. Throws AppError with a Chinese sentence.
    static std::unique_ptr<SheetReader> open(const QString& path);

    virtual QStringList sheetNames() const = 0;

    // Rows of sheet `sheet`, empty trailing cells dropped. Throws AppError on a damaged file or a sheet
    // with more than MaxDataRows rows that hold something.
    void readRows(int sheet, const RowSink& sink);

    // How far the current readRows has come through its sheet, from 0 to 1.
    virtual double progress() const = 0;

    QString fileName() const { return m_fileName; }

    static QString damagedMessage(); // %1: file name, %2: what is wrong
    static QString tooManyRowsMessage(); // %1: sheet, %2: the limit

protected:
    explicit SheetReader(const QString& path);
    virtual void streamRows(int sheet, const RowSink& sink) = 0;

private:
    QString m_fileName;
};
