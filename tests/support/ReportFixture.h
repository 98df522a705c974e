#pragma once

#include "report/MasterDataBand.h"
#include "report/MemoView.h"
#include "report/MemoryDataSet.h"
#include "report/Report.h"
#include "report/ReportPage.h"

#include <QProcess>
#include <QSet>
#include <functional>
#include <memory>

// An in-memory data set that remembers which records were read.
class TracingDataSet : public MemoryDataSet
{
public:
    using MemoryDataSet::MemoryDataSet;

    QString text(int record, const QString& fieldName) const override
    {
        touched.insert(record);
        if (onRead)
            onRead(record);
        return MemoryDataSet::text(record, fieldName);
    }

    mutable QSet<int> touched;
    std::function<void(int)> onRead;
};

// Records k = 0.. : item1 "张工<k+1>", item2 "财务部", item3 "<1000+k>".
inline std::unique_ptr<TracingDataSet> slipData(int records)
{
    auto data
        = std::make_unique<TracingDataSet>(QStringList{ "item1", "item2", "item3" }, QStringLiteral("frxDBDataset_OK"));
    for (int k = 0; k < records; ++k)
        data->appendRecord(
            { QStringLiteral("张工%1").arg(k + 1), QStringLiteral("财务部"), QString::number(1000 + k) });
    return data;
}

struct SlipBoxes
{
    MemoView* name;
    MemoView* caption;
    MemoView* value;
};

// A 241 × 93 mm slip: the name bound to item1 in the header line, one framed caption box with its
// value box (bound to item3) beneath it, as the slip builder lays them out.
inline SlipBoxes buildSlip(Report& report, ReportDataSet* data)
{
    auto* page = new ReportPage(&report);
    page->createUniqueName();
    page->setPaperWidth(241);
    page->setPaperHeight(93);
    auto* band = new MasterDataBand(page);
    band->createUniqueName();
    band->setDataSet(data);
    band->setHeight(93 * 3.77953);
    band->setWidth(241 * 3.77953);

    auto* name = new MemoView(band);
    name->setDataSet(data);
    name->setDataField(QStringLiteral("ITEM1")); // field names match without regard to case
    name->setBounds(377.953, 85.5906, 140, 20);

    auto* caption = new MemoView(band);
    caption->setBounds(65.5906, 135.94496, 70, 20);
    caption->font().Size = 8;
    caption->setMemo(QStringLiteral("基本工资"));
    caption->frame().Typ = AllFrameSides;

    auto* value = new MemoView(band);
    value->setDataSet(data);
    value->setDataField(QStringLiteral("item3"));
    value->setBounds(65.5906, 155.94496, 70, 20);
    value->font().Size = 9;
    value->frame().Typ = AllFrameSides;
    return { name, caption, value };
}

// Standard output of a command-line tool (pdfinfo, pdftotext).
inline QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int pdfPageCount(const QString& path)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), { path });
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

inline QString pdfPageText(const QString& path, int page)
{
    return runTool(QStringLiteral("pdftotext"),
                   { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), path,
                     QStringLiteral("-") });
}
