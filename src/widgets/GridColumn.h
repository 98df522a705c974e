#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// One column of a data grid: the field it shows (bound by name, wherever the field stands in the
// query) and how its cells and title look.
struct GridColumn
{
    QString fieldName;
    int width = 64;
    // "|" stacks title levels, the text before the first "|" on top; adjacent columns sharing the
    // upper texts share those title cells.
    QString title;
    Qt::Alignment layout = Qt::AlignLeft | Qt::AlignTop;
    Qt::Alignment titleAlignment = Qt::AlignLeft;
    QColor titleColor; // invalid: the palette's button colour
    QColor titleFontColor; // invalid: the palette's button text colour
    QFont titleFont;
};
