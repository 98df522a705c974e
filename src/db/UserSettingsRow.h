#pragma once

#include "db/Statements.h"

#include <QString>

class Query;

// Opens `q` (on Session::connectionString) on a user's row of a settings table that a database from an
// earlier version may lack: false when the table or the row is not there.
bool openUserSettingsRow(Query& q, const Sql::Statement& tableExists, const Sql::Statement& select,
                         const QString& employeeId);

// The first steps of replacing a user's settings rows inside the caller's transaction: takes the user's
// row, so that two saves at once end as one of them, whole, then deletes the rows `clear` names.
void clearUserSettingsRows(Query& q, const Sql::Statement& clear, const QString& employeeId);
