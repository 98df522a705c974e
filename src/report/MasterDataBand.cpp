/*
 * Creates a band under a page, taking the page's report if there is a page, and stores the band's
 * stacking settings.
 */
#include "report/MasterDataBand.h"

#include "report/MemoView.h"
#include "report/ReportDataSet.h"
#include "report/ReportPage.h"

MasterDataBand::MasterDataBand(ReportPage* page)
    : ReportComponent(page ? page->report() : nullptr, page)
{
}

QList<MemoView*> MasterDataBand::memos() const
{
    return objectsOfType<MemoView>();
}

void MasterDataBand::setStacking(int recordsPerPage, double pitch, bool cutLines)
{
    // A count of 0 or less becomes 1.
    m_recordsPerPage = qMax(1, recordsPerPage);
    m_recordPitch = pitch;
    m_cutLines = cutLines;
}
