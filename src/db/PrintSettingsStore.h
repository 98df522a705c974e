#pragma once

#include "db/SlipStyle.h"

#include <QString>
#include <functional>

// The per-user layout settings row of Paystrip_LogItem.
namespace PrintSettingsStore {

// Stored values, in the order the main window restores them.
enum class Setting
{
    Name,
    Area,
    Width,
    FontSize,
    Left,
    Col,
    Height,
    PaperWidth,
    PaperHeight
};

// Hands each stored value to apply, in that order; a value that is not a number stops with the
// conversion error, the values before it already applied. Returns the department mode, 0 with no row.
int load(const QString& employeeId, const std::function<void(Setting, double)>& apply);

struct Values
{
    QString width;
    double name = 1;
    QString year;
    QString month;
    QString area;
    int areaType = 0;
    QString fontSize;
    QString left;
    QString col;
    QString height;
    QString paperWidth;
    QString paperHeight;
};

// Replaces the user's rows in one transaction: a failed insert keeps the stored settings.
void save(const QString& employeeId, const Values& values, const SlipStyle& style);

// The user's slip style; the plain slip when none is stored (or the file predates styles).
SlipStyle loadStyle(const QString& employeeId);

} // namespace PrintSettingsStore
