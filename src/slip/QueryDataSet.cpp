/*
 * Serves a report's reads from a Query and caches the column positions of field names. The cache
 * belongs to the query currently set: setQuery clears it and rewires the query's resetDone signal
 * to clear it again. Every lookup and every clear takes m_fieldIndexLock, because several threads
 * read through the same set.
 */
#include "slip/QueryDataSet.h"

#include "db/Query.h"

QueryDataSet::QueryDataSet(Query* query, const QString& userName, QObject* parent)
    : ReportDataSet(userName, parent)
{
    setQuery(query);
}

void QueryDataSet::setQuery(Query* query)
{
    // The old query's resets must no longer clear this cache.
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    // The cached positions belonged to the previous query.
    m_fieldIndex.clear();
    if (m_query)
        connect(m_query, &Query::resetDone, this, [this] {
            const QMutexLocker lock(&m_fieldIndexLock);
            m_fieldIndex.clear();
        });
}

int QueryDataSet::fieldIndex(const QString& fieldName) const
{
    if (!m_query)
        return -1;
    // The key is lower-cased, so "ITEM1" and "item1" share one entry, but the first lookup asks
    // the query with the name as given.
    const QString key = fieldName.toLower();
    const QMutexLocker lock(&m_fieldIndexLock);
    auto it = m_fieldIndex.constFind(key);
    // A miss stores the answer even when it is -1, so an absent field is asked about only once
    // until the next reset.
    if (it == m_fieldIndex.constEnd())
        it = m_fieldIndex.insert(key, m_query->fieldIndex(fieldName));
    return it.value();
}

void QueryDataSet::open()
{
    if (m_query && !m_query->active())
        m_query->open();
}

// An inactive or missing query counts as no records.
int QueryDataSet::recordCount() const
{
    return m_query && m_query->active() ? m_query->recordCount() : 0;
}

bool QueryDataSet::hasField(const QString& fieldName) const
{
    return m_query && fieldIndex(fieldName) >= 0;
}

QString QueryDataSet::text(int record, const QString& fieldName) const
{
    // A record outside 0..recordCount-1 reads as empty text, not as an error.
    if (!m_query || !m_query->active() || record < 0 || record >= m_query->recordCount())
        return {};
    const int field = fieldIndex(fieldName);
    return field >= 0 ? m_query->text(record, field) : QString();
}

QString QueryDataSet::fieldText(int record, int field) const
{
    if (!m_query || !m_query->active() || record < 0 || record >= m_query->recordCount() || field < 0)
        return {};
    return m_query->text(record, field);
}

int QueryDataSet::findRecord(const QVector<int>& fields, const TextNeedle& needle, int from, int to) const
{
    if (!m_query || !m_query->active())
        return -1;
    return m_query->findRow(fields, needle, from, to);
}
