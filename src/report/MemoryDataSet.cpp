/*
 * Keeps records in memory as rows of texts, with field names mapped case-insensitively to column
 * positions. Until open is called, recordCount is 0 and text is empty.
 */
#include "report/MemoryDataSet.h"

MemoryDataSet::MemoryDataSet(const QStringList& fieldNames, const QString& userName, QObject* parent)
    : ReportDataSet(userName, parent)
{
    // A name repeated in any case maps to its last position.
    for (int i = 0; i < fieldNames.size(); ++i)
        m_fieldIndex.insert(fieldNames[i].toLower(), i);
}

void MemoryDataSet::appendRecord(const QStringList& texts)
{
    m_records.append(texts);
}

void MemoryDataSet::open()
{
    if (m_open)
        return;
    m_open = true;
    ++m_openCount;
}

int MemoryDataSet::recordCount() const
{
    return m_open ? int(m_records.size()) : 0;
}

bool MemoryDataSet::hasField(const QString& fieldName) const
{
    return m_fieldIndex.contains(fieldName.toLower());
}

QString MemoryDataSet::text(int record, const QString& fieldName) const
{
    if (!m_open || record < 0 || record >= m_records.size())
        return {};
    const int column = m_fieldIndex.value(fieldName.toLower(), -1);
    const QStringList& row = m_records[record];
    // A row shorter than the field's column yields an empty text.
    return column >= 0 && column < row.size() ? row[column] : QString();
}
