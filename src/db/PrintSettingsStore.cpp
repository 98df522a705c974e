/*
 * Reads and writes a user's print layout values and slip style. load reads the layout row and
 * hands each value to a callback in a fixed order, and returns the department mode. save rewrites
 * the layout row and the style row in one transaction, each by a delete followed by an insert.
 * loadStyle reads the style row back and falls back to a default-constructed SlipStyle when there
 * is none.
 */
#include "db/PrintSettingsStore.h"

#include "core/Session.h"
#include "db/Query.h"
#include "db/Statements.h"
#include "db/UserSettingsRow.h"

namespace PrintSettingsStore {

int load(const QString& employeeId, const std::function<void(Setting, double)>& apply)
{
    Query q;
    q.setConnectionString(Session::connectionString);
    q.setSQL(Sql::SelectPrintSettings);
    q.setParam("userid", employeeId);
    q.open();
    // With no row, apply is never called and the caller gets mode 0.
    if (q.recordCount() == 0)
        return 0;
    // The pairs follow the order of the Setting enum, so apply sees the values in the order the
    // header promises.
    const std::pair<Setting, const char*> columns[] = {
        { Setting::Name, "PrintName" },          { Setting::Area, "PrintArea" },
        { Setting::Width, "PrintWidth" },        { Setting::FontSize, "PrintFontSize" },
        { Setting::Left, "PrintLeft" },          { Setting::Col, "PrintCol" },
        { Setting::Height, "PrintHeight" },      { Setting::PaperWidth, "PaperWidth" },
        { Setting::PaperHeight, "PaperHeight" },
    };
    for (const auto& [setting, column] : columns)
        apply(setting, q.fieldFloat(column));
    // The mode column is read as a float and truncated, so a stored 2.0 gives 2; a non-numeric
    // value throws, as with the other columns.
    return int(q.fieldFloat("PrintAreaType"));
}

void save(const QString& employeeId, const Values& v, const SlipStyle& style)
{
    Query q;
    q.setConnectionString(Session::connectionString);
    Transaction transaction(q);
    // The old row goes inside the same transaction, so the user never has two layout rows or none
    // while the insert runs.
    clearUserSettingsRows(q, Sql::DeletePrintSettings, employeeId);
    q.setSQL(Sql::InsertPrintSettings);
    q.setParam("PrintWidth", v.width);
    q.setParam("PrintName", v.name);
    q.setParam("PrintYear", v.year);
    q.setParam("PrintMonth", v.month);
    q.setParam("PrintArea", v.area);
    q.setParam("PrintAreaType", v.areaType);
    q.setParam("PrintFontSize", v.fontSize);
    q.setParam("PrintLeft", v.left);
    q.setParam("PrintCol", v.col);
    q.setParam("PrintHeight", v.height);
    q.setParam("PaperWidth", v.paperWidth);
    q.setParam("PaperHeight", v.paperHeight);
    // userid is set last, but the order of setParam calls does not matter because parameters are
    // bound by name.
    q.setParam("userid", employeeId);
    q.exec();
    // Each setSQL clears the previous statement's parameters, so userid must be set again for
    // every statement.
    q.setSQL(Sql::DeleteSlipStyle);
    q.setParam("userid", employeeId);
    q.exec();
    q.setSQL(Sql::InsertSlipStyle);
    q.setParam("userid", employeeId);
    // Paper and flags are stored as 1 or 0; loadStyle reads PaperStyle 1 as A4Sheets and any other
    // value as Continuous, and any non-zero flag as true.
    q.setParam("PaperStyle", style.paper == SlipStyle::Paper::A4Sheets ? 1 : 0);
    q.setParam("ShowTitle", style.title ? 1 : 0);
    q.setParam("TitleText", style.titleText);
    q.setParam("ShowLabels", style.labels ? 1 : 0);
    q.setParam("HideZero", style.hideZero ? 1 : 0);
    q.setParam("AlignAmounts", style.alignAmounts ? 1 : 0);
    q.setParam("Emphasis", style.emphasis ? 1 : 0);
    q.setParam("EmphasisCaption", style.emphasisCaption);
    q.exec();
    transaction.commit();
}

SlipStyle loadStyle(const QString& employeeId)
{
    SlipStyle style;
    Query q;
    // With no style table or no row, the default SlipStyle is returned unchanged.
    if (!openUserSettingsRow(q, Sql::SlipStyleTableExists, Sql::SelectSlipStyle, employeeId))
        return style;
    style.paper = q.fieldInt("PaperStyle") == 1 ? SlipStyle::Paper::A4Sheets : SlipStyle::Paper::Continuous;
    style.title = q.fieldInt("ShowTitle") != 0;
    style.titleText = q.fieldText("TitleText");
    style.labels = q.fieldInt("ShowLabels") != 0;
    style.hideZero = q.fieldInt("HideZero") != 0;
    style.alignAmounts = q.fieldInt("AlignAmounts") != 0;
    style.emphasis = q.fieldInt("Emphasis") != 0;
    style.emphasisCaption = q.fieldText("EmphasisCaption");
    return style;
}

} // namespace PrintSettingsStore
