#pragma once

#include "db/Query.h"
#include "report/ReportDataSet.h"

#include <QHash>
#include <QStringList>
#include <memory>

class QSqlQuery;

// A report's view of a statement's rows read one after the other, for printing more rows than are worth
// holding: only the row in hand is in memory, however many there are. Going back to an earlier record
// reads from the first again. The count and every reading see the table as it was when the set opened.
class CursorDataSet : public ReportDataSet
{
    Q_OBJECT
public:
    // `select` gives the rows, `count` their number in its first column; both take the same parameters.
    CursorDataSet(const QString& connectionString, const Sql::Statement& select, const Sql::Statement& count,
                  const QString& userName = QString(), QObject* parent = nullptr);
    ~CursorDataSet() override;

    void setParam(const QString& name, const QVariant& value);

    void open() override;
    int recordCount() const override { return m_count; }
    bool hasField(const QString& fieldName) const override;
    QString text(int record, const QString& fieldName) const override;
    int fieldIndex(const QString& fieldName) const override;
    QString fieldText(int record, int field) const override;

private:
    void bind();
    void restart() const;
    bool moveTo(int record) const;

    Sql::Statement m_selectSql;
    Sql::Statement m_countSql;
    QHash<QString, QVariant> m_params;
    mutable Query m_query;
    bool m_open = false;
    int m_count = 0;
    QStringList m_columns;
    mutable QHash<QString, int> m_lookup; // column by the name as asked for
    mutable std::unique_ptr<QSqlQuery> m_cursor;
    mutable int m_at = -1; // the record the cursor stands on
    // Its texts, each read from the engine once: a slip asks for most of them twice.
    mutable QStringList m_texts;
    mutable QVector<bool> m_read;
};
