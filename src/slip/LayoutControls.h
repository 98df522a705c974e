#pragma once

#include "slip/SlipReportBuilder.h"

#include <QString>

// Ranges and defaults of the layout controls, shared by the main window and the headless slip export.
struct SpinRange
{
    double minimum;
    double maximum;
    double defaultValue;
};

namespace LayoutControls {
constexpr SpinRange Name{ 1, 60, 1 };
constexpr SpinRange Area{ 1, 60, 2 };
constexpr SpinRange Col{ 1, 20, 8 };
constexpr SpinRange FontSize{ 5, 20, 9 };
constexpr SpinRange Width{ 50, 100, 70 };
constexpr SpinRange Left{ 1, 50, 20 };
constexpr SpinRange Height{ 1, 30, 20 };
constexpr double PaperWidth = 241;
constexpr double PaperHeight = 93;
constexpr double NameTop = 10;
constexpr double DataTop = 15;

// What a spin edit shows for a value: held to its range, the nearest whole number.
QString spinText(double value, const SpinRange& range);
// What a numeric edit shows: ",0;(,0)" with the locale's thousands separator.
QString numericText(qint64 value);

// The settings a user's main window would show after start-up: stored values over the defaults.
SlipSettings storedSlipSettings(const QString& employeeId, int year, int month);
} // namespace LayoutControls
