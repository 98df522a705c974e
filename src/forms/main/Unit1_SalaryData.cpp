// Salary rows: stamping written rows and deleting the rows of a set.
#include "forms/main/Unit1.h"

#include "db/Query.h"

void TForm1::bsSkinButton_DelSalaryDataClick() { }

void TForm1::ADOQuery1BeforePost(Query&) { }
