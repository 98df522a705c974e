/*
 * Paints prepared pages: drawPage places each record slot one pitch below the last, draws every
 * placed box through drawMemo (fill, find mark, fitted text, frame), and adds dashed cut lines
 * between slots. Fonts are cached by face, size, style and device DPI, so a renderer reused across
 * pages resolves each combination once. Font substitutions are installed on the first renderer
 * built.
 */
#include "report/ReportRenderer.h"

#include "core/Fonts.h"
#include "report/PreparedReport.h"
#include "report/ReportUnits.h"
#include "report/TextFit.h"

#include <QPainter>
#include <QPen>

namespace {
void drawFrame(QPainter& painter, const QRectF& r, const ReportFrame& frame)
{
    // Typ 0 draws nothing; all four sides go as one rectangle, and any other mix is drawn side by
    // side.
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
    const PageTemplate& page = *ref.page;
    painter.save();
    painter.scale(scale, scale);
    painter.translate(page.contentOrigin());
    for (int i = 0; i < ref.records; ++i) {
        const int record = ref.record + i;
        painter.save();
        painter.translate(0, i * page.recordPitch);
        for (const PlacedMemo& placed : page.placedMemos(record))
            drawMemo(painter, *placed.memo, placed.rect, placed.memo->properties.textFor(record));
        painter.restore();
        // Where to cut: halfway between this slip and the next, across the whole sheet.
        if (page.cutLines && i + 1 < ref.records) {
            // This is midway between this slot's bottom and the next slot's top: band height 300
            // and pitch 400 put the first cut at y = 350.
            const double y = i * page.recordPitch + (page.bandSize.height() + page.recordPitch) / 2;
            QPen pen(Qt::darkGray, 1, Qt::DashLine);
            painter.setPen(pen);
            painter.drawLine(QPointF(-page.contentOrigin().x(), y),
                             QPointF(page.paperSize().width() - page.contentOrigin().x(), y));
        }
    }
    painter.restore();
}

void ReportRenderer::drawMemo(QPainter& painter, const MemoTemplate& memo, const QRectF& rect, const QString& text)
{
    const MemoProperties& p = memo.properties;
    if (p.Fill.isValid())
        painter.fillRect(rect, p.Fill);
    // This is drawn after the fill, so the find mark stays visible, and before the text and frame,
    // so they sit on top of it.
    if (!m_highlight.isEmpty() && text.contains(m_highlight, Qt::CaseInsensitive))
        painter.fillRect(rect, QColor(255, 230, 80));
    if (!text.isEmpty()) {
        const QRectF inner = rect.adjusted(p.GapX, p.GapY, -p.GapX, -p.GapY);
        const TextFit fit = TextFitter::fit(p, inner.size(), text);
        // Fitting is measured at 96 dpi; the font is then resolved for the real device, so the
        // fitted size holds under the painter's scale.
        painter.setFont(font(p.Font, fit.pointSize, painter.device()->logicalDpiY()));
        painter.setPen(p.Font.Color);
        painter.drawText(inner, fit.flags, text);
    }
    drawFrame(painter, rect, p.Frame);
}

const QFont& ReportRenderer::font(const ReportFont& f, double pointSize, int deviceDpi)
{
    const FontKey key{ f.Name, pointSize, f.Bold, f.Italic, deviceDpi };
    auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return *it;
    return *m_fonts.insert(key, TextFitter::font(f, pointSize, deviceDpi));
}
