#pragma once

#include "db/SlipStyle.h"

#include <QString>
#include <QStringList>
#include <functional>

class Report;
class ReportDataSet;

// The layout settings as the controls display them at the moment of the click.
struct SlipSettings
{
    QString paperWidth; // mm
    QString paperHeight; // mm
    QString width; // report units
    QString left; // mm
    QString col; // items per table line
    QString fontSize; // points
    QString height; // report units
    QString nameTop; // report units
    QString dataTop; // report units
    bool departmentByColumn = false;
    bool departmentByName = false;
    QString departmentColumn;
    QString departmentName;
    QString nameColumn;
    QString year;
    QString month;
    SlipStyle style;
    QString setName; // the title's text when the style gives none
};

// The items of the shown account set, as the salary grid lays them out.
struct SlipItems
{
    // Reopens the item definitions and answers how many there are.
    std::function<int()> openItemTitles;
    // Title caption and field name of each salary grid column.
    QStringList captions;
    QStringList fieldNames;
};

// Empties the report and builds one slip page per record of data: a header line of department, name,
// year and month, and a ruled table of caption boxes with their value boxes beneath. Every box fits its
// own text per record, so a slip looks the same whichever row the clerk has selected. A failing step
// stops the build; what was created so far stays until the next build.
void buildSlipReport(Report& report, ReportDataSet* data, const SlipSettings& settings, const SlipItems& items);
