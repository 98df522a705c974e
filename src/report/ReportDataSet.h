#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class TextNeedle;

// A source of records for a report band. Records are reached by index, so page k of a prepared report
// reads only record k. A QObject so that prepared pages notice when their source goes away.
class ReportDataSet : public QObject
{
    Q_OBJECT
public:
    explicit ReportDataSet(const QString& userName = QString(), QObject* parent = nullptr);

    QString userName() const { return m_userName; }
    void setUserName(const QString& name) { m_userName = name; }

    // Opens the source if it is closed; a source already open is left as it is.
    virtual void open() = 0;
    virtual int recordCount() const = 0;
    // Field names match without regard to case.
    virtual bool hasField(const QString& fieldName) const = 0;
    // A record outside the source (rows removed since the report was prepared) or an unknown field
    // gives an empty text. Several threads may read at once while the source does not change.
    virtual QString text(int record, const QString& fieldName) const = 0;

    // For reading many records: a field looked up once, -1 when the set has no such field (valid until the
    // set opens again), then read by that number.
    virtual int fieldIndex(const QString& fieldName) const;
    virtual QString fieldText(int record, int field) const;
    // The first record from `from` towards `to` (not included; downwards when to < from) whose text in
    // one of `fields` holds the needle; -1 when none does.
    virtual int findRecord(const QVector<int>& fields, const TextNeedle& needle, int from, int to) const;

private:
    QString m_userName;
    mutable QStringList m_looked; // fields by number, for sets that know only names
};
