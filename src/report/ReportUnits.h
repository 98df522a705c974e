#pragma once

// Report objects are placed in units of 1/96 inch; paper sizes and page margins are millimetres.
namespace ReportUnits {
constexpr double PerMillimetre = 3.77953;
constexpr double PerInch = 96.0;
constexpr double PerPoint = PerInch / 72.0;

inline double fromMillimetres(double mm)
{
    return mm * PerMillimetre;
}
} // namespace ReportUnits
