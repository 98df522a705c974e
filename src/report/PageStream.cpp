/*
 * Feeds a range of prepared pages to a paged device one sheet per page. run() checks the range
 * against the report and begins the painter on the first page's sheet. For each later page it
 * changes the device layout only when the paper differs, then starts a new page. Each page is
 * drawn by ReportRenderer with the painter shifted back to the paper's corner, and the progress
 * callback may stop the run after any page.
 */
#include "report/PageStream.h"

#include "core/Errors.h"
#include "report/PreparedReport.h"
#include "report/ReportRenderer.h"
#include "report/ReportUnits.h"

#include <QPagedPaintDevice>
#include <QPainter>

PageStream::PageStream(const PreparedReport& report)
    : m_report(report)
{
}

void PageStream::setRange(int from, int to)
{
    m_from = from;
    m_to = to;
}

QPageLayout PageStream::sheet(int index) const
{
    // The paper only: the report places its contents inside its own margins.
    const QPageLayout layout = m_report.pageLayout(index);
    return QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF());
}

int PageStream::firstPage() const
{
    // setRange counts from 1, so the default from of 1 gives page 0.
    return m_from - 1;
}

int PageStream::lastPage() const
{
    // A `to` of 0 or less means the last page: with 5 pages and `to` 0 this gives 4.
    return (m_to <= 0 ? m_report.pageCount() : m_to) - 1;
}

bool PageStream::run(QPagedPaintDevice& device, const std::function<void()>& abort)
{
    const int first = firstPage();
    const int last = lastPage();
    if (m_report.pageCount() == 0)
        throw AppError(QStringLiteral("没有可输出的页面。"));
    // first > last catches a reversed range, such as from 4 to 2.
    if (first < 0 || last >= m_report.pageCount() || first > last)
        throw AppError(
            QStringLiteral("页码范围 %1-%2 无效（共 %3 页）。").arg(m_from).arg(last + 1).arg(m_report.pageCount()));

    ReportRenderer renderer(m_report);
    QPainter painter;
    QPageLayout current;
    const int total = last - first + 1;
    for (int index = first; index <= last; ++index) {
        const QPageLayout paper = sheet(index);
        if (index == first) {
            // Set before begin(), because the painter opens the first page on the layout the
            // device holds at that moment.
            device.setPageLayout(paper);
            if (!painter.begin(&device))
                throw AppError(QStringLiteral("无法开始输出。"));
        } else {
            // A new layout counts from the next sheet on.
            if (!paper.isEquivalentTo(current))
                device.setPageLayout(paper);
            device.newPage();
        }
        current = paper;
        // A printer not in full-page mode puts the origin at its margins: draw from the paper's corner.
        const int dpi = device.logicalDpiX();
        painter.save();
        painter.translate(-device.pageLayout().paintRectPixels(dpi).topLeft());
        // The scale turns report units into device pixels at the device's own resolution.
        renderer.drawPage(painter, index, dpi / ReportUnits::PerInch);
        painter.restore();
        // Progress is counted from 1 within the range: for pages 3 to 7, total is 5 and the first
        // call passes 1.
        if (m_progress && !m_progress(index - first + 1, total)) {
            if (abort)
                abort();
            // Ended only after abort has run, as the header requires for printers.
            painter.end();
            return false;
        }
    }
    if (!painter.end())
        throw AppError(QStringLiteral("输出未能完成。"));
    return true;
}
