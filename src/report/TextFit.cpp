#include "report/TextFit.h"

#include "core/Gbk.h"
#include "core/NumberFormat.h"
#include "report/ReportUnits.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRectF>
#include <cmath>

namespace {
constexpr double Step = 0.25; // points between tried sizes
constexpr double Tolerance = 1e-6;

// A device at 96 dpi: one of its pixels is one report unit.
const QPaintDevice* measuringDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

int alignmentFlags(const MemoProperties& p)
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
    return flags;
}

bool fitsIn(const QSizeF& size, const QSizeF& inner)
{
    return size.width() <= inner.width() + Tolerance && size.height() <= inner.height() + Tolerance;
}

// Sizes from `from` down to `to` in steps, `to` itself always tried last.
template <class Try> bool trySizes(double from, double to, Try&& attempt)
{
    for (double size = from; size > to + Tolerance; size -= Step)
        if (attempt(size))
            return true;
    return attempt(to);
}

double roundDownToStep(double size)
{
    return std::floor(size / Step + Tolerance) * Step;
}
} // namespace

namespace TextFitter {

QFont font(const ReportFont& face, double pointSize, int deviceDpi)
{
    QFont font(face.Name);
    font.setPointSizeF(pointSize * ReportUnits::PerInch / deviceDpi);
    font.setBold(face.Bold);
    font.setItalic(face.Italic);
    // Unhinted glyphs keep line breaks the same at every zoom and on paper.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QSizeF measure(const QFont& font, const QSizeF& inner, int flags, const QString& text)
{
    const QFontMetricsF metrics(font, measuringDevice());
    return metrics.boundingRect(QRectF(QPointF(0, 0), inner), flags, text).size();
}

TextFit fit(const MemoProperties& p, const QSizeF& inner, const QString& text)
{
    int align = alignmentFlags(p);
    if (p.AlignNumbersRight && readsAsNumber(text.mid(p.Prefix.size())))
        align = (align & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight;
    if (!p.ShrinkToFit) {
        int flags = align;
        if (p.WordWrap)
            flags |= Qt::TextWordWrap;
        if (!p.Clipped)
            flags |= Qt::TextDontClip;
        return { p.Font.Size, flags, true };
    }

    double start = p.Font.Size;
    if (p.LongTextBytes > 0 && Gbk::byteLength(text) > p.LongTextBytes)
        start -= p.LongTextDrop;
    start = qMax(start, p.MinWrapped);
    TextFit result{ start, align, true };
    if (text.isEmpty())
        return result;
    const auto fontAt = [&p](double size) { return font(p.Font, size, int(ReportUnits::PerInch)); };

    // One line (a stacked caption keeps its own line breaks), shrinking down to the single-line minimum.
    const double singleFloor = qMin(start, p.MinSingleLine);
    const QSizeF atStart = measure(fontAt(start), inner, align, text);
    if (fitsIn(atStart, inner))
        return result;
    // Text width scales with the size: begin near the size that fits instead of stepping down to it.
    double from = start;
    if (atStart.width() > inner.width())
        from = qMax(singleFloor, qMin(start, roundDownToStep(start * inner.width() / atStart.width())));
    if (atStart.height() > inner.height())
        from = qMax(singleFloor, qMin(from, roundDownToStep(start * inner.height() / atStart.height())));
    if (trySizes(from, singleFloor, [&](double size) {
            result.pointSize = size;
            return fitsIn(measure(fontAt(size), inner, align, text), inner);
        }))
        return result;

    // Then wrapped: at word boundaries where the words allow it, anywhere otherwise.
    const int byWords = align | Qt::TextWordWrap;
    const int anywhere = align | Qt::TextWrapAnywhere;
    if (trySizes(singleFloor, p.MinWrapped, [&](double size) {
            const QFont f = fontAt(size);
            result.pointSize = size;
            for (int flags : { byWords, anywhere }) {
                if (fitsIn(measure(f, inner, flags, text), inner)) {
                    result.flags = flags;
                    return true;
                }
            }
            return false;
        }))
        return result;
    result.pointSize = p.MinWrapped;
    result.flags = anywhere;
    result.whole = false;
    return result;
}

} // namespace TextFitter
