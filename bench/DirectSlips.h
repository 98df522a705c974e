#pragma once

// The straightforward way to the slips' PDF, the other side of the export benchmarks: the set's rows read
// one at a time with a forward query, each slip's boxes drawn straight onto a QPdfWriter, each text at
// the size and with the layout flags TextFitter gives it. The boxes are the builder's own, taken once
// from a report built over no rows, so both sides draw the same boxes and texts.

#include "BenchSupport.h"

#include "report/MemoryDataSet.h"
#include "report/PreparedReport.h"
#include "report/Report.h"
#include "report/ReportUnits.h"
#include "report/TextFit.h"
#include "slip/LayoutControls.h"
#include "slip/SlipReportBuilder.h"

#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlRecord>

namespace Bench {

inline SlipItems slipItems(const QString& setId)
{
    SlipItems items;
    for (const AccountSets::Column& c : AccountSets::salaryColumns(setId)) {
        items.captions << c.caption;
        items.fieldNames << c.fieldName;
    }
    items.openItemTitles = [n = int(items.captions.size())] { return n; };
    return items;
}

inline SlipSettings slipSettings()
{
    SlipSettings s = LayoutControls::storedSlipSettings(QLatin1String(EmployeeId), 2026, 1);
    s.setName = QLatin1String(SetName);
    return s;
}

struct SlipLayout
{
    PageTemplate page;
    QStringList fields; // a box's field, empty for a fixed text
};

// The builder's boxes for the set, over a data set with the fields and no rows.
inline SlipLayout slipLayout(const QString& setId)
{
    QStringList fields;
    for (int i = 1; i <= 60; ++i)
        fields << QStringLiteral("item%1").arg(i);
    MemoryDataSet none(fields);
    Report report;
    buildSlipReport(report, &none, slipSettings(), slipItems(setId));
    report.prepareReport();
    SlipLayout layout{ report.preparedPages()->templates().front(), {} };
    for (const MemoTemplate& memo : layout.page.memos)
        layout.fields << (memo.properties.isBound() ? memo.properties.DataField : QString());
    return layout;
}

// Writes one page a row; returns the pages written.
inline int writeSlipsDirectly(const QString& databasePath, const QString& setId, const SlipLayout& slip,
                              const QString& pdfPath)
{
    int pages = 0;
    const QString connection = QStringLiteral("bench-direct");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(databasePath);
        if (!db.open())
            qFatal("direct: %s", qPrintable(db.lastError().text()));
        QSqlQuery rows(db);
        rows.setForwardOnly(true);
        rows.prepare(QStringLiteral("select * from paystrip_main where ZhangTaoID=? order by ID"));
        rows.addBindValue(setId);
        if (!rows.exec())
            qFatal("direct: %s", qPrintable(rows.lastError().text()));

        struct Box
        {
            const MemoTemplate* memo;
            int column; // -1: fixed text
        };
        const PageTemplate& layout = slip.page;
        QVector<Box> boxes;
        for (int i = 0; i < layout.memos.size(); ++i)
            boxes.append({ &layout.memos[i], slip.fields[i].isEmpty() ? -1 : rows.record().indexOf(slip.fields[i]) });

        QPdfWriter writer(pdfPath);
        writer.setPageLayout(QPageLayout(QPageSize(layout.layout.fullRect(QPageLayout::Millimeter).size(),
                                                   QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF()));
        const int dpi = writer.logicalDpiY();
        QHash<QPair<double, bool>, QFont> fonts;
        QPainter painter(&writer);
        while (rows.next()) {
            if (pages++ > 0)
                writer.newPage();
            painter.save();
            painter.scale(writer.logicalDpiX() / ReportUnits::PerInch, dpi / ReportUnits::PerInch);
            painter.translate(layout.contentOrigin());
            for (const Box& box : std::as_const(boxes)) {
                const MemoProperties& p = box.memo->properties;
                const QString value = box.column >= 0 ? rows.value(box.column).toString() : p.Memo;
                const QString text = p.Prefix.isEmpty() ? value : p.Prefix + value;
                const QRectF& rect = box.memo->rect;
                if (p.Fill.isValid())
                    painter.fillRect(rect, p.Fill);
                if (!text.isEmpty()) {
                    const QRectF inner = rect.adjusted(p.GapX, p.GapY, -p.GapX, -p.GapY);
                    const TextFit fit = TextFitter::fit(p, inner.size(), text);
                    auto font = fonts.find({ fit.pointSize, p.Font.Bold });
                    if (font == fonts.end())
                        font = fonts.insert({ fit.pointSize, p.Font.Bold },
                                            TextFitter::font(p.Font, fit.pointSize, dpi));
                    painter.setFont(*font);
                    painter.setPen(p.Font.Color);
                    painter.drawText(inner, fit.flags, text);
                }
                if (p.Frame.Typ) {
                    painter.setPen(QPen(p.Frame.Color, p.Frame.Width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(rect);
                }
            }
            painter.restore();
        }
        painter.end();
    }
    QSqlDatabase::removeDatabase(connection);
    return pages;
}

} // namespace Bench
