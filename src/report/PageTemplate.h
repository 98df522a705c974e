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

// A copy of one band on its page, taken when the report is prepared: the prepared pages stay valid
// when the report is cleared or rebuilt while a preview is open. Record k of the data set is page k.
struct PageTemplate
{
    QPageLayout layout; // paper as it lies, margins in millimetres
    QPointF bandOrigin; // report units, inside the margins
    QPointer<ReportDataSet> dataSet;
    int recordCount = 0;
    QVector<MemoTemplate> memos;

    // Opens the band's data sets and checks that every bound field exists.
    static PageTemplate capture(const ReportPage& page, const MasterDataBand& band);

    QSizeF paperSize() const; // report units
    QPointF contentOrigin() const; // band origin from the paper's corner, report units
};
