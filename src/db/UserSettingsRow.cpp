/*
 * Both helpers run their statements on the caller's Query. openUserSettingsRow selects only when
 * the tableExists result has a nonzero Found. clearUserSettingsRows runs Sql::LockUser and then
 * clear, each bound to userid.
 */
#include "db/UserSettingsRow.h"

#include "core/Session.h"
#include "db/Query.h"

bool openUserSettingsRow(Query& q, const Sql::Statement& tableExists, const Sql::Statement& select,
                         const QString& employeeId)
{
    q.setConnectionString(Session::connectionString);
    q.setSQL(tableExists);
    q.open();
    if (q.fieldInt("Found") == 0)
        return false;
    q.setSQL(select);
    q.setParam("userid", employeeId);
    q.open();
    return q.recordCount() > 0;
}

void clearUserSettingsRows(Query& q, const Sql::Statement& clear, const QString& employeeId)
{
    for (const Sql::Statement& statement : { Sql::LockUser, clear }) {
        q.setSQL(statement);
        q.setParam("userid", employeeId);
        q.exec();
    }
}
