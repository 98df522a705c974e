#pragma once

#include "io/HeaderMapping.h"

#include <QString>
#include <QStringList>
#include <functional>

class SheetReader;

// From a sheet to salary rows of an account set: the header row, the rows below it, a new set made
// from the header, and the whole import without a window (payslip-admin import).
namespace SalaryImport {

// The sheet named `sheet`, or numbered from 1; empty: the first. Throws when there is none such.
int sheetIndex(const SheetReader& reader, const QString& sheet);
// The number of the first row that holds something; throws when the sheet is empty.
int firstFilledRow(SheetReader& reader, int sheet);
// The cells of row `rowNumber` (empty when the sheet has no such row).
QStringList rowCells(SheetReader& reader, int sheet, int rowNumber);
// The first `count` rows of the sheet as the file has them, each with its number.
QVector<QPair<int, QStringList>> firstRows(SheetReader& reader, int sheet, int count);

// Refuses a new set as saving one refuses it: no name, a name some set already has, or captions that
// cannot be.
void checkNewSet(const QString& name, const QStringList& header);
// Stores a new set of the signed-in database whose captions are the header's; returns its id.
QString createSet(const QString& name, const QString& employeeId, const QStringList& header);
// Refuses a mapping that fills no caption of the set.
void checkMapping(const HeaderMapping& mapping, const QString& setName);

// Passes each row below the header as the values of mapping.matches, in their order; a row whose
// matched cells are all empty is skipped. `row` returns false to stop.
void forEachDataRow(SheetReader& reader, int sheet, int headerRow, const HeaderMapping& mapping,
                    const std::function<bool(const QStringList& values)>& row);

struct Request
{
    QString file;
    QString employeeId; // the owner of the set
    QString setName;
    QString sheet; // a name or a number from 1; empty: the first sheet
    int headerRow = 0; // 0: the first row that holds something
    bool createSet = false;
};

struct Result
{
    int rows = 0;
    QString setId;
    QStringList skippedColumns;
    QStringList emptyCaptions;
};

// Reads the file, maps its header to the set's captions (or makes the set from it) and appends the
// rows through SalaryRowWriter. Throws AppError; then nothing of this import stays stored.
Result importFile(const Request& request);

} // namespace SalaryImport
