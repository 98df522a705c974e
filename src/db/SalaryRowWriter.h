#pragma once

#include "db/Connection.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class QSqlQuery;

// Appends salary rows to one account set the fast way: one prepared insert on a connection of its own,
// reused for every row, committed every ChunkRows rows, so a crash loses at most the open chunk.
class SalaryRowWriter
{
public:
    static constexpr int ChunkRows = 500;

    // fieldNames: the item columns that each appended row fills, in its order.
    SalaryRowWriter(const QString& connectionString, const QString& setId, const QStringList& fieldNames);
    // An open chunk is rolled back.
    ~SalaryRowWriter();
    SalaryRowWriter(const SalaryRowWriter&) = delete;
    SalaryRowWriter& operator=(const SalaryRowWriter&) = delete;

    void append(const QStringList& values);
    // Commits the open chunk.
    void finish();
    // Deletes every row this writer stored: a failed import leaves nothing behind.
    void undo();
    int written() const { return m_written; }

private:
    void begin();
    void commit();
    [[noreturn]] void raise(const QSqlQuery& q) const;

    QString m_connectionName;
    QString m_setId;
    std::unique_ptr<QSqlQuery> m_insert;
    int m_fields = 0;
    int m_written = 0;
    int m_inChunk = 0;
    QVector<QPair<qint64, qint64>> m_runs; // ids written, first and last of each run
    Engine m_engine = Engine::SQLite;
    bool m_open = false;
};
