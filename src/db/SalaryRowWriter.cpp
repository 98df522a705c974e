#include "db/SalaryRowWriter.h"

#include "core/Errors.h"
#include "core/Session.h"
#include "db/DatabaseFile.h"
#include "db/Statements.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {
int g_serial = 0;
}

SalaryRowWriter::SalaryRowWriter(const QString& connectionString, const QString& setId, const QStringList& fieldNames)
    : m_connectionName(QStringLiteral("payslip-rows-%1").arg(++g_serial))
    , m_setId(setId)
    , m_fields(int(fieldNames.size()))
{
    const QString path = dataSourceOf(connectionString);
    if (path.isEmpty() || !QFileInfo::exists(path))
        throw DbError(QStringLiteral("Could not find file '%1'.").arg(path));
    const QString problem = DatabaseFile::problem(path);
    if (!problem.isEmpty())
        throw DbError(QStringLiteral("文件已损坏，请重新安装！\n") + problem);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    // As the statement layer opens it: never creating the file, waiting out another writer's lock.
    db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                       + QStringLiteral("?mode=rw"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        throw DbError(DatabaseFile::describe(db.lastError()));
    QSqlQuery pragma(db);
    if (pragma.exec(QStringLiteral("PRAGMA journal_mode")) && pragma.next()
        && pragma.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));

    QStringList markers;
    for (int i = 0; i <= m_fields; ++i)
        markers << QStringLiteral("?");
    m_insert = std::make_unique<QSqlQuery>(db);
    if (!m_insert->prepare(QString::fromLatin1(Sql::InsertSalaryRow)
                               .arg(fieldNames.join(QLatin1Char(',')), markers.join(QLatin1Char(',')))))
        raise(*m_insert);
}

SalaryRowWriter::~SalaryRowWriter()
{
    if (m_open)
        QSqlDatabase::database(m_connectionName, false).rollback();
    m_insert.reset();
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void SalaryRowWriter::raise(const QSqlQuery& q) const
{
    throw DbError(DatabaseFile::describe(q.lastError()));
}

void SalaryRowWriter::begin()
{
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.exec(QStringLiteral("BEGIN")))
        raise(q);
    m_open = true;
    m_inChunk = 0;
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
    for (int i = 0; i < m_fields; ++i)
        m_insert->bindValue(i, values.value(i));
    m_insert->bindValue(m_fields, m_setId.toLongLong());
    if (!m_insert->exec())
        raise(*m_insert);
    m_lastId = m_insert->lastInsertId().toLongLong();
    if (m_firstId < 0)
        m_firstId = m_lastId;
    ++m_written;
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
    if (m_firstId < 0)
        return;
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.prepare(QLatin1String(Sql::DeleteImportedRows)))
        raise(q);
    q.bindValue(0, m_setId.toLongLong());
    q.bindValue(1, m_firstId);
    q.bindValue(2, m_lastId);
    if (!q.exec())
        raise(q);
    m_written = 0;
    m_firstId = m_lastId = -1;
}
