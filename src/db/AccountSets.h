#pragma once

#include <QString>
#include <QVector>

// Account sets and their item definitions, on short-lived queries over Session::connectionString.
namespace AccountSets {

struct Entry
{
    QString name;
    QString id; // IndexID as text
};

// One caption typed in the temp grid: its grid column index (0 for item1) and that column's width.
struct Caption
{
    int column = 0;
    int width = 0;
    QString fieldName;
    QString caption;
};

// One column of the salary data grid, in the order the definitions were stored.
struct Column
{
    QString fieldName;
    int width = 0;
    QString caption;
};

// The user's sets, newest first.
QVector<Entry> load(const QString& employeeId);
// True when any user's set already has exactly this name.
bool nameExists(const QString& name);
inline const QString NameTakenMessage = QStringLiteral("已存在相同的帐套名称，请检查！");
// Stores the set and one definition per non-empty caption in one transaction; returns the new IndexID.
// Raises AppError(NameTakenMessage) when another set took the name meanwhile.
int save(const QString& name, const QString& employeeId, const QVector<Caption>& captions);
// Deletes the set's salary rows, definitions and the set itself in one transaction.
inline const QString SetGoneMessage = QStringLiteral("当前工资帐套已被其他用户删除，数据未保存。请重新选择帐套。");
void remove(const QString& id);
// Deletes the stored salary rows of a set.
void deleteSalaryRows(const QString& id);
// How many salary rows the set has stored.
int salaryRowCount(const QString& id);
// Remembers the width the clerk gave an item's column.
void setColumnWidth(const QString& id, const QString& fieldName, int width);
QVector<Column> salaryColumns(const QString& id);

} // namespace AccountSets
