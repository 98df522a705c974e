#include "report/ReportRenderer.h"

#include "core/Fonts.h"
#include "report/PreparedReport.h"
#include "report/ReportUnits.h"

#include <QPainter>
#include <QPen>

namespace {
int textFlags(const MemoProperties& p)
{
    int flags = 0;
    switch (p.HorzAlign) {
    case HAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case HAlign::Right:
        flags |= Qt::AlignRight;
        break;
    case HAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case HAlign::Block:
        flags |= Qt::AlignJustify;
        break;
    }
    switch (p.VertAlign) {
    case VAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case VAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    case VAlign::Center:
        flags |= Qt::AlignVCenter;
        break;
    }
    if (p.WordWrap)
        flags |= Qt::TextWordWrap;
    if (!p.Clipped)
        flags |= Qt::TextDontClip;
    return flags;
}

void drawFrame(QPainter& painter, const QRectF& r, const ReportFrame& frame)
{
    if (!frame.Typ)
        return;
    painter.setPen(QPen(frame.Color, frame.Width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    if (frame.Typ == AllFrameSides) {
        painter.drawRect(r);
        return;
    }
    if (frame.Typ & FrameSide::Left)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.Typ & FrameSide::Right)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (frame.Typ & FrameSide::Top)
        painter.drawLine(r.topLeft(), r.topRight());
    if (frame.Typ & FrameSide::Bottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}
} // namespace

ReportRenderer::ReportRenderer(const PreparedReport& report)
    : m_report(report)
{
    // Chinese texts must come out in a face whose PDF text layer reads back right.
    static const bool fontsReady = (installFontSubstitutions(), true);
    Q_UNUSED(fontsReady);
}

void ReportRenderer::drawPage(QPainter& painter, int index, qreal scale)
{
    const PreparedReport::PageRef ref = m_report.page(index);
    painter.save();
    painter.scale(scale, scale);
    painter.translate(ref.page->contentOrigin());
    for (const MemoTemplate& memo : ref.page->memos)
        drawMemo(painter, memo, memo.properties.textFor(ref.record));
    painter.restore();
}

void ReportRenderer::drawMemo(QPainter& painter, const MemoTemplate& memo, const QString& text)
{
    const MemoProperties& p = memo.properties;
    if (!m_highlight.isEmpty() && text.contains(m_highlight, Qt::CaseInsensitive))
        painter.fillRect(memo.rect, QColor(255, 230, 80));
    if (!text.isEmpty()) {
        painter.setFont(font(p.Font, painter.device()->logicalDpiY()));
        painter.setPen(p.Font.Color);
        painter.drawText(memo.rect.adjusted(p.GapX, p.GapY, -p.GapX, -p.GapY), textFlags(p), text);
    }
    drawFrame(painter, memo.rect, p.Frame);
}

const QFont& ReportRenderer::font(const ReportFont& f, int deviceDpi)
{
    const FontKey key{ f.Name, f.Size, f.Bold, f.Italic, deviceDpi };
    auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return *it;
    QFont font(f.Name);
    // The painter is scaled to report units: a point must come out as 96/72 units on any device.
    font.setPointSizeF(f.Size * ReportUnits::PerInch / deviceDpi);
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    // Unhinted glyphs keep line breaks the same at every zoom and on paper.
    font.setHintingPreference(QFont::PreferNoHinting);
    return *m_fonts.insert(key, font);
}
