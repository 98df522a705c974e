/*
 * Builds the layout settings one user's controls would show at start-up, each as the text its
 * control displays. storedSlipSettings starts from the LayoutControls defaults and lets
 * PrintSettingsStore::load overwrite whatever it has stored. It then passes each value through
 * spinText, which clamps and rounds, or through numericText for the paper size and the two fixed
 * tops.
 */
#include "slip/LayoutControls.h"

#include "core/NumberFormat.h"
#include "db/PrintSettingsStore.h"

#include <algorithm>
#include <cmath>

namespace LayoutControls {

QString spinText(double value, const SpinRange& range)
{
    // A range whose minimum equals its maximum sets no bound, so the value passes through
    // unchanged.
    if (range.minimum != range.maximum)
        value = std::clamp(value, range.minimum, range.maximum);
    // llround rounds halves away from zero. For example, Width holds a stored 120 to 100 and shows
    // "100", and Left shows 19.5 as "20".
    return QString::number(qint64(std::llround(value)));
}

QString numericText(qint64 value)
{
    return formatWholeNumber(value);
}

SlipSettings storedSlipSettings(const QString& employeeId, int year, int month)
{
    double name = Name.defaultValue, area = Area.defaultValue, col = Col.defaultValue;
    double fontSize = FontSize.defaultValue, width = Width.defaultValue, left = Left.defaultValue;
    double height = Height.defaultValue, paperWidth = PaperWidth, paperHeight = PaperHeight;
    using PrintSettingsStore::Setting;
    // The callback runs only for the settings that are stored, so every other one keeps the
    // default it was given above. The call's return value selects the department mode.
    const int mode = PrintSettingsStore::load(employeeId, [&](Setting s, double v) {
        switch (s) {
        case Setting::Name:
            name = v;
            break;
        case Setting::Area:
            area = v;
            break;
        case Setting::Width:
            width = v;
            break;
        case Setting::FontSize:
            fontSize = v;
            break;
        case Setting::Left:
            left = v;
            break;
        case Setting::Col:
            col = v;
            break;
        case Setting::Height:
            height = v;
            break;
        case Setting::PaperWidth:
            paperWidth = v;
            break;
        case Setting::PaperHeight:
            paperHeight = v;
            break;
        }
    });
    SlipSettings s;
    s.paperWidth = numericText(toWholeNumber(paperWidth));
    s.paperHeight = numericText(toWholeNumber(paperHeight));
    s.width = spinText(width, Width);
    s.left = spinText(left, Left);
    s.col = spinText(col, Col);
    s.fontSize = spinText(fontSize, FontSize);
    s.height = spinText(height, Height);
    // Both tops always come from the constants and never from the store.
    s.nameTop = numericText(qint64(NameTop));
    s.dataTop = numericText(qint64(DataTop));
    // Mode 1 takes the department from a column and mode 2 from a typed name; any other mode
    // leaves both flags false.
    s.departmentByColumn = mode == 1;
    s.departmentByName = mode == 2;
    s.departmentColumn = spinText(area, Area);
    s.nameColumn = spinText(name, Name);
    s.year = QString::number(year);
    s.month = QString::number(month);
    s.style = PrintSettingsStore::loadStyle(employeeId);
    return s;
}

} // namespace LayoutControls
