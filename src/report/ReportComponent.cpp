/*
 * Builds layout objects: each joins its parent's child list and the report as it is constructed,
 * and can take a name that is unique across the whole report.
 */
#include "report/ReportComponent.h"

#include "report/Report.h"

#include <QSet>
#include <stdexcept>

ReportComponent::ReportComponent(Report* report, ReportComponent* parent)
    : m_report(report)
    , m_parent(parent)
{
    // This is checked before the parent is touched, so a throw leaves no pointer to a half-built
    // object in the parent's list.
    if (!report)
        throw std::invalid_argument("report object created without a report");
    if (parent)
        parent->m_objects.append(this);
    report->adopt(this);
}

ReportComponent::~ReportComponent() = default;

void ReportComponent::createUniqueName()
{
    QSet<QString> used;
    for (const ReportComponent* object : m_report->allObjects())
        if (object != this)
            used.insert(object->name().toLower());
    const QString base = baseName();
    int n = 1;
    // Matching ignores case and skips this object's own name: with "Memo1" and "memo2" taken, base
    // "Memo" gives "Memo3".
    while (used.contains((base + QString::number(n)).toLower()))
        ++n;
    m_name = base + QString::number(n);
}

void ReportComponent::setBounds(double x, double y, double w, double h)
{
    m_bounds = QRectF(x, y, w, h);
}
