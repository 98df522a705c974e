/*
 * Inserts imported salary rows into one account set through chunked transactions on a connection
 * of its own, and can remove them again. append starts a transaction on demand, locking the set's
 * row first, then binds each row into one prepared insert. It commits after ChunkRows rows, and
 * finish commits whatever remains. The ids the engine returns are kept as runs, which undo uses to
 * delete every committed row after rolling back any open chunk.
 */
#include "db/SalaryRowWriter.h"

#include "core/Errors.h"
#include "core/Session.h"
#include "db/AccountSets.h"
#include "db/Connection.h"
#include "db/Statements.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Numbers each writer so that every one gets a connection name of its own.
int g_serial = 0;
}

SalaryRowWriter::SalaryRowWriter(const QString& connectionString, const QString& setId, const QStringList& fieldNames)
    : m_connectionName(QStringLiteral("payslip-rows-%1").arg(++g_serial))
    , m_setId(setId)
    , m_fields(int(fieldNames.size()))
{
    m_engine = Connection::engineOf(connectionString);
    Connection::open(connectionString, m_connectionName);
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QStringList markers;
    // One marker per field, plus one for the set id bound last: three fields give four markers.
    for (int i = 0; i <= m_fields; ++i)
        markers << QStringLiteral("?");
    m_insert = std::make_unique<QSqlQuery>(db);
    if (!m_insert->prepare(QString::fromLatin1(Sql::InsertSalaryRow)
                               .arg(fieldNames.join(QLatin1Char(',')), markers.join(QLatin1Char(',')))
                           + QStringLiteral(" returning ID")))
        raise(*m_insert);
}

SalaryRowWriter::~SalaryRowWriter()
{
    if (m_open)
        QSqlDatabase::database(m_connectionName, false).rollback();
    // The query is released before its connection is closed.
    m_insert.reset();
    Connection::close(m_connectionName);
}

void SalaryRowWriter::raise(const QSqlQuery& q) const
{
    throw DbError(Connection::describe(m_engine, q.lastError()));
}

void SalaryRowWriter::begin()
{
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.exec(QStringLiteral("BEGIN")))
        raise(q);
    // The writer is marked open before the lock runs, so even a refused lock leaves a transaction
    // that the destructor or undo rolls back.
    m_open = true;
    m_inChunk = 0;
    // Each chunk holds its set's row: a set another clerk deletes is not written into afterwards.
    if (!q.prepare(Connection::form(m_engine, Sql::LockAccountSet)))
        raise(q);
    q.bindValue(0, m_setId);
    if (!q.exec())
        raise(q);
    // A lock that touches no row means the set is gone, and nothing is written into it.
    if (q.numRowsAffected() != 1)
        throw AppError(AccountSets::SetGoneMessage);
}

void SalaryRowWriter::commit()
{
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.exec(QStringLiteral("COMMIT")))
        raise(q);
    m_open = false;
}

void SalaryRowWriter::append(const QStringList& values)
{
    if (!m_open)
        begin();
    // A list shorter than the fields binds null strings for the missing values.
    for (int i = 0; i < m_fields; ++i)
        m_insert->bindValue(i, values.value(i));
    m_insert->bindValue(m_fields, m_setId.toLongLong());
    if (!m_insert->exec() || !m_insert->next())
        raise(*m_insert);
    const qint64 id = m_insert->value(0).toLongLong();
    // Releases the returned row so the statement can run again for the next append.
    m_insert->finish();
    // Another clerk's rows may take ids between ours: the rows are remembered as runs of ids.
    if (!m_runs.isEmpty() && m_runs.last().second + 1 == id)
        m_runs.last().second = id;
    else
        m_runs.append({ id, id });
    ++m_written;
    // The next append then begins a new transaction and locks the set again.
    if (++m_inChunk >= ChunkRows)
        commit();
}

void SalaryRowWriter::finish()
{
    if (m_open)
        commit();
}

void SalaryRowWriter::undo()
{
    if (m_open) {
        QSqlDatabase::database(m_connectionName, false).rollback();
        m_open = false;
    }
    // Rows of a rolled-back chunk are already gone; the deletes remove the committed rows by id
    // range within the set.
    if (m_runs.isEmpty())
        return;
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.prepare(QLatin1String(Sql::DeleteImportedRows)))
        raise(q);
    for (const auto& [first, last] : std::as_const(m_runs)) {
        q.bindValue(0, m_setId.toLongLong());
        q.bindValue(1, first);
        q.bindValue(2, last);
        // A failed delete throws before the runs are cleared, so the runs are kept.
        if (!q.exec())
            raise(q);
    }
    m_written = 0;
    m_runs.clear();
}
