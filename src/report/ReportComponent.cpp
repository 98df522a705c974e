#include "report/ReportComponent.h"

#include "report/Report.h"

#include <QSet>
#include <stdexcept>

ReportComponent::ReportComponent(Report* report, ReportComponent* parent)
    : m_report(report)
    , m_parent(parent)
{
    if (!report)
        throw std::invalid_argument("report object created without a report");
    if (parent)
        parent->m_objects.append(this);
    report->adopt(this);
}

ReportComponent::~ReportComponent() = default;

void ReportComponent::CreateUniqueName()
{
    QSet<QString> used;
    for (const ReportComponent* object : m_report->AllObjects())
        if (object != this)
            used.insert(object->Name().toLower());
    const QString base = BaseName();
    int n = 1;
    while (used.contains((base + QString::number(n)).toLower()))
        ++n;
    m_name = base + QString::number(n);
}

void ReportComponent::SetBounds(double ALeft, double ATop, double AWidth, double AHeight)
{
    m_bounds = QRectF(ALeft, ATop, AWidth, AHeight);
}
