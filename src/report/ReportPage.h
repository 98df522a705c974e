#pragma once

#include "report/ReportComponent.h"

#include <QMarginsF>
#include <QPageLayout>

class MasterDataBand;

// A page of the report layout. A new page is A4 portrait with no margins; setting either paper dimension makes the
// paper size a custom one.
class ReportPage : public ReportComponent
{
public:
    enum Orientation
    {
        Portrait,
        Landscape
    };
    static constexpr int PaperA4 = 9;
    static constexpr int PaperCustom = 256;

    explicit ReportPage(Report* report);

    QString baseName() const override { return QStringLiteral("Page"); }

    double paperWidth() const { return m_paperWidth; } // mm
    double paperHeight() const { return m_paperHeight; }
    void setPaperWidth(double mm);
    void setPaperHeight(double mm);
    int paperSize() const { return m_paperSize; }

    Orientation orientation() const { return m_orientation; }
    // Turning the page swaps its paper dimensions.
    void setOrientation(Orientation orientation);

    QMarginsF margins() const { return m_margins; } // mm
    void setMargins(const QMarginsF& mm) { m_margins = mm; }

    QList<MasterDataBand*> bands() const;
    // The sheet as Qt describes it: the paper as it lies, margins in millimetres.
    QPageLayout pageLayout() const;

private:
    double m_paperWidth = 210;
    double m_paperHeight = 297;
    int m_paperSize = PaperA4;
    Orientation m_orientation = Portrait;
    QMarginsF m_margins;
};
