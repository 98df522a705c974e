#pragma once

#include "report/MemoProperties.h"

#include <QPageLayout>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QVector>

class MasterDataBand;
class ReportPage;

struct MemoTemplate
{
    QRectF rect; // report units, relative to the band
    MemoProperties properties;
};

// A box where it prints for one record.
struct PlacedMemo
{
    const MemoTemplate* memo;
    QRectF rect; // report units, relative to the band
};

// A copy of one band on its page, taken when the report is prepared: the prepared pages stay valid
// when the report is cleared or rebuilt while a preview is open. Record k of the data set is page k,
// or, with several records to a sheet, records k*n to k*n+n-1 are page k (counted from firstRecord).
struct PageTemplate
{
    QPageLayout layout; // paper as it lies, margins in millimetres
    QPointF bandOrigin; // report units, inside the margins
    QSizeF bandSize; // report units
    QPointer<ReportDataSet> dataSet;
    int firstRecord = 0; // the data set's record that starts the band's first page
    int recordCount = 0;
    int recordsPerPage = 1;
    double recordPitch = 0; // report units from one record's band to the next on a sheet
    bool cutLines = false;
    QVector<MemoTemplate> memos;
    // Items that flow: their caption and value boxes (indexes into memos), in item order, and the places.
    struct FlowItem
    {
        int caption = -1;
        int value = -1;
    };
    QVector<FlowItem> flow;
    QVector<QPair<QRectF, QRectF>> flowSlots;

    // Opens the band's data sets and checks that every bound field exists.
    static PageTemplate capture(const ReportPage& page, const MasterDataBand& band);

    int pageCount() const { return (recordCount + recordsPerPage - 1) / recordsPerPage; }
    QSizeF paperSize() const; // report units
    QPointF contentOrigin() const; // band origin from the paper's corner, report units
    bool hidesItems() const;
    // The boxes of one record where they print: flowing items close up over those that are hidden.
    QVector<PlacedMemo> placedMemos(int record) const;
};
