/*
 * Loads a user's stored account set and turns its salary rows into a slip batch. The sign-in name
 * resolves to an employee id and the set name to a set id. The constructor then opens the set's
 * rows, reads the stored layout settings for the month, and passes both to SlipBatch::build. Each
 * failed lookup raises AppError.
 */
#include "io/StoredSlips.h"

#include "core/Errors.h"
#include "core/Session.h"
#include "db/AccountSets.h"
#include "db/Statements.h"
#include "slip/LayoutControls.h"
#include "slip/SlipReportBuilder.h"

QString employeeIdOf(const QString& userId)
{
    // The lookup statement gets a :UserID placeholder, which setParam binds, so the name is not
    // spliced into the SQL text.
    Query lookup;
    lookup.setConnectionString(Session::connectionString);
    lookup.setSQL(QLatin1String(Sql::UserLookup) + QStringLiteral(":UserID"));
    lookup.setParam("UserID", userId);
    lookup.open();
    if (lookup.recordCount() == 0)
        throw AppError(QStringLiteral("unknown user '%1'").arg(userId));
    return lookup.fieldText("EmployeeID");
}

StoredSet findStoredSet(const QString& userId, const QString& setName)
{
    StoredSet set{ employeeIdOf(userId), QString() };
    // If several of the employee's sets share the name, the isEmpty test keeps the id of the
    // first.
    for (const AccountSets::Entry& e : AccountSets::load(set.employeeId))
        if (e.name == setName && set.setId.isEmpty())
            set.setId = e.id;
    if (set.setId.isEmpty())
        throw AppError(QStringLiteral("user '%1' has no account set '%2'").arg(userId, setName));
    return set;
}

SlipItems storedSlipItems(const QString& setId)
{
    SlipItems items;
    for (const AccountSets::Column& c : AccountSets::salaryColumns(setId)) {
        items.captions << c.caption;
        items.fieldNames << c.fieldName;
    }
    // The lambda keeps its own copy of setId and reruns the title query on each call, returning
    // that call's record count.
    items.openItemTitles = [setId] {
        Query titles;
        titles.setConnectionString(Session::connectionString);
        titles.setSQL(Sql::SelectItemTitles);
        titles.setParam("ZhangTaoID", setId);
        titles.open();
        return titles.recordCount();
    };
    return items;
}

StoredSlips::StoredSlips(const QString& userId, const QString& setName, int year, int month)
    : m_data(&m_rows, QStringLiteral("frxDBDataset_OK"))
{
    const StoredSet set = findStoredSet(userId, setName);
    m_employeeId = set.employeeId;
    m_rows.setConnectionString(Session::connectionString);
    m_rows.setSQL(Sql::SelectSalaryRows);
    m_rows.setParam("ZhangTaoID", set.setId);
    m_rows.open();
    if (m_rows.recordCount() == 0)
        throw AppError(QStringLiteral("account set '%1' has no stored salary row").arg(setName));
    SlipSettings settings = LayoutControls::storedSlipSettings(m_employeeId, year, month);
    settings.setName = setName;
    // This runs last because the builder is given m_data, and the rows under it must already be
    // open and known to be non-empty.
    m_batch = SlipBatch::build(m_report, &m_data, settings, storedSlipItems(set.setId));
}
