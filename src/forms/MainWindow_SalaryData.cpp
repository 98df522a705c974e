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
    const QString id = shownSalarySet();
    if (id.isEmpty())
        return MessageBox::information(this, QStringLiteral("请先在“选择帐套”中选择一个工资帐套。"));
    const int count = AccountSets::salaryRowCount(id);
    const QString question
        = QStringLiteral("确定删除帐套“%1”的 %2 条工资数据吗？").arg(accountSetCombo->text()).arg(count);
    if (MessageBox::confirm(this, question) == MessageBox::Answer::Cancel)
        return;
    // What is still being typed goes too: nothing of it is written.
    salaryGrid->discardPendingRow();
    AccountSets::deleteSalaryRows(id);
    salaryGrid->setUpdatesEnabled(false);
    const auto resume = qScopeGuard([this] { salaryGrid->setUpdatesEnabled(true); });
    salaryRows->requery();
}

void MainWindow::stampSalaryRowBeforePost(Query& query)
{
    // A row belongs to the set whose rows the grid shows, whatever the selector says by now.
    const QString id = query.param(QStringLiteral("ZhangTaoID")).toString();
    // A row without a set would be stored where no one can reach it again.
    if (id.isEmpty())
        throw AppError(QStringLiteral("请先在“选择帐套”中选择一个工资帐套，再录入工资数据！"));
    query.setFieldValue(QStringLiteral("ZhangTaoID"), id);
}

void MainWindow::onSalaryGridInputRefused()
{
    MessageBox::information(this, QStringLiteral("工资数据没有打开：请先在“选择帐套”中选择一个工资帐套。"));
}
