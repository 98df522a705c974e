#include "io/StoredSlips.h"

#include "core/Errors.h"
#include "core/Session.h"
#include "db/AccountSets.h"
#include "db/Statements.h"
#include "slip/LayoutControls.h"
#include "slip/SlipReportBuilder.h"

StoredSlips::StoredSlips(const QString& userId, const QString& setName, int year, int month)
    : m_data(&m_rows, QStringLiteral("frxDBDataset_OK"))
{
    Query lookup;
    lookup.setConnectionString(Session::connectionString);
    lookup.setSQL(QLatin1String(Sql::UserLookup) + QStringLiteral(":UserID"));
    lookup.setParam("UserID", userId);
    lookup.open();
    if (lookup.recordCount() == 0)
        throw AppError(QStringLiteral("unknown user '%1'").arg(userId));
    m_employeeId = lookup.fieldText("EmployeeID");

    QString setId;
    for (const AccountSets::Entry& e : AccountSets::load(m_employeeId))
        if (e.name == setName && setId.isEmpty())
            setId = e.id;
    if (setId.isEmpty())
        throw AppError(QStringLiteral("user '%1' has no account set '%2'").arg(userId, setName));

    m_rows.setConnectionString(Session::connectionString);
    m_rows.setSQL(Sql::SelectSalaryRows);
    m_rows.setParam("ZhangTaoID", setId);
    m_rows.open();
    if (m_rows.recordCount() == 0)
        throw AppError(QStringLiteral("account set '%1' has no stored salary row").arg(setName));

    SlipItems items;
    for (const AccountSets::Column& c : AccountSets::salaryColumns(setId)) {
        items.captions << c.caption;
        items.fieldNames << c.fieldName;
    }
    items.openItemTitles = [&setId] {
        Query titles;
        titles.setConnectionString(Session::connectionString);
        titles.setSQL(Sql::SelectItemTitles);
        titles.setParam("ZhangTaoID", setId);
        titles.open();
        return titles.recordCount();
    };
    SlipSettings settings = LayoutControls::storedSlipSettings(m_employeeId, year, month);
    settings.setName = setName;
    m_batch = SlipBatch::build(m_report, &m_data, settings, items);
}
