#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "db/Statements.h"

namespace Schema {
// The statements that create the six tables of an empty database file.
QStringList createStatements();
// The same tables on a PostgreSQL server, with what its statements rely on (citext, payslip_id()).
QStringList serverCreateStatements();
// A column's name as the file declares it, whatever its case; other names as they are.
QString spelling(const QString& column);
// Every table a salary database holds, in the file's spelling.
const QStringList& tableNames();
// The steps from one version of the database to the next: step v takes version v to v + 1.
QVector<QVector<Sql::Statement>> migrations();
int currentVersion();
// Brings an older database up to the current version in one transaction; a current one is left alone.
void upgrade(const QString& connectionString);
// Creates a new database file with the six tables, readable by its owner only. Refuses an existing file;
// the file appears whole or not at all. Given a postgresql:// URL, creates the tables in that (empty)
// database in one transaction, refusing one that already holds any of them.
void createDatabase(const QString& path);
// The problems PRAGMA integrity_check and foreign_key_check find; empty for a sound file. For a server,
// the tables, function and version it should have.
QStringList check(const QString& path);
} // namespace Schema
