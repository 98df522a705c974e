/*
 * Sets up a data band on a page, tied to that page's report, and lists the memo views among its
 * children.
 */
#include "toolkit/core/MasterDataBand.h"

#include "toolkit/core/MemoView.h"
#include "toolkit/core/ReportDataSet.h"
#include "toolkit/core/ReportPage.h"

MasterDataBand::MasterDataBand(ReportPage* page)
    : ReportComponent(page ? page->report() : nullptr, page)
{
}

QList<MemoView*> MasterDataBand::Memos() const
{
    return objectsOfType<MemoView>();
}
