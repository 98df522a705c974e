// The slip report of the current rows.
#include "forms/main/Unit1.h"

#include "common/UnitGlobal.h"
#include "db/Query.h"
#include "db/Statements.h"
#include "toolkit/gui/ValueComboBox.h"

void TForm1::bsSkinButton_PrintClick() { }

// Reloads the item titles of the account set chosen in RzComboBox_ZhangTao, closing the query and
// reopening it with that set's id bound as ZhangTaoID.
void TForm1::OpenItemTitles()
{
    ADOQueryTitle->close();
    ADOQueryTitle->setConnectionString(DBConnectionString);
    ADOQueryTitle->setSQL(Sql::SelectItemTitles);
    ADOQueryTitle->setParam(QStringLiteral("ZhangTaoID"), RzComboBox_ZhangTao->Value());
    ADOQueryTitle->open();
}
