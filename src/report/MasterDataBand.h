#pragma once

#include "report/ReportComponent.h"
#include "report/ReportDataSet.h"

#include <QPointer>
#include <QRectF>
#include <QVector>

class MemoView;
class ReportPage;

// A band repeated once for each record of its data set, first to last. Every record starts a page,
// unless the band stacks several records on a sheet.
class MasterDataBand : public ReportComponent
{
public:
    explicit MasterDataBand(ReportPage* page);

    QString baseName() const override { return QStringLiteral("MasterData"); }

    ReportDataSet* dataSet() const { return m_dataSet; }
    void setDataSet(ReportDataSet* dataSet) { m_dataSet = dataSet; }

    QList<MemoView*> memos() const;

    // Records stacked down one sheet, each `pitch` report units below the one before; a dashed line
    // between them marks where to cut.
    int recordsPerPage() const { return m_recordsPerPage; }
    double recordPitch() const { return m_recordPitch; }
    bool cutLines() const { return m_cutLines; }
    void setStacking(int recordsPerPage, double pitch, bool cutLines);

    // Where the items of a flow go, in order: the caption's and the value's bounds of each place.
    struct FlowSlot
    {
        QRectF caption;
        QRectF value;
    };
    const QVector<FlowSlot>& flowSlots() const { return m_flowSlots; }
    void setFlowSlots(const QVector<FlowSlot>& places) { m_flowSlots = places; }

private:
    QPointer<ReportDataSet> m_dataSet;
    int m_recordsPerPage = 1;
    double m_recordPitch = 0;
    bool m_cutLines = false;
    QVector<FlowSlot> m_flowSlots;
};
