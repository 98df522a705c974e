#pragma once

#include "db/Statements.h"

#include "core/Errors.h"

#include <QSqlError>
#include <QString>

// The two engines the statement layer speaks: a database file beside the program (the default) or a
// PostgreSQL server shared by an office. Only this layer and the statement catalogue know which is which.
enum class Engine
{
    SQLite,
    PostgreSQL
};

// A server named by postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME[?KEY=VALUE&...].
struct ServerAddress
{
    QString host; // empty: libpq's default (the local socket)
    int port = 5432;
    QString user;
    QString password; // empty: libpq looks in PGPASSWORD and ~/.pgpass
    QString database;
    QString options; // libpq keywords from the query part, "key=value;key=value"

    // "HOST:PORT", as messages name the server.
    QString place() const;
    // The URL again, with `password` in it when one is given: what a connection string holds in memory.
    QString url(const QString& password = QString()) const;
};

namespace Connection {
// True for a postgresql:// (or postgres://) URL; everything else names a database file.
bool isServerUrl(const QString& text);
Engine engineOf(const QString& connectionString);
// A catalogue statement's words for an engine.
QString form(Engine engine, const Sql::Statement& statement);
// The server a URL names; raises AppError with the reason when the URL is not one.
ServerAddress parseServerUrl(const QString& url);

// Opens a new connection named `name` to the database `connectionString` names: a file as the program
// uses it (never created, WAL beside a writable file), a server with a bounded wait. Raises DbError with
// the reason in Chinese (Refused when a server turns the connection down); nothing stays registered then.
void open(const QString& connectionString, const QString& name);
// Closes and forgets a connection `open` made.
void close(const QString& name);

// What went wrong, as the clerk reads it: a Chinese sentence for the common cases, then the engine's own
// text on a second line. A refused connection names `server`.
QString describe(Engine engine, const QSqlError& error, const ServerAddress* server = nullptr);

// Why a server refused a connection, in the terms the program acts on.
enum class Refusal
{
    None,
    PasswordNeeded, // no password was given and the server wants one
    PasswordWrong,
    Other
};
Refusal refusalOf(const QSqlError& error);

// What `open` raises when a server refuses the connection.
class Refused : public DbError
{
public:
    Refused(const QString& text, Refusal refusal)
        : DbError(text)
        , refusal(refusal)
    {
    }
    Refusal refusal;
};
} // namespace Connection
