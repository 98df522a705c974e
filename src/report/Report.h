#pragma once

#include "report/ReportPreviewOptions.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

class PreparedReport;
class ReportComponent;
class ReportDataSet;
class ReportPage;

// A report built in code: pages holding master data bands holding text boxes. Preparing it captures the
// layout and counts records; pages are drawn on demand, so preparing costs the same for any record count.
class Report
{
public:
    // Shows the prepared pages and returns the preview window (null once a modal one has closed).
    using PreviewHandler = std::function<QObject*(Report&)>;

    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Frees every page and object, empties the data-set list and the variables; preview options stay.
    void clear();

    const QList<ReportPage*>& pages() const { return m_pages; }
    // Every object of the report in the order of creation.
    QList<ReportComponent*> allObjects() const;
    ReportComponent* findObject(const QString& name) const;

    QList<ReportDataSet*>& dataSets() { return m_dataSets; }
    QVariantMap& variables() { return m_variables; }
    ReportPreviewOptions& previewOptions() { return m_previewOptions; }

    // Opens the data sets of the bands and captures the layout; ClearLastReport false appends the new
    // pages to those of the previous run.
    void prepareReport(bool ClearLastReport = true);
    std::shared_ptr<PreparedReport> preparedPages() const { return m_prepared; }

    // Prepares, then hands the pages to the preview window.
    void showReport(bool ClearLastReport = true);
    QObject* previewWindow() const { return m_previewWindow; }

    // The GUI library installs the preview window here; the report itself knows no widgets.
    static void setPreviewHandler(PreviewHandler handler);

private:
    friend class ReportComponent;
    friend class ReportPage;
    void adopt(ReportComponent* object) { m_objects.push_back(object); }
    void addPage(ReportPage* page) { m_pages.append(page); }

    std::vector<ReportComponent*> m_objects; // owned
    QList<ReportPage*> m_pages;
    QList<ReportDataSet*> m_dataSets;
    QVariantMap m_variables;
    ReportPreviewOptions m_previewOptions;
    std::shared_ptr<PreparedReport> m_prepared;
    QPointer<QObject> m_previewWindow;
};
