#pragma once

#include "db/Query.h"
#include "report/ReportDataSet.h"

#include <QHash>
#include <QMutex>
#include <QPointer>

// The report's view of a query: its rows in cursor order, its fields by name.
class QueryDataSet : public ReportDataSet
{
    Q_OBJECT
public:
    explicit QueryDataSet(Query* query = nullptr, const QString& userName = QString(), QObject* parent = nullptr);

    Query* query() const { return m_query; }
    void setQuery(Query* query);

    // Opens the query with the parameter values it already holds.
    void open() override;
    int recordCount() const override;
    bool hasField(const QString& fieldName) const override;
    QString text(int record, const QString& fieldName) const override;
    int fieldIndex(const QString& fieldName) const override;
    QString fieldText(int record, int field) const override;
    // Reads the query's stored rows in place.
    int findRecord(const QVector<int>& fields, const TextNeedle& needle, int from, int to) const override;

private:
    QPointer<Query> m_query;
    // Field positions by lower-case name, valid until the query opens or closes again: a search over
    // every page asks for the same few fields a million times.
    mutable QHash<QString, int> m_fieldIndex;
    // Files for each employee are drawn on several threads that read the same rows.
    mutable QMutex m_fieldIndexLock;
};
