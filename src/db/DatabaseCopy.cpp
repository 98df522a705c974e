#include "db/DatabaseCopy.h"

#include "core/Errors.h"
#include "core/Session.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/Statements.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace DatabaseCopy {

namespace {
    QString connectionOf(const QString& database)
    {
        return Connection::isServerUrl(database) ? database
                                                 : connectionStringFor(QFileInfo(database).absoluteFilePath());
    }

    QString shown(const QString& database)
    {
        return Connection::isServerUrl(database) ? QUrl(database).toString(QUrl::RemovePassword) : database;
    }

    // One side of the copy, open on a connection of its own while it lives.
    class Side
    {
    public:
        Side(const QString& database, const QString& name)
            : m_name(name)
            , m_engine(Connection::engineOf(connectionOf(database)))
        {
            Connection::open(connectionOf(database), name);
        }
        ~Side() { Connection::close(m_name); }
        QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
        Engine engine() const { return m_engine; }

        [[noreturn]] void raise(const QSqlQuery& q, const QString& where = QString()) const
        {
            const QString why = Connection::describe(m_engine, q.lastError());
            throw AppError(where.isEmpty() ? why : where + QStringLiteral("：") + why);
        }
        QSqlQuery run(const QString& sql) const
        {
            QSqlQuery q(db());
            q.setForwardOnly(true);
            if (!q.exec(sql))
                raise(q);
            return q;
        }
        // The table's columns in order, lower-case; empty when the database has no such table.
        QStringList columns(const QString& table) const
        {
            QSqlQuery q = run(Connection::form(m_engine, Sql::TableColumns).arg(table));
            QStringList names;
            while (q.next())
                names << q.value(1).toString().toLower();
            return names;
        }
        qint64 count(const QString& table) const
        {
            QSqlQuery q = run(QStringLiteral("select count(*) from %1").arg(table));
            return q.next() ? q.value(0).toLongLong() : 0;
        }

    private:
        QString m_name;
        Engine m_engine;
    };

    // The key column whose values the copy keeps, where the table has one.
    QString keyOf(const QString& table)
    {
        if (table == QLatin1String("SalaryZhangTao"))
            return QStringLiteral("indexid");
        if (table == QLatin1String("Paystrip_Order") || table == QLatin1String("paystrip_main")
            || table == QLatin1String("Paystrip_TempItem"))
            return QStringLiteral("id");
        return {};
    }

    bool holdsSalaryTables(const QString& database)
    {
        if (!Connection::isServerUrl(database))
            return QFileInfo::exists(database);
        Side target(database, QStringLiteral("payslip-copy-probe"));
        return !target.columns(QStringLiteral("UserInfo")).isEmpty();
    }
} // namespace

Counts copy(const QString& from, const QString& to, bool replace)
{
    if (!Connection::isServerUrl(from) && !QFileInfo(from).isFile())
        throw AppError(QStringLiteral("'%1' does not exist").arg(from));
    if (connectionOf(from) == connectionOf(to))
        throw AppError(QStringLiteral("'%1' is both source and target").arg(shown(from)));
    // The source is read as it is: a table an older file lacks is copied as empty.
    if (!holdsSalaryTables(to))
        Schema::createDatabase(to);
    else
        Schema::upgrade(connectionOf(to));

    Side source(from, QStringLiteral("payslip-copy-from"));
    Side target(to, QStringLiteral("payslip-copy-to"));
    if (!replace) {
        for (const QString& table : Schema::tableNames())
            if (target.count(table) > 0)
                throw AppError(QStringLiteral("'%1' already holds data (%2): give --replace to overwrite it")
                                   .arg(shown(to), table));
    }

    Counts counts;
    QSqlDatabase db = target.db();
    if (!db.transaction())
        throw AppError(Connection::describe(target.engine(), db.lastError()));
    try {
        for (const QString& table : Schema::tableNames()) {
            if (replace)
                target.run(QStringLiteral("delete from %1").arg(table));
            const QStringList targetColumns = target.columns(table);
            QStringList columns;
            for (const QString& c : source.columns(table))
                if (targetColumns.contains(c))
                    columns << c;
            qint64 copied = 0;
            if (!columns.isEmpty()) {
                const QString key = keyOf(table);
                QSqlQuery read = source.run(QStringLiteral("select %1 from %2%3")
                                                .arg(columns.join(QLatin1Char(',')), table,
                                                     key.isEmpty() ? QString() : QStringLiteral(" order by ") + key));
                QSqlQuery write(db);
                if (!write.prepare(QStringLiteral("insert into %1(%2) values(%3)")
                                       .arg(table, columns.join(QLatin1Char(',')),
                                            QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')))))
                    target.raise(write, table);
                while (read.next()) {
                    for (int i = 0; i < columns.size(); ++i)
                        write.bindValue(i, read.value(i));
                    if (!write.exec())
                        target.raise(write, QStringLiteral("%1 第 %2 行").arg(table).arg(copied + 1));
                    ++copied;
                }
                if (read.lastError().isValid())
                    source.raise(read, table);
                // New rows on the target go on from the highest key copied.
                if (!key.isEmpty())
                    target.run(Connection::form(target.engine(), Sql::ContinueKeys).arg(table, key));
            }
            counts.append({ table, copied });
        }
        if (!db.commit())
            throw AppError(Connection::describe(target.engine(), db.lastError()));
    } catch (...) {
        db.rollback();
        throw;
    }
    return counts;
}

} // namespace DatabaseCopy
