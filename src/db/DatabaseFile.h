#pragma once

#include <QSqlError>
#include <QString>

// What the program checks about the database file before it connects, and how engine errors reach the
// clerk.
namespace DatabaseFile {
// Why the file cannot be a salary database (missing, empty, not SQLite), in Chinese; empty when it can.
QString problem(const QString& path);
// True when the engine may add its -wal and -shm files beside the database and write the file itself.
bool writableInPlace(const QString& path);
// The engine's error as the clerk reads it: a Chinese sentence for the common cases, then the engine's
// own text on a second line.
QString describe(const QSqlError& error);
} // namespace DatabaseFile
