#pragma once

#include <QFont>
#include <QHash>
#include <QRectF>
#include <QString>

class QPainter;
class PreparedReport;
struct MemoTemplate;
struct ReportFont;

// Draws prepared pages with QPainter, the same way for the preview, the printer and PDF files. Only the
// record of the page drawn is read.
class ReportRenderer
{
public:
    explicit ReportRenderer(const PreparedReport& report);

    // Boxes whose text contains this are drawn on a marked background (the preview's find).
    void setHighlight(const QString& text) { m_highlight = text; }

    // Draws page `index` with the paper's top-left corner at the painter's origin, `scale` device pixels
    // to the report unit.
    void drawPage(QPainter& painter, int index, qreal scale);

private:
    void drawMemo(QPainter& painter, const MemoTemplate& memo, const QRectF& rect, const QString& text);
    const QFont& font(const ReportFont& font, double pointSize, int deviceDpi);

    struct FontKey
    {
        QString name;
        double size;
        bool bold;
        bool italic;
        int dpi;
        bool operator==(const FontKey& o) const
        {
            return size == o.size && dpi == o.dpi && bold == o.bold && italic == o.italic && name == o.name;
        }
    };
    friend size_t qHash(const FontKey& k, size_t seed)
    {
        return qHashMulti(seed, k.name, k.size, k.bold, k.italic, k.dpi);
    }

    const PreparedReport& m_report;
    QString m_highlight;
    QHash<FontKey, QFont> m_fonts;
};
