#include "report/ReportCheck.h"

#include "core/Fonts.h"
#include "report/PreparedReport.h"
#include "report/ReportUnits.h"
#include "report/TextFit.h"

namespace {
constexpr double Tolerance = 0.01; // report units

QString describe(const MemoTemplate& memo)
{
    return memo.properties.Description.isEmpty() ? QStringLiteral("未命名项目") : memo.properties.Description;
}

QString listed(const QStringList& names)
{
    return names.join(QStringLiteral("、"));
}
} // namespace

ReportCheck::ReportCheck(const PreparedReport& report)
    : m_report(report)
    , m_pageCount(report.pageCount())
{
    checkLayout();
}

ReportCheck::~ReportCheck() = default;

void ReportCheck::checkLayout()
{
    for (const PageTemplate& page : m_report.templates()) {
        // Each slip keeps to its band, and the bands of a sheet keep to the paper.
        const QRectF paper(QPointF(0, 0), page.paperSize());
        const QPointF origin = page.contentOrigin();
        const QSizeF stack(page.bandSize.width(),
                           page.bandSize.height() + (page.recordsPerPage - 1) * page.recordPitch);
        const bool bandOnPaper = inside(QRectF(origin, stack), paper);
        // Items that close up over hidden ones land where each record puts them: checked page by page.
        const bool flowing = page.hidesItems();
        for (const MemoTemplate& memo : page.memos) {
            if (flowing && memo.properties.FlowItem >= 0)
                continue;
            if (!bandOnPaper || !inside(memo.rect, QRectF(QPointF(0, 0), page.bandSize)))
                noteOffPaper(memo);
        }
    }
}

bool ReportCheck::inside(const QRectF& r, const QRectF& area)
{
    return r.left() >= area.left() - Tolerance && r.top() >= area.top() - Tolerance
        && r.right() <= area.right() + Tolerance && r.bottom() <= area.bottom() + Tolerance;
}

void ReportCheck::noteOffPaper(const MemoTemplate& memo)
{
    if (!m_offPaper.contains(describe(memo)))
        m_offPaper << describe(memo);
}

bool ReportCheck::checkMorePages(int count)
{
    const int end = qMin(m_pageCount, m_nextPage + qMax(count, 0));
    for (; m_nextPage < end; ++m_nextPage) {
        const PreparedReport::PageRef ref = m_report.page(m_nextPage);
        const PageTemplate& page = *ref.page;
        const bool flowing = page.hidesItems();
        for (int i = 0; i < ref.records; ++i) {
            const int record = ref.record + i;
            for (const PlacedMemo& placed : page.placedMemos(record)) {
                const MemoProperties& p = placed.memo->properties;
                if (!p.ShrinkToFit)
                    continue;
                if (flowing && p.FlowItem >= 0 && !inside(placed.rect, QRectF(QPointF(0, 0), page.bandSize)))
                    noteOffPaper(*placed.memo);
                // Only boxes that fit their texts promise to print them whole. A fixed text reads the same
                // for every record of its band.
                if (!p.isBound() && record != page.firstRecord)
                    continue;
                const QString text = p.textFor(record);
                if (text.isEmpty())
                    continue;
                noteCharacters(text);
                checkText(*placed.memo, text, m_nextPage);
            }
        }
    }
    return !finished();
}

// Widths that bound a text from above without laying it out: an ASCII character by its own advance,
// any other by the size of the font (no Chinese glyph is wider).
struct ReportCheck::Estimate
{
    double ascii[128] = {};
    double em = 0;
    double lineHeight = 0;

    explicit Estimate(const MemoProperties& p)
    {
        const QFont font = TextFitter::font(p.Font, p.MinSingleLine, int(ReportUnits::PerInch));
        for (int c = 32; c < 128; ++c)
            ascii[c] = TextFitter::measure(font, QSizeF(1e6, 1e6), 0, QString(QChar(c))).width();
        em = p.MinSingleLine * ReportUnits::PerPoint;
        lineHeight = TextFitter::measure(font, QSizeF(1e6, 1e6), 0, QStringLiteral("国Ag")).height();
    }

    double width(const QString& text) const
    {
        double w = 0;
        for (const QChar c : text)
            w += c.unicode() < 128 ? ascii[c.unicode()] : em;
        return w * 1.02; // room for rounding in the real layout
    }
};

void ReportCheck::checkText(const MemoTemplate& memo, const QString& text, int page)
{
    const MemoProperties& p = memo.properties;
    const QString name = describe(memo);
    if (m_tooLongSeen.contains(name))
        return;
    const QSizeF inner = memo.rect.adjusted(p.GapX, p.GapY, -p.GapX, -p.GapY).size();
    // A text that fits one line at the smallest single-line size prints whole: no need to lay it out.
    const FontKey key{ p.Font.Name, p.Font.Bold, p.Font.Italic, p.MinSingleLine };
    auto it = m_estimates.find(key);
    if (it == m_estimates.end())
        it = m_estimates.emplace(key, std::make_unique<Estimate>(p)).first;
    const Estimate& estimate = *it->second;
    if (estimate.lineHeight <= inner.height() && estimate.width(text) <= inner.width()
        && !text.contains(QLatin1Char('\n')))
        return;
    if (TextFitter::fit(p, inner, text).whole)
        return;
    m_tooLongSeen.insert(name);
    m_tooLong << QStringLiteral("%1（第 %2 页）").arg(name).arg(page + 1);
}

void ReportCheck::noteCharacters(const QString& text)
{
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        // Liberation Sans holds every printable ASCII character; line breaks and tabs draw nothing.
        if (c.unicode() < 0x80)
            continue;
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[++i]);
        if (m_charactersSeen.contains(code))
            continue;
        m_charactersSeen.insert(code);
        if (!Fonts::covers(code))
            m_missing += QString::fromUcs4(&code, 1);
    }
}

QString ReportCheck::message() const
{
    QStringList lines;
    if (cutsText())
        lines << cutTextMessage();
    if (!m_missing.isEmpty())
        lines << missingCharactersMessage();
    return lines.join(QLatin1Char('\n'));
}

QString ReportCheck::missingCharactersMessage() const
{
    return m_missing.isEmpty() ? QString() : QStringLiteral("以下字符没有可用的字体，会打印成空白：%1").arg(m_missing);
}

QString ReportCheck::cutTextMessage() const
{
    QStringList lines;
    if (!m_offPaper.isEmpty())
        lines << QStringLiteral("以下工资项目超出纸张范围，不会打印完整：%1。请加大纸张宽度或高度，"
                                "或减少每行项目数、项目宽度或项目高度。")
                     .arg(listed(m_offPaper));
    if (!m_tooLong.isEmpty())
        lines << QStringLiteral("以下工资项目的内容缩到最小字号仍放不下，不会打印完整：%1。请加大项目宽度或项目高度。")
                     .arg(listed(m_tooLong));
    return lines.join(QLatin1Char('\n'));
}
