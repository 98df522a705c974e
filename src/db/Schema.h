#pragma once

#include <QString>
#include <QStringList>

namespace Schema {
// The statements that create the six tables of an empty database.
QStringList createStatements();
// Creates a new database file with the six tables. Refuses an existing file.
void createDatabase(const QString& path);
} // namespace Schema
