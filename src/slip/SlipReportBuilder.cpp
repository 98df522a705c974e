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

// A stacked title "应发|基本工资" is printed on two lines.
QString captionText(const QString& caption)
{
    QString text = caption;
    return text.replace(QLatin1Char('|'), QLatin1Char('\n'));
}

} // namespace

void buildSlipReport(Report& report, ReportDataSet* data, const SlipSettings& s, const SlipItems& items)
{
    report.clear();
    auto* page = new ReportPage(&report);
    page->createUniqueName();
    const int paperWidth = parseInteger(s.paperWidth);
    const int paperHeight = parseInteger(s.paperHeight);
    page->setPaperWidth(paperWidth);
    page->setPaperHeight(paperHeight);

    auto* band = new MasterDataBand(page);
    band->createUniqueName();
    band->setDataSet(data);
    band->setHeight(double(paperHeight * PerMm));
    band->setWidth(double(paperWidth * PerMm));

    const int width = parseInteger(s.width);
    const int left = parseInteger(s.left);
    const int col = parseInteger(s.col);
    const int fontSize = parseInteger(s.fontSize);
    const int height = parseInteger(s.height);
    const int nameTop = parseInteger(s.nameTop);
    const int dataTop = parseInteger(s.dataTop);
    const long double headerTop = nameTop + HeaderTop;
    const long double k = headerScale(paperWidth);

    auto* department = new MemoView(band);
    department->setDataSet(data);
    if (s.departmentByName)
        department->setMemo(Strings::trim(s.departmentName));
    if (s.departmentByColumn)
        department->setDataField(QStringLiteral("item") + s.departmentColumn);
    department->setBounds(double(DepartmentLeft * k), double(headerTop), double(150 * k), 20);
    department->setHAlign(HAlign::Left);
    fitTexts(department, QStringLiteral("部门"));

    auto* name = new MemoView(band);
    name->setDataSet(data);
    name->setDataField(QStringLiteral("item") + s.nameColumn);
    name->setBounds(double(NameLeft * k), double(headerTop), double(140 * k), 20);
    fitTexts(name, QStringLiteral("姓名"));

    headerBox(band, YearLeft * k, headerTop, double(100 * k), QStringLiteral("年份"))->setMemo(s.year);
    headerBox(band, MonthLeft * k, headerTop, double(100 * k), QStringLiteral("月份"))->setMemo(s.month);

    const int n = items.openItemTitles();
    for (int i = 0; i < n; ++i) {
        if (i >= items.captions.size())
            throwListIndexError(i);
        const QString caption = items.captions[i];
        // A one-byte caption marks an unused place: the table keeps it empty.
        if (Gbk::byteLength(caption) <= 1)
            continue;
        if (col == 0)
            throw ConvertError(QStringLiteral("Division by zero"));
        const long double boxLeft = left * PerMm + (i % col) * width - TableIndent;
        const long double lineTop = 2 * height * (i / col) + TableTop + dataTop;

        auto* captionBox = new MemoView(band);
        captionBox->setBounds(double(boxLeft), double(lineTop), width, height);
        captionBox->font().Size = Gbk::byteLength(caption) <= SmallTextBytes ? fontSize : fontSize - 1;
        captionBox->setMemo(captionText(caption));
        captionBox->frame().Typ = AllFrameSides;
        fitTexts(captionBox, caption);

        // The value belongs to the item's own column, wherever that column stands in the row.
        const QString field = items.fieldNames.value(i);
        auto* valueBox = new MemoView(band);
        valueBox->setDataSet(data);
        valueBox->setDataField(field);
        valueBox->setBounds(double(boxLeft), double(lineTop + height), width, height);
        // Long values start two points smaller, decided for each record's own text.
        valueBox->font().Size = fontSize;
        valueBox->properties().LongTextBytes = SmallTextBytes;
        valueBox->properties().LongTextDrop = 2;
        valueBox->frame().Typ = AllFrameSides;
        fitTexts(valueBox, caption);
    }
}
