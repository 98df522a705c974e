#pragma once

#include "db/Statements.h"

#include <QString>

class Query;

// Opens `q` (on Session::connectionString) on a user's row of a settings table that a database from an
// earlier version may lack: false when the table or the row is not there.
bool openUserSettingsRow(Query& q, const Sql::Statement& tableExists, const Sql::Statement& select,
                         const QString& employeeId);
