#pragma once

#include "report/MemoProperties.h"

#include <QFont>
#include <QSizeF>

// How one text is drawn in one box: the size it gets and the flags that lay it out. Measured in report
// units (1/96 inch) with the same layout QPainter uses, so what fits here fits on every device.
struct TextFit
{
    double pointSize = 10;
    int flags = 0; // for QPainter::drawText
    bool whole = true; // false: part of the text lies outside the box even at the smallest size
};

namespace TextFitter {
// The layout of `text` inside a box whose inner area (bounds less the gaps) is `inner`.
TextFit fit(const MemoProperties& properties, const QSizeF& inner, const QString& text);
// The box's face at `pointSize`, resolved for a device of `deviceDpi` whose painter is scaled to report
// units: a point comes out as 96/72 units on any device.
QFont font(const ReportFont& face, double pointSize, int deviceDpi);
// Size in report units of the text as QPainter lays it out in `inner` with `flags`.
QSizeF measure(const QFont& font, const QSizeF& inner, int flags, const QString& text);
} // namespace TextFitter
