#pragma once

#include "report/PreparedReport.h"
#include "report/ReportDataSet.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class Report;
struct SlipItems;
struct SlipSettings;

// The slips of one set and period as printing makes them, and the values behind each: what files and
// messages for each employee are made of. Record k is the set's k-th salary row.
struct SlipBatch
{
    std::shared_ptr<const PreparedReport> pages;
    QPointer<ReportDataSet> data;
    QStringList captions; // the set's items, in order
    QStringList fieldNames; // the field of each caption
    QString nameField; // the field the slip's name box shows
    QString setName;
    QString year;
    QString month;

    // Builds and prepares the slips exactly as the print preview does; `report` holds the layout.
    static SlipBatch build(Report& report, ReportDataSet* data, const SlipSettings& settings, const SlipItems& items);

    int count() const;
    // What a placeholder may name: the captions, then 年, 月 and 序号 (an item of that name wins).
    QStringList placeholderNames() const;
    // A placeholder's text for a record: the item's value without outer blanks, the year, the month, or
    // the row's number from 1. Empty for an unknown name.
    QString value(int record, const QString& name) const;
    QString employeeName(int record) const;
    // The first caption holding "邮箱" or "Email": where the addresses are unless the clerk says otherwise.
    QString defaultAddressCaption() const;
};
