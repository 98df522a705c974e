#pragma once

// The layout settings and items the slip tests start from.

#include "slip/SlipReportBuilder.h"

#include <QStringList>

// The layout controls at their defaults (241 x 93 mm, 8 items of 70 x 20 units a line, 9 pt), department
// from column 2, name from column 1.
inline SlipSettings defaultSlipSettings(const QString& year = "2026", const QString& month = "12")
{
    SlipSettings s;
    s.paperWidth = "241";
    s.paperHeight = "93";
    s.width = "70";
    s.left = "20";
    s.col = "8";
    s.fontSize = "9";
    s.height = "20";
    s.nameTop = "10";
    s.dataTop = "15";
    s.departmentColumn = "2";
    s.nameColumn = "1";
    s.year = year;
    s.month = month;
    return s;
}

// Items captioned as given, under item1, item2, ... unless field names are given.
inline SlipItems slipItemsOf(const QStringList& captions, QStringList fields = {})
{
    if (fields.isEmpty())
        for (int i = 0; i < captions.size(); ++i)
            fields << QStringLiteral("item%1").arg(i + 1);
    SlipItems items;
    const int n = int(captions.size());
    items.openItemTitles = [n] { return n; };
    items.captions = captions;
    items.fieldNames = fields;
    return items;
}
