#include "slip/SlipReportBuilder.h"

#include "core/Errors.h"
#include "core/Gbk.h"
#include "core/Strings.h"
#include "report/MasterDataBand.h"
#include "report/MemoView.h"
#include "report/Report.h"
#include "report/ReportPage.h"

namespace {

// Millimetre places of the slip, already in report units.
constexpr long double PerMm = 3.77953L;
constexpr long double HeaderTop = 75.5906L; // 20 mm
constexpr long double DepartmentLeft = 75.5906L; // 20 mm
constexpr long double NameLeft = 377.953L; // 100 mm
constexpr long double YearLeft = 604.7248L; // 160 mm
constexpr long double MonthLeft = 680.3154L; // 180 mm
constexpr long double TableTop = 120.94496L; // 32 mm
constexpr int TableIndent = 10; // report units left of the margin
constexpr int SmallTextBytes = 6;
constexpr long double HeaderRightMargin = 5 * PerMm;

// Every text of a slip is printed whole: each box shrinks its own text, record by record.
void fitTexts(MemoView* box, const QString& description)
{
    MemoProperties& p = box->properties();
    p.ShrinkToFit = true;
    p.Description = description;
}

MemoView* headerBox(MasterDataBand* band, long double left, long double top, double width, const QString& description)
{
    auto* box = new MemoView(band);
    box->setBounds(double(left), double(top), width, 20);
    fitTexts(box, description);
    return box;
}

// The header's fixed places end with the month box at 180 mm + 100 units. Paper too narrow for them
// gets the four boxes closed up in proportion, the month ending 5 mm inside the paper's edge.
long double headerScale(int paperWidth)
{
    const long double monthRight = MonthLeft + 100;
    const long double paper = paperWidth * PerMm;
    if (paper >= monthRight)
        return 1.0L;
    return qMax(paper - HeaderRightMargin, 0.0L) / monthRight;
}

constexpr int A4Width = 210; // mm
constexpr int A4Height = 297;
constexpr int CutGap = 5; // mm between slips on a sheet
const QColor EmphasisGround(228, 228, 228);

// A stacked title "应发|基本工资" is printed on two lines.
QString captionText(const QString& caption)
{
    QString text = caption;
    return text.replace(QLatin1Char('|'), QLatin1Char('\n'));
}

// The title line across the top of the slip: "<title> <year>年<month>月工资条".
void addTitle(MasterDataBand* band, const SlipSettings& s, long double slipWidth)
{
    const QString text = s.style.titleText.trimmed().isEmpty() ? s.setName : s.style.titleText.trimmed();
    auto* title = new MemoView(band);
    title->setBounds(double(5 * PerMm), double(7 * PerMm), double(slipWidth - 10 * PerMm), double(9 * PerMm));
    title->setMemo(QStringLiteral("%1 %2年%3月工资条").arg(text, s.year, s.month));
    title->setHAlign(HAlign::Center);
    title->setVAlign(VAlign::Center);
    title->font().Size = 14;
    title->font().Bold = true;
    fitTexts(title, QStringLiteral("标题"));
}

// The department: the department column's field, or the typed name, or nothing (no mode chosen).
MemoView* departmentBox(MasterDataBand* band, ReportDataSet* data, const SlipSettings& s)
{
    auto* department = new MemoView(band);
    department->setDataSet(data);
    if (s.departmentByName)
        department->setMemo(Strings::trim(s.departmentName));
    if (s.departmentByColumn)
        department->setDataField(QStringLiteral("item") + s.departmentColumn);
    return department;
}

// The employee's name from the name column.
MemoView* nameBox(MasterDataBand* band, ReportDataSet* data, const SlipSettings& s)
{
    auto* name = new MemoView(band);
    name->setDataSet(data);
    name->setDataField(QStringLiteral("item") + s.nameColumn);
    return name;
}

// "部门：… 姓名：… 2026年12月" from the table's left edge to the same margin on the right.
void addLabelledHeader(MasterDataBand* band, ReportDataSet* data, const SlipSettings& s, long double headerTop,
                       long double tableLeft, long double slipWidth)
{
    const long double right = slipWidth - tableLeft;
    const long double third = qMax(right - tableLeft, 30.0L) / 3;
    if (s.departmentByName || s.departmentByColumn) {
        MemoView* department = departmentBox(band, data, s);
        department->properties().Prefix = QStringLiteral("部门：");
        department->setBounds(double(tableLeft), double(headerTop), double(third), 20);
        fitTexts(department, QStringLiteral("部门"));
    }
    MemoView* name = nameBox(band, data, s);
    name->properties().Prefix = QStringLiteral("姓名：");
    name->setBounds(double(tableLeft + third), double(headerTop), double(third), 20);
    fitTexts(name, QStringLiteral("姓名"));
    auto* date = new MemoView(band);
    date->setMemo(QStringLiteral("%1年%2月").arg(s.year, s.month));
    date->setHAlign(HAlign::Right);
    date->setBounds(double(tableLeft + 2 * third), double(headerTop), double(third), 20);
    fitTexts(date, QStringLiteral("年月"));
}

// The design's header: four unlabelled boxes at their fixed places, closed up on narrow paper.
void addPlainHeader(MasterDataBand* band, ReportDataSet* data, const SlipSettings& s, long double headerTop,
                    int slipWidth)
{
    const long double k = headerScale(slipWidth);
    MemoView* department = departmentBox(band, data, s);
    department->setBounds(double(DepartmentLeft * k), double(headerTop), double(150 * k), 20);
    department->setHAlign(HAlign::Left);
    fitTexts(department, QStringLiteral("部门"));

    MemoView* name = nameBox(band, data, s);
    name->setBounds(double(NameLeft * k), double(headerTop), double(140 * k), 20);
    fitTexts(name, QStringLiteral("姓名"));

    headerBox(band, YearLeft * k, headerTop, double(100 * k), QStringLiteral("年份"))->setMemo(s.year);
    headerBox(band, MonthLeft * k, headerTop, double(100 * k), QStringLiteral("月份"))->setMemo(s.month);
}

QString emphasisedCaption(const SlipStyle& style, const QStringList& captions)
{
    if (!style.emphasis)
        return QString();
    if (!style.emphasisCaption.isEmpty())
        return style.emphasisCaption;
    for (const QString& c : captions)
        if (c.contains(QStringLiteral("实发")))
            return c;
    return QString();
}

} // namespace

void buildSlipReport(Report& report, ReportDataSet* data, const SlipSettings& s, const SlipItems& items)
{
    report.clear();
    auto* page = new ReportPage(&report);
    page->createUniqueName();
    const int paperWidth = parseInteger(s.paperWidth);
    const int paperHeight = parseInteger(s.paperHeight);
    const bool sheets = s.style.paper == SlipStyle::Paper::A4Sheets;
    // On A4 a slip is as wide as the sheet and as high as the layout's paper.
    const int slipWidth = sheets ? A4Width : paperWidth;
    page->setPaperWidth(sheets ? A4Width : paperWidth);
    page->setPaperHeight(sheets ? A4Height : paperHeight);

    auto* band = new MasterDataBand(page);
    band->createUniqueName();
    band->setDataSet(data);
    band->setHeight(double(paperHeight * PerMm));
    band->setWidth(double(slipWidth * PerMm));
    if (sheets) {
        const int perSheet = qMax(1, (A4Height + CutGap) / qMax(paperHeight + CutGap, 1));
        band->setStacking(perSheet, double((paperHeight + CutGap) * PerMm), true);
    }

    const int width = parseInteger(s.width);
    const int left = parseInteger(s.left);
    const int col = parseInteger(s.col);
    const int fontSize = parseInteger(s.fontSize);
    const int height = parseInteger(s.height);
    const int nameTop = parseInteger(s.nameTop);
    const int dataTop = parseInteger(s.dataTop);
    const long double headerTop = nameTop + HeaderTop;

    if (s.style.title)
        addTitle(band, s, slipWidth * PerMm);
    if (s.style.labels)
        addLabelledHeader(band, data, s, headerTop, left * PerMm - TableIndent, slipWidth * PerMm);
    else
        addPlainHeader(band, data, s, headerTop, slipWidth);

    const QString emphasis = emphasisedCaption(s.style, items.captions);
    const auto place = [&](int i) {
        const long double boxLeft = left * PerMm + (i % col) * width - TableIndent;
        const long double lineTop = 2 * height * (i / col) + TableTop + dataTop;
        return MasterDataBand::FlowSlot{ QRectF(double(boxLeft), double(lineTop), width, height),
                                         QRectF(double(boxLeft), double(lineTop + height), width, height) };
    };
    const int n = items.openItemTitles();
    QVector<MasterDataBand::FlowSlot> places;
    for (int i = 0; i < n; ++i) {
        if (i >= items.captions.size())
            throwListIndexError(i);
        const QString caption = items.captions[i];
        // A one-byte caption marks an unused place: the table keeps it empty.
        if (Gbk::byteLength(caption) <= 1)
            continue;
        if (col == 0)
            throw ConvertError(QStringLiteral("Division by zero"));
        const MasterDataBand::FlowSlot at = place(i);

        auto* captionBox = new MemoView(band);
        captionBox->setBounds(at.caption.x(), at.caption.y(), width, height);
        captionBox->font().Size = Gbk::byteLength(caption) <= SmallTextBytes ? fontSize : fontSize - 1;
        captionBox->setMemo(captionText(caption));
        captionBox->frame().Typ = AllFrameSides;
        fitTexts(captionBox, caption);

        // The value belongs to the item's own column, wherever that column stands in the row.
        const QString field = items.fieldNames.value(i);
        auto* valueBox = new MemoView(band);
        valueBox->setDataSet(data);
        valueBox->setDataField(field);
        valueBox->setBounds(at.value.x(), at.value.y(), width, height);
        // Long values start two points smaller, decided for each record's own text.
        valueBox->font().Size = fontSize;
        valueBox->properties().LongTextBytes = SmallTextBytes;
        valueBox->properties().LongTextDrop = 2;
        valueBox->frame().Typ = AllFrameSides;
        fitTexts(valueBox, caption);

        valueBox->properties().AlignNumbersRight = s.style.alignAmounts;
        if (s.style.hideZero) {
            captionBox->properties().FlowItem = valueBox->properties().FlowItem = i;
            valueBox->properties().HideWhenZero = true;
            places << place(int(places.size()));
        }
        if (!emphasis.isEmpty() && caption == emphasis) {
            for (MemoView* box : { captionBox, valueBox }) {
                box->font().Bold = true;
                box->properties().Fill = EmphasisGround;
            }
            // The figure the employee looks for keeps the full size while it fits.
            valueBox->properties().LongTextBytes = 0;
        }
    }
    band->setFlowSlots(places);
}
