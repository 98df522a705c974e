// Salary rows: stamping written rows and deleting the rows of a set.
#include "forms/MainWindow.h"

#include "core/Errors.h"
#include "db/AccountSets.h"
#include "db/Query.h"
#include "widgets/DataGrid.h"
#include "widgets/MessageBox.h"
#include "widgets/ValueComboBox.h"

#include <QScopeGuard>

void MainWindow::onDeleteSalaryDataClicked()
{
    if (MessageBox::confirm(this, QStringLiteral("确认删除当前工资数据？")) == MessageBox::Answer::Cancel)
        return;
    AccountSets::deleteSalaryRows(accountSetCombo->value());
    // After a set was deleted the query stays closed: the rows are gone and there is nothing to show.
    if (!salaryRows->active())
        return;
    salaryGrid->setUpdatesEnabled(false);
    const auto resume = qScopeGuard([this] { salaryGrid->setUpdatesEnabled(true); });
    salaryRows->requery();
}

void MainWindow::stampSalaryRowBeforePost(Query& query)
{
    const QString id = accountSetCombo->value();
    // A row without a set would be stored where no one can reach it again.
    if (id.isEmpty())
        throw AppError(QStringLiteral("请先在“选择帐套”中选择一个工资帐套，再录入工资数据！"));
    query.setFieldValue(QStringLiteral("ZhangTaoID"), id);
}

void MainWindow::onSalaryGridInputRefused()
{
    MessageBox::information(this, QStringLiteral("工资帐套已删除，工资数据已关闭：请重新启动程序后再录入工资数据。"));
}
