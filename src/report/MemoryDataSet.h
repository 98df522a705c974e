/*
 * Declares a data set whose records are lists of texts held in memory, read by column through a
 * lower-case field-name index. The open flag is kept apart from the records, so records can be
 * appended or cleared whether the set is open or closed.
 */
#pragma once

#include "report/ReportDataSet.h"

#include <QHash>
#include <QStringList>
#include <QVector>

// Records held as texts in memory; closed until opened, like a query.
class MemoryDataSet : public ReportDataSet
{
    Q_OBJECT
public:
    explicit MemoryDataSet(const QStringList& fieldNames, const QString& userName = QString(),
                           QObject* parent = nullptr);

    void appendRecord(const QStringList& texts);
    void clearRecords() { m_records.clear(); }

    bool isOpen() const { return m_open; }
    // Only clears the flag: the records and the open count stay as they are.
    void close() { m_open = false; }
    int openCount() const { return m_openCount; }

    void open() override;
    int recordCount() const override;
    bool hasField(const QString& fieldName) const override;
    QString text(int record, const QString& fieldName) const override;

private:
    QHash<QString, int> m_fieldIndex; // lower-case name -> column
    QVector<QStringList> m_records;
    bool m_open = false;
    int m_openCount = 0;
};
