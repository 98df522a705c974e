#pragma once

#include <QString>
#include <QStringList>

namespace Schema {
// The statements that create the six tables of an empty database.
QStringList createStatements();
// Creates a new database file with the six tables, readable by its owner only. Refuses an existing file;
// the file appears whole or not at all.
void createDatabase(const QString& path);
// The problems PRAGMA integrity_check and foreign_key_check find; empty for a sound file.
QStringList check(const QString& path);
} // namespace Schema
