/*
 * Creates a text box under a band, in that band's report.
 */
#include "report/MemoView.h"

#include "report/MasterDataBand.h"

MemoView::MemoView(MasterDataBand* band)
    : ReportComponent(band ? band->report() : nullptr, band)
{
}
