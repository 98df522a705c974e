#pragma once

#include "widgets/PageImageCache.h"

#include <QAbstractScrollArea>
#include <QVector>
#include <memory>

class PreparedReport;
class ReportRenderer;

// The pages of a prepared report one under the other. Only the pages in sight are drawn, from the
// renderer, through a small cache; nothing here grows with the number of pages.
class ReportPreviewView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int Gap = 10; // pixels around and between pages

    explicit ReportPreviewView(QWidget* parent = nullptr);
    ~ReportPreviewView() override;

    void setReport(std::shared_ptr<PreparedReport> report);
    std::shared_ptr<PreparedReport> report() const { return m_report; }
    int pageCount() const;

    // From 0; -1 when there are no pages.
    int currentPage() const { return m_current; }
    void setCurrentPage(int index);

    double zoom() const { return m_zoom; } // 1.0 = 100 %
    void setZoom(double zoom);
    void fitWidth();
    void fitPage();

    void setHighlight(const QString& text);
    // The pages' paper changed (page setup): lay out and draw again.
    void reload();

    int renderCount() const { return m_renderCount; } // pages drawn so far, cache misses

    // Where page `index` lies, in viewport coordinates.
    QRect pageRect(int index) const;

signals:
    void currentPageChanged(int index);
    void zoomChanged(double zoom);
    void painted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Section
    {
        int firstPage;
        int count;
        qint64 top;
        QSize pageSize; // pixels at the current zoom
    };

    double pixelsPerUnit() const;
    void relayout();
    void updateScrollBars();
    const Section* sectionOf(int index) const;
    int pageAt(qint64 y) const;
    qint64 pageTop(int index) const;
    QImage pageImage(int index);
    void setCurrent(int index);

    std::shared_ptr<PreparedReport> m_report;
    std::unique_ptr<ReportRenderer> m_renderer;
    PageImageCache m_cache;
    QVector<Section> m_sections;
    QSize m_maxPage;
    qint64 m_contentHeight = 0;
    double m_zoom = 1.0;
    int m_current = -1;
    bool m_navigating = false;
    int m_renderCount = 0;
};
