#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class Report;

// Base of every object of a report layout. The report owns them all and frees them at its next Clear,
// so they are created with new on a parent and never deleted by their users.
class ReportComponent
{
public:
    ReportComponent(const ReportComponent&) = delete;
    ReportComponent& operator=(const ReportComponent&) = delete;

    Report* report() const { return m_report; }
    ReportComponent* Parent() const { return m_parent; }
    const QList<ReportComponent*>& Objects() const { return m_objects; }
    template <class T> QList<T*> objectsOfType() const
    {
        QList<T*> found;
        for (ReportComponent* object : m_objects)
            if (auto* t = dynamic_cast<T*>(object))
                found.append(t);
        return found;
    }

    QString Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    // The class's base name followed by the lowest number no object of the report uses yet.
    void CreateUniqueName();
    virtual QString BaseName() const = 0;

    // Report units (1/96 inch), relative to the parent.
    double Left() const { return m_bounds.left(); }
    double Top() const { return m_bounds.top(); }
    double Width() const { return m_bounds.width(); }
    double Height() const { return m_bounds.height(); }
    void SetLeft(double v) { m_bounds.moveLeft(v); }
    void SetTop(double v) { m_bounds.moveTop(v); }
    void SetWidth(double v) { m_bounds.setWidth(v); }
    void SetHeight(double v) { m_bounds.setHeight(v); }
    void SetBounds(double ALeft, double ATop, double AWidth, double AHeight);
    QRectF bounds() const { return m_bounds; }

protected:
    ReportComponent(Report* report, ReportComponent* parent);
    virtual ~ReportComponent();

private:
    friend class Report;

    Report* m_report;
    ReportComponent* m_parent;
    QList<ReportComponent*> m_objects;
    QString m_name;
    QRectF m_bounds;
};
