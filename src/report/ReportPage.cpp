/*
 * A layout page registers itself with the report when it is constructed and keeps its paper in
 * millimetres; turning it swaps the stored dimensions, and pageLayout hands Qt that exact size,
 * always marked portrait.
 */
#include "report/ReportPage.h"

#include "report/MasterDataBand.h"
#include "report/Report.h"

#include <QPageSize>
#include <utility>

ReportPage::ReportPage(Report* report)
    : ReportComponent(report, nullptr)
{
    report->addPage(this);
}

void ReportPage::setPaperWidth(double mm)
{
    m_paperWidth = mm;
    m_paperSize = PaperCustom;
}

void ReportPage::setPaperHeight(double mm)
{
    m_paperHeight = mm;
    m_paperSize = PaperCustom;
}

void ReportPage::setOrientation(Orientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    // Width and height then already describe the turned sheet, which is why pageLayout passes
    // Portrait; e.g. A4 landscape stores 297 × 210.
    std::swap(m_paperWidth, m_paperHeight);
}

QList<MasterDataBand*> ReportPage::bands() const
{
    return objectsOfType<MasterDataBand>();
}

QPageLayout ReportPage::pageLayout() const
{
    // Exact: the fuzzy default would turn a custom 216 × 279 mm sheet into Letter (215.9 × 279.4).
    const QPageSize size(QSizeF(m_paperWidth, m_paperHeight), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, m_margins, QPageLayout::Millimeter);
}
