// The slip report of the current rows.
#include "forms/MainWindow.h"

#include "core/Session.h"
#include "db/Query.h"
#include "db/Statements.h"
#include "report/Report.h"
#include "slip/QueryDataSet.h"
#include "slip/SlipReportBuilder.h"
#include "widgets/DataGrid.h"
#include "widgets/Guard.h"
#include "widgets/NumericEdit.h"
#include "widgets/SkinSpinEdit.h"
#include "widgets/ValueComboBox.h"

#include <QLineEdit>
#include <QRadioButton>

// The controls' display texts are taken as they stand, not their numeric values, so the slip is
// laid out from what the clerk sees.
SlipSettings MainWindow::currentSlipSettings() const
{
    SlipSettings s;
    s.paperWidth = paperWidthEdit->text();
    s.paperHeight = paperHeightEdit->text();
    s.width = boxWidthSpin->text();
    s.left = leftMarginSpin->text();
    s.col = itemsPerLineSpin->text();
    s.fontSize = fontSizeSpin->text();
    s.height = boxHeightSpin->text();
    s.nameTop = headerTopEdit->text();
    s.dataTop = tableTopEdit->text();
    s.departmentByColumn = departmentByColumnRadio->isChecked();
    s.departmentByName = departmentByNameRadio->isChecked();
    s.departmentColumn = departmentColumnSpin->text();
    s.departmentName = departmentNameEdit->text();
    s.nameColumn = nameColumnSpin->text();
    s.year = yearSpin->text();
    s.month = monthSpin->text();
    s.style = slipStyle();
    s.setName = accountSetCombo->text();
    return s;
}

// Captions and field names form parallel lists, one entry per grid column and in grid order.
SlipItems MainWindow::currentSlipItems()
{
    SlipItems items;
    for (int i = 0; i < salaryGrid->columnCount(); ++i) {
        items.captions << salaryGrid->column(i).title;
        items.fieldNames << salaryGrid->column(i).fieldName;
    }
    // Runs only when the builder calls it. It reopens the item definitions for the selector's
    // current set and answers with their row count.
    items.openItemTitles = [this] {
        openItemDefinitions();
        return itemDefinitions->recordCount();
    };
    return items;
}

void MainWindow::onPrintPreviewClicked()
{
    // Read once, so the document name below uses the same year and month as the report built from
    // these settings.
    const SlipSettings s = currentSlipSettings();
    buildSlipReport(*slipReport, slipDataSet, s, currentSlipItems());
    // Names the print job and the exported file's title.
    slipReport->previewOptions().documentName
        = QStringLiteral("工资条 %1 %2年%3月").arg(accountSetCombo->text(), s.year, s.month);
    // Goes through Guard::run, so the AppError that onDistributeClicked throws for a set without
    // rows does not leave the preview's callback.
    slipReport->previewOptions().distribute = [this] { Guard::run([this] { onDistributeClicked(); }); };
    slipReport->showReport(true);
}

void MainWindow::openItemDefinitions()
{
    // The query is closed before its SQL and parameter change; the parameter is the set the
    // selector shows now.
    itemDefinitions->close();
    itemDefinitions->setConnectionString(Session::connectionString);
    itemDefinitions->setSQL(Sql::SelectItemTitles);
    itemDefinitions->setParam(QStringLiteral("ZhangTaoID"), accountSetCombo->value());
    itemDefinitions->open();
}
