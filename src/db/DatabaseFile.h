#pragma once

#include <QSqlError>
#include <QString>

// What the program checks about the database file before it connects, and how engine errors reach the
// clerk.
namespace DatabaseFile {
// Why the file cannot be a salary database (missing, not a file, empty), in Chinese; empty when it may be.
// Whether its content is a database the engine says when it first reads it: see isForeignFileError.
QString problem(const QString& path);
// The reason given for a file the engine does not recognise as a database.
QString notADatabase(const QString& path);
bool isForeignFileError(const QSqlError& error);
// True when the engine may add its -wal and -shm files beside the database and write the file itself.
bool writableInPlace(const QString& path);
// The engine's error as the clerk reads it: a Chinese sentence for the common cases, then the engine's
// own text on a second line.
QString describe(const QSqlError& error);
} // namespace DatabaseFile
