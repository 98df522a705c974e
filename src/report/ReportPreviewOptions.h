#pragma once

#include <QFlags>
#include <QString>
#include <functional>

// How the preview window opens; Clear on the report leaves these alone.
struct ReportPreviewOptions
{
    enum Button
    {
        Print = 0x1,
        Export = 0x2,
        Zoom = 0x4,
        Find = 0x8,
        PageSetup = 0x10,
        Navigator = 0x20,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    Buttons buttons = Buttons(0x3F);
    double zoom = 1.0; // 1.0 = 100 %
    bool modal = true;
    bool maximized = true;
    // Names the print job and titles an exported PDF: "工资条 <set> <year>年<month>月".
    QString documentName;
    // When set, the preview offers "分发工资条" (one file per employee) and runs this.
    std::function<void()> distribute;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(ReportPreviewOptions::Buttons)
