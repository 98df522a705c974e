/*
 * Captures one band of a page as a PageTemplate and works out where each box prints for a record.
 * capture() opens the band's data set and every bound memo's data set, then copies the paper, the
 * band geometry and the memos. Memos that belong to a flow item are grouped into caption and value
 * pairs, ordered by item number. placedMemos() later lays those pairs into the band's flow slots
 * one after another and skips items whose value reads as zero when HideWhenZero is set.
 */
#include "report/PageTemplate.h"

#include "core/Errors.h"
#include "core/NumberFormat.h"
#include "report/MasterDataBand.h"
#include "report/MemoView.h"
#include "report/ReportPage.h"
#include "report/ReportUnits.h"

#include <QMap>

namespace {
void openAndCheck(ReportDataSet* dataSet, const QString& field)
{
    // Opened before the field check, because hasField is asked of the open set; an empty field
    // only opens it.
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
    t.bandSize = band.bounds().size();
    t.recordsPerPage = band.recordsPerPage();
    t.recordPitch = band.recordPitch();
    t.cutLines = band.cutLines();
    // Keyed by item number, so values() lists items in ascending order whatever order the memos
    // come in: items 2 and 0 give [0, 2].
    QMap<int, PageTemplate::FlowItem> flow;
    for (const MemoView* memo : band.memos()) {
        if (memo->dataSet())
            openAndCheck(memo->dataSet(), memo->dataField());
        const int item = memo->properties().FlowItem;
        if (item >= 0) {
            // The value is the bound box of the item; the caption its fixed one.
            (memo->dataField().isEmpty() ? flow[item].caption : flow[item].value) = int(t.memos.size());
        }
        // The index noted above is this memo's position after the append, so flow entries point at
        // it.
        t.memos.append({ memo->bounds(), memo->properties() });
    }
    t.flow = flow.values().toVector();
    for (const MasterDataBand::FlowSlot& slot : band.flowSlots())
        t.flowSlots.append({ slot.caption, slot.value });
    return t;
}

bool PageTemplate::hidesItems() const
{
    for (const FlowItem& item : flow)
        if (item.value >= 0 && memos[item.value].properties.HideWhenZero)
            return true;
    return false;
}

QVector<PlacedMemo> PageTemplate::placedMemos(int record) const
{
    QVector<PlacedMemo> placed;
    placed.reserve(memos.size());
    // Fixed boxes keep their own rect; with no slots, flowing boxes keep theirs too and the flow
    // pass below is skipped.
    for (const MemoTemplate& memo : memos)
        if (memo.properties.FlowItem < 0 || flowSlots.isEmpty())
            placed.append({ &memo, memo.rect });
    if (flowSlots.isEmpty())
        return placed;
    int slot = 0;
    // A slot is used only by an item that is shown, so later items close up: with A, B and C and B
    // hidden, A takes slot 0 and C takes slot 1.
    for (const FlowItem& item : flow) {
        if (item.value >= 0) {
            const MemoProperties& value = memos[item.value].properties;
            if (value.HideWhenZero && isZeroAmount(value.textFor(record)))
                continue;
        }
        // Items beyond the last slot are not placed.
        if (slot >= flowSlots.size())
            break;
        if (item.caption >= 0)
            placed.append({ &memos[item.caption], flowSlots[slot].first });
        if (item.value >= 0)
            placed.append({ &memos[item.value], flowSlots[slot].second });
        ++slot;
    }
    return placed;
}

QSizeF PageTemplate::paperSize() const
{
    const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
    return mm * ReportUnits::PerMillimetre;
}

QPointF PageTemplate::contentOrigin() const
{
    const QMarginsF mm = layout.margins(QPageLayout::Millimeter);
    // The margins in millimetres are converted to report units, then the band's own offset inside
    // them is added.
    return QPointF(mm.left(), mm.top()) * ReportUnits::PerMillimetre + bandOrigin;
}
