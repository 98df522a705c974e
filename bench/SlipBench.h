/*
 * Provides a report data set that computes each cell from its record index and field name, and
 * builds a one-page slip report over it. The report has four header boxes and, for each of the
 * forty captions, a framed caption box above a framed value box. slipBoxes reads record 0 of the
 * data set to choose the value font sizes, so the layout depends on that sample's text lengths.
 * buildSlipReport clears the report, then creates the page, band and memos, each given its parent
 * at construction.
 */
#pragma once

// Shared by the report benchmarks: a synthetic salary data set and the slip layout of the default
// settings (241 × 93 mm, header line, 40 items in 8 columns of 70 × 20 units, font size 9).

#include "core/Gbk.h"
#include "report/MasterDataBand.h"
#include "report/MemoView.h"
#include "report/Report.h"
#include "report/ReportDataSet.h"
#include "report/ReportPage.h"

#include <QFile>
#include <QStringList>

// Texts computed from the record index: the data set itself holds nothing.
class SyntheticDataSet : public ReportDataSet
{
public:
    explicit SyntheticDataSet(int records)
        : ReportDataSet(QStringLiteral("frxDBDataset_OK"))
        , m_records(records)
    {
    }
    void open() override { }
    int recordCount() const override { return m_records; }
    bool hasField(const QString& name) const override
    {
        // Accepts any name of the form item<n> with n ≥ 1, case-insensitively: "ITEM7" and
        // "item999" pass, "item0" and "itemx" do not.
        return name.startsWith(QLatin1String("item"), Qt::CaseInsensitive) && name.mid(4).toInt() > 0;
    }
    QString text(int record, const QString& name) const override
    {
        // Records outside 0 to recordCount − 1 yield an empty text.
        if (record < 0 || record >= m_records)
            return {};
        // The name is not checked here; a name with no number gives 0 and falls through to the
        // amount formula.
        const int item = name.mid(4).toInt();
        if (item == 1)
            return QStringLiteral("职工%1").arg(record + 1);
        if (item == 2)
            return QStringLiteral("部门%1").arg(record % 20 + 1);
        // For record 0, item 3: (37 + 303) % 900000 / 100.0 + 1000 = 1003.40.
        return QString::number(((record + 1) * 37 + item * 101) % 900000 / 100.0 + 1000, 'f', 2);
    }

private:
    int m_records;
};

inline QStringList slipCaptions()
{
    QStringList c = { "姓名",     "部门",     "基本工资", "岗位工资", "工龄工资", "绩效工资", "加班费",   "交通补贴",
                      "餐费补贴", "通讯补贴", "住房补贴", "高温补贴", "夜班津贴", "全勤奖",   "奖金",     "提成",
                      "其他补贴", "应发工资", "养老保险", "医疗保险", "失业保险", "公积金",   "大病医疗", "个税",
                      "事假扣款", "病假扣款", "迟到扣款", "其他扣款", "扣款合计", "实发工资", "工资",     "补发",
                      "补扣",     "工会费",   "房租",     "水电费",   "年终奖",   "独生子女", "取暖费",   "备注" };
    return c;
}

// One box of the slip as the builder places it (report units from the band's corner).
struct SlipBox
{
    QRectF rect;
    QString text; // fixed text
    QString field; // or the field whose text it shows
    int fontSize = 10;
    bool framed = false;
};

inline QVector<SlipBox> slipBoxes(const ReportDataSet& sample)
{
    // Eight boxes per row, each 70 × 20; left is scaled by 3.77953 below, the other offsets are
    // used as they are.
    const int col = 8, width = 70, height = 20, fontSize = 9, left = 20, nameTop = 10, dataTop = 15;
    QVector<SlipBox> boxes;
    boxes.append({ QRectF(75.5906, nameTop + 75.5906, 150, 20), QString(), QStringLiteral("item2"), 10, false });
    boxes.append({ QRectF(377.953, nameTop + 75.5906, 140, 20), QString(), QStringLiteral("item1"), 10, false });
    boxes.append({ QRectF(604.7248, nameTop + 75.5906, 100, 20), QStringLiteral("2014"), QString(), 10, false });
    boxes.append({ QRectF(680.3154, nameTop + 75.5906, 100, 20), QStringLiteral("2"), QString(), 10, false });
    const QStringList captions = slipCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        // Item i sits in column i % 8; for i = 9, x = 20 × 3.77953 + 70 − 10 ≈ 135.59.
        const double x = left * 3.77953 + (i % col) * width - 10;
        // Each row of items takes two box heights, caption above value; for i = 9 (row 1), y = 40
        // + 120.94496 + 15 = 175.94496.
        const double y = 2 * height * (i / col) + 120.94496 + dataTop;
        const QString field = QStringLiteral("item%1").arg(i + 1);
        // A caption longer than six bytes in GBK drops one point, a value two; values are judged
        // from record 0 only, so every record gets the same sizes.
        const int captionSize = Gbk::byteLength(captions[i]) <= 6 ? fontSize : fontSize - 1;
        const int valueSize = Gbk::byteLength(sample.text(0, field)) <= 6 ? fontSize : fontSize - 2;
        boxes.append({ QRectF(x, y, width, height), captions[i], QString(), captionSize, true });
        boxes.append({ QRectF(x, y + height, width, height), QString(), field, valueSize, true });
    }
    return boxes;
}

inline void buildSlipReport(Report& report, ReportDataSet* data)
{
    // Cleared first, so a reused report holds only the page built here.
    report.clear();
    auto* page = new ReportPage(&report);
    page->createUniqueName();
    page->setPaperWidth(241);
    page->setPaperHeight(93);
    auto* band = new MasterDataBand(page);
    band->createUniqueName();
    band->setDataSet(data);
    // The band spans the whole 241 × 93 paper, converted by the same factor as left.
    band->setHeight(93 * 3.77953);
    band->setWidth(241 * 3.77953);
    for (const SlipBox& box : slipBoxes(*data)) {
        auto* memo = new MemoView(band);
        // Fixed-text boxes get no data set; only field boxes read from data.
        memo->setDataSet(box.field.isEmpty() ? nullptr : data);
        memo->setDataField(box.field);
        memo->setMemo(box.text);
        memo->setBounds(box.rect.left(), box.rect.top(), box.rect.width(), box.rect.height());
        memo->font().Size = box.fontSize;
        // Only the caption and value boxes are framed; the four header boxes are not.
        if (box.framed)
            memo->frame().Typ = AllFrameSides;
    }
}

// Peak resident memory of this process in kB.
inline long peakRssKb()
{
    // Returns -1 when the file cannot be opened or no VmHWM line is found.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}
