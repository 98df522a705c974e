#include "db/AccountSets.h"

#include "core/Errors.h"
#include "core/Session.h"
#include "db/Query.h"
#include "db/Statements.h"

namespace AccountSets {

namespace {
    std::unique_ptr<Query> newQuery()
    {
        auto q = std::make_unique<Query>();
        q->setConnectionString(Session::connectionString);
        return q;
    }
} // namespace

QVector<Entry> load(const QString& employeeId)
{
    auto q = newQuery();
    q->setSQL(Sql::SelectAccountSets);
    q->setParam("userid", employeeId);
    q->open();
    QVector<Entry> entries;
    for (q->first(); !q->eof(); q->next())
        entries << Entry{ q->fieldText("ZhangTaoName"), q->fieldText("IndexID") };
    return entries;
}

bool nameExists(const QString& name)
{
    auto q = newQuery();
    q->setSQL(Sql::SelectAccountSetByName);
    q->setParam("ZhangTaoName", name);
    q->open();
    return q->recordCount() > 0;
}

int save(const QString& name, const QString& employeeId, const QVector<Caption>& captions)
{
    auto q = newQuery();
    Transaction transaction(*q);
    // Sets are made one at a time, and the name is looked up again under that lock: two clerks saving
    // the same name at once make one set, and the later one hears that the name is taken.
    q->setSQL(Sql::LockSetNames);
    q->exec();
    q->setSQL(Sql::SelectAccountSetByName);
    q->setParam("ZhangTaoName", name);
    q->open();
    if (q->recordCount() > 0)
        throw AppError(NameTakenMessage);
    q->setSQL(Sql::InsertAccountSet);
    q->setParam("ZhangTaoName", name);
    q->setParam("UserID", employeeId);
    q->open();
    const int id = q->fieldInt("ZhangTaoID");
    for (const Caption& c : captions) {
        if (c.caption.isEmpty())
            continue;
        q->setSQL(Sql::InsertItemDefinition);
        q->setParam("ColOrder", c.column);
        q->setParam("ColWidth", c.width);
        q->setParam("ColFieldname", c.fieldName);
        q->setParam("ColCaption", c.caption);
        q->setParam("ZhangTaoID", id);
        q->exec();
    }
    transaction.commit();
    return id;
}

void remove(const QString& id)
{
    auto q = newQuery();
    Transaction transaction(*q);
    // The set's row first: a chunk of rows being written into the set is waited for and goes with it,
    // and a chunk that comes later finds the set gone.
    for (const Sql::Statement& sql :
         { Sql::LockAccountSet, Sql::DeleteSalaryRows, Sql::DeleteItemDefinitions, Sql::DeleteAccountSet }) {
        q->setSQL(sql);
        q->setParam("ZhangTaoID", id);
        q->exec();
    }
    transaction.commit();
}

void deleteSalaryRows(const QString& id)
{
    auto q = newQuery();
    q->setSQL(Sql::DeleteSalaryRows);
    q->setParam("ZhangTaoID", id);
    q->exec();
}

int salaryRowCount(const QString& id)
{
    auto q = newQuery();
    q->setSQL(Sql::CountSalaryRows);
    q->setParam("ZhangTaoID", id);
    q->open();
    return q->fieldInt("SalaryRowCount");
}

void setColumnWidth(const QString& id, const QString& fieldName, int width)
{
    auto q = newQuery();
    q->setSQL(Sql::UpdateColumnWidth);
    q->setParam("ColWidth", width);
    q->setParam("ZhangTaoID", id);
    q->setParam("ColName", fieldName);
    q->exec();
}

QVector<Column> salaryColumns(const QString& id)
{
    auto q = newQuery();
    q->setSQL(Sql::SelectSalaryColumns);
    q->setParam("ZhangTaoID", id);
    q->open();
    QVector<Column> columns;
    for (q->first(); !q->eof(); q->next())
        columns << Column{ q->fieldText("Colname"), q->fieldInt("Colwidth"), q->fieldText("ColCaption") };
    return columns;
}

} // namespace AccountSets
