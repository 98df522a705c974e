#pragma once

#include "report/PageTemplate.h"

#include <vector>

// The pages of a prepared report: a list of captured bands, each giving one page per record. Holds no
// page contents, so its size does not depend on the record count.
class PreparedReport
{
public:
    struct PageRef
    {
        const PageTemplate* page;
        int record; // the first record on the page
        int records = 1; // how many records the page holds
    };

    int pageCount() const { return m_pageCount; }
    // Page by index from 0; raises "List index out of bounds" outside the report.
    PageRef page(int index) const;
    QPageLayout pageLayout(int index) const { return page(index).page->layout; }

    void append(const PageTemplate& t);
    // The pages of one record alone (from 0), as its own file holds them: a sheet that stacks slips
    // holds just this one. Shares the templates' boxes; empty when no band has the record.
    PreparedReport recordPages(int record) const;
    const std::vector<PageTemplate>& templates() const { return m_templates; }
    int firstPageOf(int templateIndex) const { return m_firstPage[templateIndex]; }

    // Page setup from the preview: every page takes the paper and margins of `layout`.
    void setPageLayout(const QPageLayout& layout);

private:
    std::vector<PageTemplate> m_templates;
    std::vector<int> m_firstPage;
    int m_pageCount = 0;
};
