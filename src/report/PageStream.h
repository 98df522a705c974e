#pragma once

#include <QPageLayout>
#include <functional>

class PreparedReport;
class QPagedPaintDevice;

// Paints a range of prepared pages one after the other on a printer or PDF writer, one sheet a page,
// each sheet the size of its page. Nothing is kept once a page is painted.
class PageStream
{
public:
    // Told after each page; answering false cancels the run.
    using Progress = std::function<bool(int done, int total)>;

    explicit PageStream(const PreparedReport& report);

    // Pages from 1; 0 for `to` means up to the last page.
    void setRange(int from, int to);
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    int firstPage() const; // from 0
    int lastPage() const;
    // The sheet fed to the device for a page (from 0): its paper as it lies, no margins.
    QPageLayout sheet(int index) const;

    // False when cancelled; `abort` runs then, before the painter lets go of the device (a printer
    // must drop its job before it is ended). Raises AppError when the device refuses to be painted on.
    bool run(QPagedPaintDevice& device, const std::function<void()>& abort = {});

private:
    const PreparedReport& m_report;
    int m_from = 1;
    int m_to = 0;
    Progress m_progress;
};
