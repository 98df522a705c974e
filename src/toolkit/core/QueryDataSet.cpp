/*
 * Passes a report's reads straight to a Query. An inactive or missing query reads as empty. Field
 * positions are looked up again on every read.
 */
#include "toolkit/core/QueryDataSet.h"

#include "db/Query.h"

QueryDataSet::QueryDataSet(Query* query, const QString& userName, QObject* parent)
    : ReportDataSet(userName, parent)
    , m_query(query)
{
}

void QueryDataSet::open()
{
    if (m_query && !m_query->active())
        m_query->open();
}

int QueryDataSet::recordCount() const
{
    return m_query && m_query->active() ? m_query->recordCount() : 0;
}

bool QueryDataSet::hasField(const QString& fieldName) const
{
    return m_query && m_query->fieldIndex(fieldName) >= 0;
}

QString QueryDataSet::text(int record, const QString& fieldName) const
{
    if (!m_query || !m_query->active() || record < 0 || record >= m_query->recordCount())
        return {};
    // The field is resolved anew for each call; nothing is cached.
    const int field = m_query->fieldIndex(fieldName);
    return field >= 0 ? m_query->text(record, field) : QString();
}
