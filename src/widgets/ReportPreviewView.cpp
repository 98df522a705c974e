/*
 * Shows a prepared report's pages stacked vertically in one scroll area. relayout turns each
 * template with pages into a Section (first page, count, top in pixels, page size at the current
 * zoom), and pageTop, pageAt and pageRect map between pages and scroll positions through those
 * sections. Page images are drawn only when painted and kept in a PageImageCache, which is cleared
 * whenever zoom, layout or highlight changes. The current page follows scrolling, except while
 * setCurrentPage scrolls, when it is set directly.
 */
#include "widgets/ReportPreviewView.h"

#include "report/PreparedReport.h"
#include "report/ReportRenderer.h"
#include "report/ReportUnits.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <climits>

namespace {
constexpr double MinZoom = 0.1;
constexpr double MaxZoom = 8.0;

// Narrows a 64-bit pixel position to int by clamping into low..INT_MAX, so a very long report
// cannot overflow a scroll bar value.
int toInt(qint64 v, qint64 low = 0)
{
    return int(std::clamp<qint64>(v, low, INT_MAX));
}
} // namespace

ReportPreviewView::ReportPreviewView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("previewView"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

ReportPreviewView::~ReportPreviewView() = default;

void ReportPreviewView::setReport(std::shared_ptr<PreparedReport> report)
{
    m_report = std::move(report);
    m_renderer = m_report ? std::make_unique<ReportRenderer>(*m_report) : nullptr;
    m_current = -1;
    relayout();
    setCurrentPage(0);
}

int ReportPreviewView::pageCount() const
{
    return m_report ? m_report->pageCount() : 0;
}

double ReportPreviewView::pixelsPerUnit() const
{
    // At zoom 1 a report inch spans one logical screen inch.
    return m_zoom * logicalDpiX() / ReportUnits::PerInch;
}

void ReportPreviewView::relayout()
{
    m_cache.clear();
    m_sections.clear();
    m_maxPage = QSize();
    // The first page starts one Gap below the top; each page then takes its height plus a Gap, so
    // a section of 3 pages 1000 px high takes 3 × (1000 + Gap).
    qint64 top = Gap;
    if (m_report) {
        const auto& templates = m_report->templates();
        for (int t = 0; t < int(templates.size()); ++t) {
            const int pages = templates[t].pageCount();
            // Templates without pages get no section, so sectionOf never finds them.
            if (pages == 0)
                continue;
            const QSize size = (templates[t].paperSize() * pixelsPerUnit()).toSize();
            m_sections.append({ m_report->firstPageOf(t), pages, top, size });
            top += qint64(pages) * (size.height() + Gap);
            // Templates may differ in paper size; the widest and tallest go into m_maxPage for the
            // horizontal range and the fit functions.
            m_maxPage = m_maxPage.expandedTo(size);
        }
    }
    m_contentHeight = top;
    updateScrollBars();
    viewport()->update();
}

void ReportPreviewView::updateScrollBars()
{
    const QSize view = viewport()->size();
    const int width = m_maxPage.width() + 2 * Gap;
    horizontalScrollBar()->setRange(0, qMax(0, width - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    // toInt keeps the range at 0 when the content is shorter than the view.
    verticalScrollBar()->setRange(0, toInt(m_contentHeight - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(qMax(20, view.height() / 10));
}

const ReportPreviewView::Section* ReportPreviewView::sectionOf(int index) const
{
    for (const Section& s : m_sections)
        if (index >= s.firstPage && index < s.firstPage + s.count)
            return &s;
    return nullptr;
}

qint64 ReportPreviewView::pageTop(int index) const
{
    const Section* s = sectionOf(index);
    // A page in no section gets top 0.
    return s ? s->top + qint64(index - s->firstPage) * (s->pageSize.height() + Gap) : 0;
}

int ReportPreviewView::pageAt(qint64 y) const
{
    // The page whose slot (the page and the gap under it) covers y.
    for (int i = int(m_sections.size()) - 1; i >= 0; --i) {
        const Section& s = m_sections[i];
        // Searching from the last section, the first that starts at or above y owns it; y above
        // every section falls into the first. Clamping k keeps y past a section's end on its last
        // page: for a 3-page section with slots of 1010 px and y 5000 px below its top, k = 4
        // clamps to 2.
        if (y >= s.top || i == 0) {
            const qint64 slot = s.pageSize.height() + Gap;
            const qint64 k = std::clamp<qint64>((y - s.top) / slot, 0, s.count - 1);
            return s.firstPage + int(k);
        }
    }
    // Reached only when there are no sections.
    return -1;
}

QRect ReportPreviewView::pageRect(int index) const
{
    const Section* s = sectionOf(index);
    if (!s)
        return {};
    // Pages are centred in the wider of the viewport and the widest page plus its gaps, then
    // shifted by the horizontal scroll.
    const int contentWidth = qMax(viewport()->width(), m_maxPage.width() + 2 * Gap);
    const int x = (contentWidth - s->pageSize.width()) / 2 - horizontalScrollBar()->value();
    const qint64 y = pageTop(index) - verticalScrollBar()->value();
    // Far-off pages clamp at INT_MIN / 2 so the rect's bottom, y plus height, stays within int.
    return QRect(QPoint(x, toInt(y, INT_MIN / 2)), s->pageSize);
}

void ReportPreviewView::setCurrentPage(int index)
{
    if (pageCount() == 0) {
        setCurrent(-1);
        return;
    }
    // Out-of-range indexes clamp: -5 becomes 0, and 12 in a 10-page report becomes 9.
    index = qBound(0, index, pageCount() - 1);
    // Scrolling here must not move the current page to whatever lies at the top (the last pages may
    // never reach the top).
    m_navigating = true;
    // Leaves the page's gap visible above it; the scroll bar clamps to its range, so a last page
    // that cannot reach the top stops lower.
    verticalScrollBar()->setValue(toInt(pageTop(index) - Gap));
    m_navigating = false;
    setCurrent(index);
}

void ReportPreviewView::setCurrent(int index)
{
    if (index == m_current)
        return;
    m_current = index;
    emit currentPageChanged(index);
}

void ReportPreviewView::setZoom(double zoom)
{
    zoom = qBound(MinZoom, zoom, MaxZoom);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    // relayout moves every page, so the current page is kept and scrolled back into place at the
    // new scale.
    const int keep = m_current;
    relayout();
    if (keep >= 0)
        setCurrentPage(keep);
    emit zoomChanged(m_zoom);
}

void ReportPreviewView::fitWidth()
{
    if (m_maxPage.isEmpty())
        return;
    const double available = viewport()->width() - 2 * Gap;
    // Sizes scale linearly with zoom: with 500 px of room after the gaps, a widest page of 1000 px
    // at zoom 1 gives zoom 0.5.
    setZoom(m_zoom * available / m_maxPage.width());
}

void ReportPreviewView::fitPage()
{
    if (m_maxPage.isEmpty())
        return;
    const double w = (viewport()->width() - 2 * Gap) / double(m_maxPage.width());
    const double h = (viewport()->height() - 2 * Gap) / double(m_maxPage.height());
    // The smaller ratio wins, so the largest page fits both ways.
    setZoom(m_zoom * qMin(w, h));
}

void ReportPreviewView::setHighlight(const QString& text)
{
    if (!m_renderer)
        return;
    m_renderer->setHighlight(text);
    // Cached images carry the old highlight, so all are dropped.
    m_cache.clear();
    viewport()->update();
}

void ReportPreviewView::reload()
{
    const int keep = m_current;
    relayout();
    if (keep >= 0)
        setCurrentPage(keep);
}

QImage ReportPreviewView::pageImage(int index)
{
    QImage image = m_cache.find(index);
    if (!image.isNull())
        return image;
    const Section* s = sectionOf(index);
    const qreal dpr = devicePixelRatioF();
    // The buffer is in device pixels: a 600 × 800 page at ratio 2 is 1200 × 1600, painted back at
    // its logical size.
    image = QImage(s->pageSize * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    // Fonts are sized for the device's resolution: make it the same on every screen.
    image.setDotsPerMeterX(qRound(ReportUnits::PerInch / 0.0254));
    image.setDotsPerMeterY(qRound(ReportUnits::PerInch / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_renderer->drawPage(painter, index, pixelsPerUnit());
    painter.end();
    // Counts real renders only; cache hits return above.
    ++m_renderCount;
    m_cache.insert(index, image);
    return image;
}

void ReportPreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (pageCount() == 0) {
        painter.setPen(palette().color(QPalette::BrightText));
        painter.drawText(viewport()->rect(), Qt::AlignCenter, QStringLiteral("没有可预览的页面"));
        emit painted();
        return;
    }
    const qint64 top = verticalScrollBar()->value();
    // Only pages from the one at the view's top to the one at its bottom are considered; the
    // intersect test skips one whose slot reaches the view only with its gap.
    const int first = pageAt(top);
    const int last = pageAt(top + viewport()->height());
    for (int index = first; index <= last; ++index) {
        const QRect r = pageRect(index);
        if (!r.intersects(viewport()->rect()))
            continue;
        // A translucent shadow 3 px down and right, drawn before the page so the page covers all
        // but its edge.
        painter.fillRect(r.translated(3, 3), QColor(0, 0, 0, 90));
        painter.drawImage(r.topLeft(), pageImage(index));
    }
    emit painted();
}

void ReportPreviewView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll ranges and steps depend on the viewport size.
    updateScrollBars();
}

void ReportPreviewView::scrollContentsBy(int, int)
{
    if (!m_navigating && pageCount() > 0)
        setCurrent(pageAt(qint64(verticalScrollBar()->value()) + Gap + 1));
    viewport()->update();
}

void ReportPreviewView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // One notch up zooms by 1.25 and one down by 0.8, so up then down returns to the same
        // zoom; without Ctrl the wheel scrolls.
        setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void ReportPreviewView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        setCurrentPage(0);
        break;
    case Qt::Key_End:
        setCurrentPage(pageCount() - 1);
        break;
    default:
        // Other keys go to the base class and return without being accepted here.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}
