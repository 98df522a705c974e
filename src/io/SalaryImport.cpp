/*
 * Imports a sheet's salary rows into an existing or a newly created account set. importFile()
 * picks the sheet and finds the header row, maps the header to the set's columns, then streams
 * each data row into SalaryRowWriter. Every check runs before a new set is created; on failure the
 * written rows are undone and a set made for this import is removed. The helpers read through
 * readRows callbacks, which return false to stop reading early.
 */
#include "io/SalaryImport.h"

#include "core/Errors.h"
#include "core/Session.h"
#include "db/SalaryRowWriter.h"
#include "io/SheetReader.h"

namespace SalaryImport {

int sheetIndex(const SheetReader& reader, const QString& sheet)
{
    const QStringList names = reader.sheetNames();
    // An empty name means the first sheet.
    if (sheet.isEmpty())
        return 0;
    // The name is tried before the number: with sheets "2" and "汇总", the request "2" gives index
    // 0, not 1.
    const int byName = int(names.indexOf(sheet));
    if (byName >= 0)
        return byName;
    bool ok = false;
    const int number = sheet.toInt(&ok);
    // Numbers count from 1, so "3" gives index 2.
    if (ok && number >= 1 && number <= names.size())
        return number - 1;
    throw AppError(QStringLiteral("“%1”里没有工作表“%2”（有：%3）")
                       .arg(reader.fileName(), sheet, names.join(QStringLiteral("、"))));
}

int firstFilledRow(SheetReader& reader, int sheet)
{
    int found = 0;
    reader.readRows(sheet, [&](int rowNumber, const QStringList& cells) {
        if (!cells.isEmpty())
            found = rowNumber;
        // Reading stops at the first row that has cells.
        return found == 0;
    });
    if (found == 0)
        throw AppError(QStringLiteral("工作表“%1”是空的，没有可导入的数据。").arg(reader.sheetNames().value(sheet)));
    return found;
}

QStringList rowCells(SheetReader& reader, int sheet, int rowNumber)
{
    QStringList found;
    reader.readRows(sheet, [&](int number, const QStringList& cells) {
        if (number == rowNumber)
            found = cells;
        // Reading stops once rowNumber is reached; a row that never appears leaves the list empty.
        return number < rowNumber;
    });
    return found;
}

QVector<QPair<int, QStringList>> firstRows(SheetReader& reader, int sheet, int count)
{
    QVector<QPair<int, QStringList>> rows;
    reader.readRows(sheet, [&](int number, const QStringList& cells) {
        rows.append({ number, cells });
        return rows.size() < count;
    });
    return rows;
}

void checkNewSet(const QString& name, const QStringList& header)
{
    if (name.isEmpty())
        throw AppError(QStringLiteral("请输入帐套名称！"));
    if (AccountSets::nameExists(name))
        throw AppError(QStringLiteral("已存在相同的帐套名称，请检查！"));
    // Called only for its checks: no usable cell, more than 60 items, or a caption too wide.
    HeaderMapping::newSetCaptions(header);
}

QString createSet(const QString& name, const QString& employeeId, const QStringList& header)
{
    checkNewSet(name, header);
    return QString::number(AccountSets::save(name, employeeId, HeaderMapping::newSetCaptions(header)));
}

void checkMapping(const HeaderMapping& mapping, const QString& setName)
{
    if (mapping.matches.isEmpty())
        throw AppError(
            QStringLiteral("表头没有一列与帐套“%1”的工资项目同名，未导入。请检查表头行，或新建帐套。").arg(setName));
}

void forEachDataRow(SheetReader& reader, int sheet, int headerRow, const HeaderMapping& mapping,
                    const std::function<bool(const QStringList& values)>& row)
{
    QStringList values;
    reader.readRows(sheet, [&](int number, const QStringList& cells) {
        // Rows up to and including the header are passed over; true keeps reading.
        if (number <= headerRow)
            return true;
        values.clear();
        bool filled = false;
        for (const HeaderMapping::Match& m : mapping.matches) {
            // A row shorter than a matched column gives an empty value for it.
            values << cells.value(m.column);
            filled = filled || !values.last().isEmpty();
        }
        // A row whose mapped cells are all empty is skipped without calling row; otherwise row's
        // result decides whether reading goes on.
        return !filled || row(values);
    });
}

Result importFile(const Request& request)
{
    const auto reader = SheetReader::open(request.file);
    const int sheet = sheetIndex(*reader, request.sheet);
    // A header row of 0 or less means the first row that has cells.
    const int headerRow = request.headerRow > 0 ? request.headerRow : firstFilledRow(*reader, sheet);
    const QStringList header = rowCells(*reader, sheet, headerRow);

    Result result;
    QString createdSet;
    if (request.createSet) {
        checkNewSet(request.setName, header);
    } else {
        // When names repeat, the first set with the name is used.
        for (const AccountSets::Entry& e : AccountSets::load(request.employeeId))
            if (e.name == request.setName && result.setId.isEmpty())
                result.setId = e.id;
        if (result.setId.isEmpty())
            throw AppError(QStringLiteral("没有名为“%1”的帐套").arg(request.setName));
    }
    // A new set is mapped against captions built from this same header, so checkMapping can fail
    // before anything is saved.
    const HeaderMapping mapping = request.createSet
        ? HeaderMapping::map(header, HeaderMapping::columnsOf(HeaderMapping::newSetCaptions(header)))
        : HeaderMapping::map(header, AccountSets::salaryColumns(result.setId));
    checkMapping(mapping, request.setName);
    result.skippedColumns = mapping.skippedColumns;
    result.emptyCaptions = mapping.emptyCaptions;

    // The set is created only after every check has passed; createdSet remembers it so that a
    // later failure can remove it.
    if (request.createSet)
        result.setId = createdSet = createSet(request.setName, request.employeeId, header);
    try {
        QStringList fields;
        for (const HeaderMapping::Match& m : mapping.matches)
            fields << m.fieldName;
        SalaryRowWriter writer(Session::connectionString, result.setId, fields);
        try {
            forEachDataRow(*reader, sheet, headerRow, mapping, [&](const QStringList& values) {
                writer.append(values);
                return true;
            });
            writer.finish();
        } catch (...) {
            writer.undo();
            throw;
        }
        // The count comes from the writer, so rows skipped as empty are not included.
        result.rows = writer.written();
    } catch (...) {
        if (!createdSet.isEmpty())
            AccountSets::remove(createdSet);
        throw;
    }
    return result;
}

} // namespace SalaryImport
