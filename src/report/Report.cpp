#include "report/Report.h"

#include "core/Errors.h"
#include "report/MasterDataBand.h"
#include "report/PageTemplate.h"
#include "report/PreparedReport.h"
#include "report/ReportPage.h"

namespace {
Report::PreviewHandler& previewHandler()
{
    static Report::PreviewHandler handler;
    return handler;
}
} // namespace

Report::Report() = default;

Report::~Report()
{
    clear();
}

void Report::clear()
{
    // Children were created after their parents: free from the newest so no parent dies first.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
        delete *it;
    m_objects.clear();
    m_pages.clear();
    m_dataSets.clear();
    m_variables.clear();
}

QList<ReportComponent*> Report::allObjects() const
{
    return QList<ReportComponent*>(m_objects.begin(), m_objects.end());
}

ReportComponent* Report::findObject(const QString& name) const
{
    for (ReportComponent* object : m_objects)
        if (object->name().compare(name, Qt::CaseInsensitive) == 0)
            return object;
    return nullptr;
}

void Report::prepareReport(bool ClearLastReport)
{
    // Built aside and swapped in, so a failure leaves the last prepared pages as they were; an open
    // preview keeps its own copy.
    auto prepared = ClearLastReport || !m_prepared ? std::make_shared<PreparedReport>()
                                                   : std::make_shared<PreparedReport>(*m_prepared);
    for (const ReportPage* page : m_pages) {
        // A sheet without width or height prints nothing a clerk could use.
        if (page->paperWidth() < 1 || page->paperHeight() < 1)
            throw AppError(QStringLiteral("页面宽度和页面高度至少为 1 毫米（现为 %1 × %2 毫米）。")
                               .arg(page->paperWidth())
                               .arg(page->paperHeight()));
        for (const MasterDataBand* band : page->bands())
            prepared->append(PageTemplate::capture(*page, *band));
    }
    m_prepared = std::move(prepared);
}

void Report::showReport(bool ClearLastReport)
{
    if (!previewHandler())
        throw AppError(QStringLiteral("No report preview is available"));
    prepareReport(ClearLastReport);
    m_previewWindow = previewHandler()(*this);
}

void Report::setPreviewHandler(PreviewHandler handler)
{
    previewHandler() = std::move(handler);
}
