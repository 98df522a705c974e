#pragma once

#include <QPair>
#include <QString>
#include <QVector>

namespace DatabaseCopy {
// Rows copied, table by table.
using Counts = QVector<QPair<QString, qint64>>;

// Copies every salary table (users, sets, definitions, salary rows, layout and other settings) from one
// database to another, each a file path or a postgresql:// URL, keeping every row's key. The target is
// made when it holds no salary tables yet; one that holds rows is refused unless `replace`, which empties
// it first. All of it happens in one transaction on the target: it ends up a copy or as it was. Raises
// AppError with the reason.
Counts copy(const QString& from, const QString& to, bool replace);
} // namespace DatabaseCopy
