/*
 * Reads report records from a SQL cursor inside one read transaction begun by open(): the count
 * query fixes recordCount, then the select runs and its column names become the fields. moveTo
 * steps the cursor forward and reruns the select to go back. Each field of the current row is
 * turned into text once and cached until the row changes.
 */
#include "slip/CursorDataSet.h"

#include <QSqlQuery>
#include <QSqlRecord>

CursorDataSet::CursorDataSet(const QString& connectionString, const Sql::Statement& select, const Sql::Statement& count,
                             const QString& userName, QObject* parent)
    : ReportDataSet(userName, parent)
    , m_selectSql(select)
    , m_countSql(count)
{
    m_query.setConnectionString(connectionString);
}

CursorDataSet::~CursorDataSet()
{
    m_cursor.reset();
    if (m_open) {
        try {
            // Commit errors are swallowed, because a destructor must not throw.
            m_query.commit();
        } catch (...) {
        }
    }
}

void CursorDataSet::setParam(const QString& name, const QVariant& value)
{
    m_params.insert(name, value);
}

void CursorDataSet::bind()
{
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        m_query.setParam(it.key(), it.value());
}

void CursorDataSet::open()
{
    if (m_open)
        return;
    // One read transaction: the rows counted are the rows read, whatever others write meanwhile.
    m_query.beginTransaction();
    // This is set right after the transaction begins, so the destructor commits it even if a later
    // step here throws.
    m_open = true;
    m_query.setSQL(Sql::ReadOneSnapshot);
    m_query.exec();
    m_query.setSQL(m_countSql);
    bind();
    m_query.open();
    // An empty count result gives 0 records, so moveTo then refuses every record.
    m_count = m_query.recordCount() > 0 ? m_query.value(0, 0).toInt() : 0;
    m_query.setSQL(m_selectSql);
    bind();
    restart();
    m_columns.clear();
    m_lookup.clear();
    const QSqlRecord record = m_cursor->record();
    for (int i = 0; i < record.count(); ++i)
        m_columns << record.fieldName(i);
    m_texts = QStringList(m_columns.size(), QString());
    m_read.fill(false, m_columns.size());
}

void CursorDataSet::restart() const
{
    m_cursor.reset();
    m_cursor = m_query.cursor();
    m_at = -1;
}

bool CursorDataSet::moveTo(int record) const
{
    if (!m_open || record < 0 || record >= m_count)
        return false;
    // Going back means rerunning the select: at row 10, asking for row 3 restarts and steps
    // forward 4 rows.
    if (record < m_at)
        restart();
    while (m_at < record) {
        // If the cursor holds fewer rows than were counted, the walk ends here and fieldText
        // returns an empty text.
        if (!m_cursor->next())
            return false;
        ++m_at;
        m_read.fill(false, m_columns.size());
    }
    return true;
}

bool CursorDataSet::hasField(const QString& fieldName) const
{
    return fieldIndex(fieldName) >= 0;
}

int CursorDataSet::fieldIndex(const QString& fieldName) const
{
    const auto known = m_lookup.constFind(fieldName);
    if (known != m_lookup.constEnd())
        return known.value();
    int found = -1;
    for (int i = 0; i < m_columns.size() && found < 0; ++i)
        if (m_columns[i].compare(fieldName, Qt::CaseInsensitive) == 0)
            found = i;
    if (m_open)
        m_lookup.insert(fieldName, found);
    return found;
}

QString CursorDataSet::text(int record, const QString& fieldName) const
{
    return fieldText(record, fieldIndex(fieldName));
}

QString CursorDataSet::fieldText(int record, int field) const
{
    if (field < 0 || field >= m_columns.size() || !moveTo(record))
        return {};
    if (!m_read[field]) {
        m_texts[field] = Query::asText(m_cursor->value(field));
        m_read[field] = true;
    }
    return m_texts[field];
}
