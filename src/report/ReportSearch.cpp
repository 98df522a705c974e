#include "report/ReportSearch.h"

#include "core/TextNeedle.h"
#include "report/PreparedReport.h"

#include <algorithm>

namespace {
constexpr int SliceRecords = 20000;

// The bound boxes of a band, their fields looked up once, grouped by data set.
struct BoundFields
{
    ReportDataSet* dataSet;
    QVector<int> fields;
};
} // namespace

ReportSearch::ReportSearch(const PreparedReport& report)
    : m_report(report)
{
}

int ReportSearch::find(const QString& text, int from, bool forward, Qt::CaseSensitivity cs,
                       const Progress& progress) const
{
    if (text.isEmpty() || m_report.pageCount() == 0)
        return -1;
    const TextNeedle needle(text, cs);
    const int n = int(m_report.templates().size());
    const int step = forward ? 1 : -1;
    int total = 0;
    for (const PageTemplate& page : m_report.templates())
        total += page.recordCount;
    int done = 0;
    for (int t = forward ? 0 : n - 1; t >= 0 && t < n; t += step) {
        const PageTemplate& page = m_report.templates()[t];
        const int first = m_report.firstPageOf(t);
        const int last = first + page.pageCount() - 1;
        if (page.pageCount() == 0 || (forward && last < from) || (!forward && first > from))
            continue;
        const int start = forward ? qMax(from, first) : qMin(from, last);
        // A fixed text is on every page of its band, and so is a bound box's prefix: the first page looked
        // at is a hit.
        QVector<BoundFields> bound;
        QVector<const MemoTemplate*> straddling; // the needle may begin in the prefix and end in the value
        for (const MemoTemplate& memo : page.memos) {
            const MemoProperties& p = memo.properties;
            if (!p.isBound()) {
                if (p.textFor(0).contains(text, cs))
                    return start;
                continue;
            }
            if (p.Prefix.contains(text, cs))
                return start;
            for (int k = 1; k < text.size() && k <= p.Prefix.size(); ++k)
                if (p.Prefix.endsWith(QStringView(text).left(k), cs)) {
                    straddling << &memo;
                    break;
                }
            ReportDataSet* set = p.DataSet;
            auto group
                = std::find_if(bound.begin(), bound.end(), [set](const BoundFields& b) { return b.dataSet == set; });
            if (group == bound.end())
                group = bound.insert(bound.end(), { set, {} });
            group->fields << set->fieldIndex(p.DataField);
        }
        // Records are looked at a slice at a time, so that a long search shows how far it got.
        const int startRecord = (start - first) * page.recordsPerPage;
        const int endRecord = forward ? page.recordCount : -1;
        int a = forward ? startRecord : qMin(startRecord + page.recordsPerPage, page.recordCount) - 1;
        while (a != endRecord) {
            const int b = forward ? qMin(a + SliceRecords, endRecord) : qMax(a - SliceRecords, endRecord);
            int hit = -1;
            for (const BoundFields& group : std::as_const(bound)) {
                const int r = group.dataSet->findRecord(group.fields, needle, a, hit < 0 ? b : hit);
                if (r >= 0)
                    hit = r;
            }
            if (!straddling.isEmpty()) {
                const int stop = hit < 0 ? b : hit;
                for (int r = a; r != stop; r += step)
                    if (std::any_of(straddling.begin(), straddling.end(), [&](const MemoTemplate* memo) {
                            return memo->properties.textFor(r).contains(text, cs);
                        })) {
                        hit = r;
                        break;
                    }
            }
            if (hit >= 0)
                return first + hit / page.recordsPerPage;
            done += qAbs(b - a);
            a = b;
            if (progress && a != endRecord && !progress(done, total))
                return Cancelled;
        }
    }
    return -1;
}
