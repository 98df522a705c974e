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

void MainWindow::onSaveSetClicked()
{
    // A caption row still being typed is not written yet, so it does not count.
    const int rows = captionRow->recordCount() - (captionRow->state() == Query::Insert ? 1 : 0);
    if (rows <= 0)
        return MessageBox::information(this, QStringLiteral("请输入工资项目！"));
    if (rows >= 2)
        return MessageBox::information(this, QStringLiteral("对不起，您只能输入一行工资项目！"));
    if (setNameEdit->text().isEmpty())
        return MessageBox::information(this, QStringLiteral("请输入帐套名称！"));
    if (accountSetNameExists())
        return MessageBox::information(this, QStringLiteral("已存在相同的帐套名称，请检查！"));

    QVector<AccountSets::Caption> captions;
    const int row = captionRow->recNo();
    for (int i = 0; i < ItemColumns; ++i)
        captions << AccountSets::Caption{ i, captionGrid->columnWidth(i), captionRow->field(i).name,
                                          captionRow->text(row, i) };
    AccountSets::save(setNameEdit->text(), Session::user.employeeId, captions);
    loadAccountSets();
    MessageBox::information(this, QStringLiteral("保存成功！"));
    captionRow->deleteRecord();
    setNameEdit->clear();
    ribbon->setActivePage(printPage);
}

void MainWindow::onDeleteCaptionRowClicked()
{
    captionRow->deleteRecord();
}

void MainWindow::onDeleteSetClicked()
{
    if (MessageBox::confirm(this, QStringLiteral("确认删除当前工资帐套？")) == MessageBox::Answer::Cancel)
        return;
    AccountSets::remove(accountSetCombo->value());
    loadAccountSets();
    accountSetCombo->setText(QString());
    salaryRows->close();
    salaryGrid->clearColumns();
}

void MainWindow::checkCaptionRowBeforePost(Query& query)
{
    query.setFieldValue(QStringLiteral("userid"), Session::user.employeeId);
}

void MainWindow::onAccountSetChanged()
{
    buildSalaryColumns();
}

void MainWindow::loadAccountSets()
{
    const auto sets = AccountSets::load(Session::user.employeeId);
    accountSetCombo->clearItems();
    for (const AccountSets::Entry& set : sets)
        accountSetCombo->addItemValue(set.name, set.id);
    accountSetCombo->setCurrentIndex(sets.isEmpty() ? -1 : 0);
    buildSalaryColumns();
}

bool MainWindow::accountSetNameExists()
{
    return AccountSets::nameExists(setNameEdit->text());
}

void MainWindow::buildSalaryColumns()
{
    const auto columns = AccountSets::salaryColumns(accountSetCombo->value());
    salaryGrid->clearColumns();
    for (const AccountSets::Column& c : columns)
        salaryGrid->addColumn(c.fieldName, c.width, c.caption);
    applyGridStyle(this, 30, 30, true);
}
