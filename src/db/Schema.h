#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace Schema {
// The statements that create the six tables of an empty database.
QStringList createStatements();
// The steps from one version of the file to the next: step v takes version v to v + 1.
QVector<QStringList> migrations();
int currentVersion();
// Brings an older database up to the current version in one transaction; a current one is left alone.
void upgrade(const QString& connectionString);
// Creates a new database file with the six tables, readable by its owner only. Refuses an existing file;
// the file appears whole or not at all.
void createDatabase(const QString& path);
// The problems PRAGMA integrity_check and foreign_key_check find; empty for a sound file.
QStringList check(const QString& path);
} // namespace Schema
