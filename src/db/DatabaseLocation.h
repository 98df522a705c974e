#pragma once

#include "db/Connection.h"

#include <QString>

// Where the program keeps its data: the file SalaryData.mdb beside the executable unless the office
// names a server, in the environment variable PAYSLIP_DATABASE or in Database.ini beside the executable:
//
//   [Database]
//   Url=postgresql://USER@HOST:PORT/DBNAME
namespace DatabaseLocation {
inline constexpr const char* EnvironmentVariable = "PAYSLIP_DATABASE";
inline constexpr const char* SettingsFileName = "Database.ini";

// The server URL configured for the program in exeFolder (with its trailing separator); empty for the
// file. The environment wins over the file. Raises AppError for a value that is not a server URL.
QString configuredServerUrl(const QString& exeFolder);

// Tries a connection to the server at `url` with `password` (empty: the URL's own, or libpq's
// PGPASSWORD and ~/.pgpass). Returns how it went and, when refused, the reason as the clerk reads it.
struct Attempt
{
    Connection::Refusal refusal = Connection::Refusal::None;
    QString message;
    QString connectionString; // the URL with the password that worked, held in memory only
};
Attempt tryServer(const QString& url, const QString& password = QString());
} // namespace DatabaseLocation
