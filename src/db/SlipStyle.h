#pragma once

#include <QString>

// How a user's slips look beyond the layout's geometry. The defaults are the plain slip on continuous
// paper: every style is something the clerk turns on.
struct SlipStyle
{
    enum class Paper
    {
        Continuous, // one slip a page, the page the size of the slip
        A4Sheets, // as many slips as fit on an A4 portrait sheet, with cut lines between
    };
    Paper paper = Paper::Continuous;
    bool title = false;
    QString titleText; // empty: the set's name
    bool labels = false;
    bool hideZero = false;
    bool alignAmounts = false;
    bool emphasis = false;
    QString emphasisCaption; // empty: the first caption holding "实发"
};
