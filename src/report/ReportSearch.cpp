#include "report/ReportSearch.h"

#include "report/PreparedReport.h"

ReportSearch::ReportSearch(const PreparedReport& report)
    : m_report(report)
{
}

int ReportSearch::find(const QString& text, int from, bool forward, Qt::CaseSensitivity cs) const
{
    if (text.isEmpty() || m_report.pageCount() == 0)
        return -1;
    const int n = int(m_report.templates().size());
    const int step = forward ? 1 : -1;
    for (int t = forward ? 0 : n - 1; t >= 0 && t < n; t += step) {
        const PageTemplate& page = m_report.templates()[t];
        const int first = m_report.firstPageOf(t);
        const int last = first + page.pageCount() - 1;
        if (page.pageCount() == 0 || (forward && last < from) || (!forward && first > from))
            continue;
        const int start = forward ? qMax(from, first) : qMin(from, last);
        // A fixed text is on every page of its band: the first page looked at is a hit.
        for (const MemoTemplate& memo : page.memos)
            if (!memo.properties.isBound() && memo.properties.textFor(0).contains(text, cs))
                return start;
        for (int p = start; p >= first && p <= last; p += step) {
            const PreparedReport::PageRef ref = m_report.page(p);
            for (int record = ref.record; record < ref.record + ref.records; ++record)
                for (const MemoTemplate& memo : page.memos)
                    if (memo.properties.isBound() && memo.properties.textFor(record).contains(text, cs))
                        return p;
        }
    }
    return -1;
}
