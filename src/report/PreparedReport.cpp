#include "report/PreparedReport.h"

#include "core/Errors.h"

#include <algorithm>

PreparedReport::PageRef PreparedReport::page(int index) const
{
    if (index < 0 || index >= m_pageCount)
        throwListIndexError(index);
    // The last template starting at or before the index: an empty one shares its start with the next.
    auto it = std::upper_bound(m_firstPage.begin(), m_firstPage.end(), index);
    const int t = int(it - m_firstPage.begin()) - 1;
    const PageTemplate& page = m_templates[t];
    const int first = (index - m_firstPage[t]) * page.recordsPerPage;
    return { &page, page.firstRecord + first, qMin(page.recordsPerPage, page.recordCount - first) };
}

PreparedReport PreparedReport::recordPages(int record) const
{
    PreparedReport one;
    for (const PageTemplate& t : m_templates) {
        if (record < 0 || record >= t.recordCount)
            continue;
        PageTemplate alone = t;
        alone.firstRecord = t.firstRecord + record;
        alone.recordCount = 1;
        one.append(alone);
    }
    return one;
}

void PreparedReport::append(const PageTemplate& t)
{
    m_templates.push_back(t);
    m_firstPage.push_back(m_pageCount);
    m_pageCount += t.pageCount();
}

void PreparedReport::setPageLayout(const QPageLayout& layout)
{
    // Kept as a portrait sheet of the paper as it lies, the way report pages describe themselves.
    const QSizeF size = layout.fullRect(QPageLayout::Millimeter).size();
    const QPageLayout sheet(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                            QPageLayout::Portrait, layout.margins(QPageLayout::Millimeter), QPageLayout::Millimeter);
    for (PageTemplate& t : m_templates)
        t.layout = sheet;
}
