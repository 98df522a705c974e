// The slip report of the current rows.
#include "forms/MainWindow.h"

#include "core/Session.h"
#include "db/Query.h"
#include "db/Statements.h"
#include "report/Report.h"
#include "slip/QueryDataSet.h"
#include "slip/SlipReportBuilder.h"
#include "widgets/DataGrid.h"
#include "widgets/NumericEdit.h"
#include "widgets/SkinSpinEdit.h"
#include "widgets/ValueComboBox.h"

#include <QLineEdit>
#include <QRadioButton>

void MainWindow::bsSkinButton_PrintClick()
{
    SlipSettings s;
    s.paperWidth = RzNumericEdit_PaperWidth->text();
    s.paperHeight = RzNumericEdit_PaperHeight->text();
    s.width = bsSkinSpinEdit_Width->text();
    s.left = bsSkinSpinEdit_Left->text();
    s.col = bsSkinSpinEdit_Col->text();
    s.fontSize = bsSkinSpinEdit_FontSize->text();
    s.height = bsSkinSpinEdit_Height->text();
    s.nameTop = RzNumericEdit_NameTop->text();
    s.dataTop = RzNumericEdit_DataTop->text();
    s.departmentByColumn = RzRadioButton_AreaCol->isChecked();
    s.departmentByName = RzRadioButton_AreaName->isChecked();
    s.departmentColumn = bsSkinSpinEdit_Area->text();
    s.departmentName = RzEdit_Area->text();
    s.nameColumn = bsSkinSpinEdit_Name->text();
    s.year = bsSkinSpinEdit_Year->text();
    s.month = bsSkinSpinEdit_Month->text();

    SlipItems items;
    for (int i = 0; i < DBGridEh1->columnCount(); ++i) {
        items.captions << DBGridEh1->column(i).title;
        items.fieldNames << DBGridEh1->column(i).fieldName;
    }
    items.openItemTitles = [this] {
        OpenItemTitles();
        return ADOQueryTitle->recordCount();
    };
    // The row selected in the grid decides the size of each value's font.
    items.sampleText = [this](const QString& fieldName) {
        const int field = ADOQuery1->active() ? ADOQuery1->fieldIndex(fieldName) : -1;
        const int row = ADOQuery1->recNo();
        return field < 0 || row < 0 ? QString() : ADOQuery1->text(row, field);
    };
    buildSlipReport(*frxReport1, frxDBDataset_OK, s, items);
    frxReport1->ShowReport(true);
}

void MainWindow::OpenItemTitles()
{
    ADOQueryTitle->close();
    ADOQueryTitle->setConnectionString(Session::connectionString);
    ADOQueryTitle->setSQL(Sql::SelectItemTitles);
    ADOQueryTitle->setParam(QStringLiteral("ZhangTaoID"), RzComboBox_ZhangTao->Value());
    ADOQueryTitle->open();
}
