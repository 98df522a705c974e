#include "report/PageTemplate.h"

#include "core/Errors.h"
#include "report/MasterDataBand.h"
#include "report/MemoView.h"
#include "report/ReportPage.h"
#include "report/ReportUnits.h"

namespace {
void openAndCheck(ReportDataSet* dataSet, const QString& field)
{
    dataSet->open();
    if (!field.isEmpty() && !dataSet->hasField(field))
        throw AppError(QStringLiteral("Field '%1' not found").arg(field));
}
} // namespace

PageTemplate PageTemplate::capture(const ReportPage& page, const MasterDataBand& band)
{
    PageTemplate t;
    t.layout = page.pageLayout();
    t.bandOrigin = band.bounds().topLeft();
    t.dataSet = band.dataSet();
    if (t.dataSet) {
        openAndCheck(t.dataSet, QString());
        t.recordCount = t.dataSet->recordCount();
    }
    for (const MemoView* memo : band.memos()) {
        if (memo->dataSet())
            openAndCheck(memo->dataSet(), memo->dataField());
        t.memos.append({ memo->bounds(), memo->properties() });
    }
    return t;
}

QSizeF PageTemplate::paperSize() const
{
    const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
    return mm * ReportUnits::PerMillimetre;
}

QPointF PageTemplate::contentOrigin() const
{
    const QMarginsF mm = layout.margins(QPageLayout::Millimeter);
    return QPointF(mm.left(), mm.top()) * ReportUnits::PerMillimetre + bandOrigin;
}
