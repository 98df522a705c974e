/*
 * Lets data sets that know fields only by name be read by number: fieldIndex numbers fields in
 * first-lookup order, fieldText maps a number back to its name, and findRecord scans records
 * through those numbers.
 */
#include "report/ReportDataSet.h"

#include "core/TextNeedle.h"

ReportDataSet::ReportDataSet(const QString& userName, QObject* parent)
    : QObject(parent)
    , m_userName(userName)
{
}

int ReportDataSet::fieldIndex(const QString& fieldName) const
{
    if (!hasField(fieldName))
        return -1;
    for (int i = 0; i < m_looked.size(); ++i)
        if (m_looked[i].compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    m_looked << fieldName;
    return int(m_looked.size()) - 1;
}

QString ReportDataSet::fieldText(int record, int field) const
{
    return field >= 0 && field < m_looked.size() ? text(record, m_looked[field]) : QString();
}

int ReportDataSet::findRecord(const QVector<int>& fields, const TextNeedle& needle, int from, int to) const
{
    // From 5 to 2 checks records 5, 4 and 3; when from equals to, no record is checked.
    const int step = from <= to ? 1 : -1;
    for (int record = from; record != to; record += step)
        for (int field : fields)
            if (needle.in(fieldText(record, field)))
                return record;
    return -1;
}
