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
    ReportComponent* parent() const { return m_parent; }
    const QList<ReportComponent*>& objects() const { return m_objects; }
    template <class T> QList<T*> objectsOfType() const
    {
        QList<T*> found;
        for (ReportComponent* object : m_objects)
            if (auto* t = dynamic_cast<T*>(object))
                found.append(t);
        return found;
    }

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // The class's base name followed by the lowest number no object of the report uses yet.
    void createUniqueName();
    virtual QString baseName() const = 0;

    // Report units (1/96 inch), relative to the parent.
    double left() const { return m_bounds.left(); }
    double top() const { return m_bounds.top(); }
    double width() const { return m_bounds.width(); }
    double height() const { return m_bounds.height(); }
    void setLeft(double v) { m_bounds.moveLeft(v); }
    void setTop(double v) { m_bounds.moveTop(v); }
    void setWidth(double v) { m_bounds.setWidth(v); }
    void setHeight(double v) { m_bounds.setHeight(v); }
    void setBounds(double x, double y, double w, double h);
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
