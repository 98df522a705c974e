// Account sets: the caption row, the selector and the salary grid's columns.
#include "forms/main/Unit1.h"

#include "db/Query.h"

void TForm1::bsSkinButton_SaveClick() { }

void TForm1::bsSkinButton2Click() { }

void TForm1::bsSkinButton_DelClick() { }

void TForm1::ADOQuery_TempBeforePost(Query&) { }

void TForm1::RzComboBox_ZhangTaoChange() { }

void TForm1::LoadAccountSets() { }

bool TForm1::AccountSetNameExists()
{
    return false;
}

void TForm1::BuildSalaryColumns() { }
