/*
 * Lays out the slip report and prepares its pages once, then copies the period, captions and
 * fields beside them, so per-record lookups need no report. count reads the record count of the
 * first prepared template.
 */
#include "io/SlipBatch.h"

#include "report/Report.h"
#include "slip/SlipReportBuilder.h"

namespace {
const QString Year = QStringLiteral("年");
const QString Month = QStringLiteral("月");
const QString Number = QStringLiteral("序号");
} // namespace

SlipBatch SlipBatch::build(Report& report, ReportDataSet* data, const SlipSettings& settings, const SlipItems& items)
{
    buildSlipReport(report, data, settings, items);
    report.prepareReport(true);
    SlipBatch batch;
    batch.pages = report.preparedPages();
    batch.data = data;
    batch.captions = items.captions;
    batch.fieldNames = items.fieldNames;
    batch.nameField = QStringLiteral("item") + settings.nameColumn.trimmed();
    batch.setName = settings.setName;
    batch.year = settings.year;
    batch.month = settings.month;
    return batch;
}

int SlipBatch::count() const
{
    // No prepared pages, or no templates, means 0 slips.
    return pages && !pages->templates().empty() ? pages->templates().front().recordCount : 0;
}

QStringList SlipBatch::placeholderNames() const
{
    QStringList names = captions;
    for (const QString& builtIn : { Year, Month, Number })
        if (!names.contains(builtIn))
            names << builtIn;
    return names;
}

QString SlipBatch::value(int record, const QString& name) const
{
    // Captions are searched first, so an item named 年 gives the row's value, not the period.
    const int item = captions.indexOf(name);
    if (item >= 0)
        return data ? data->text(record, fieldNames.value(item)).trimmed() : QString();
    if (name == Year)
        return year;
    if (name == Month)
        return month;
    if (name == Number)
        return QString::number(record + 1);
    return QString();
}

QString SlipBatch::employeeName(int record) const
{
    return data ? data->text(record, nameField).trimmed() : QString();
}

QString SlipBatch::defaultAddressCaption() const
{
    for (const QString& c : captions)
        if (c.contains(QStringLiteral("邮箱")) || c.contains(QLatin1String("email"), Qt::CaseInsensitive))
            return c;
    return QString();
}
