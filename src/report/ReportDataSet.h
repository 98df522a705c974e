#pragma once

#include <QObject>
#include <QString>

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

private:
    QString m_userName;
};
