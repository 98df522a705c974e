// Account sets: the caption row, the selector and the salary grid's columns.
#include "forms/MainWindow.h"

#include "core/Session.h"
#include "db/AccountSets.h"
#include "db/Query.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"
#include "widgets/MessageBox.h"
#include "widgets/Ribbon.h"
#include "widgets/ValueComboBox.h"

#include <QLineEdit>

namespace {
constexpr int ItemColumns = 60;
}

void MainWindow::bsSkinButton_SaveClick()
{
    // A caption row still being typed is not written yet, so it does not count.
    const int rows = ADOQuery_Temp->recordCount() - (ADOQuery_Temp->state() == Query::Insert ? 1 : 0);
    if (rows <= 0)
        return MessageBox::information(this, QStringLiteral("请输入工资项目！"));
    if (rows >= 2)
        return MessageBox::information(this, QStringLiteral("对不起，您只能输入一行工资项目！"));
    if (RzEdit_Company->text().isEmpty())
        return MessageBox::information(this, QStringLiteral("请输入帐套名称！"));
    if (AccountSetNameExists())
        return MessageBox::information(this, QStringLiteral("已存在相同的帐套名称，请检查！"));

    QVector<AccountSets::Caption> captions;
    const int row = ADOQuery_Temp->recNo();
    for (int i = 0; i < ItemColumns; ++i)
        captions << AccountSets::Caption{ i, DBGridEh2->columnWidth(i), ADOQuery_Temp->field(i).name,
                                          ADOQuery_Temp->text(row, i) };
    AccountSets::save(RzEdit_Company->text(), Session::user.employeeId, captions);
    LoadAccountSets();
    MessageBox::information(this, QStringLiteral("保存成功！"));
    ADOQuery_Temp->deleteRecord();
    RzEdit_Company->clear();
    bsRibbon1->setActivePage(bsRibbonPage1);
}

void MainWindow::bsSkinButton2Click()
{
    ADOQuery_Temp->deleteRecord();
}

void MainWindow::bsSkinButton_DelClick()
{
    if (MessageBox::confirm(this, QStringLiteral("确认删除当前工资帐套？")) == MessageBox::Answer::Cancel)
        return;
    AccountSets::remove(RzComboBox_ZhangTao->Value());
    LoadAccountSets();
    RzComboBox_ZhangTao->setText(QString());
    ADOQuery1->close();
    DBGridEh1->clearColumns();
}

void MainWindow::ADOQuery_TempBeforePost(Query& query)
{
    query.setFieldValue(QStringLiteral("userid"), Session::user.employeeId);
}

void MainWindow::RzComboBox_ZhangTaoChange()
{
    BuildSalaryColumns();
}

void MainWindow::LoadAccountSets()
{
    const auto sets = AccountSets::load(Session::user.employeeId);
    RzComboBox_ZhangTao->clearItems();
    for (const AccountSets::Entry& set : sets)
        RzComboBox_ZhangTao->addItemValue(set.name, set.id);
    RzComboBox_ZhangTao->setCurrentIndex(sets.isEmpty() ? -1 : 0);
    BuildSalaryColumns();
}

bool MainWindow::AccountSetNameExists()
{
    return AccountSets::nameExists(RzEdit_Company->text());
}

void MainWindow::BuildSalaryColumns()
{
    const auto columns = AccountSets::salaryColumns(RzComboBox_ZhangTao->Value());
    DBGridEh1->clearColumns();
    for (const AccountSets::Column& c : columns)
        DBGridEh1->addColumn(c.fieldName, c.width, c.caption);
    applyGridStyle(this, 30, 30, true);
}
