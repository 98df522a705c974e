/*
 * Creates a memo view on a band and in that band's report, or with no report when the band is
 * null.
 */
#include "toolkit/core/MemoView.h"

#include "toolkit/core/MasterDataBand.h"

MemoView::MemoView(MasterDataBand* band)
    : ReportComponent(band ? band->report() : nullptr, band)
{
}
