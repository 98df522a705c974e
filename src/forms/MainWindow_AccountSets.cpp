// Account sets: the caption row, the selector, and the salary grid showing the shown set.
#include "forms/MainWindow.h"

#include "core/Session.h"
#include "db/AccountSets.h"
#include "db/Query.h"
#include "db/Statements.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"
#include "widgets/MessageBox.h"
#include "widgets/Ribbon.h"
#include "widgets/ValueComboBox.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QScopeGuard>

namespace {
constexpr int ItemColumns = 60;
constexpr int DefaultColumnWidth = 70;
constexpr int WidestFittedColumn = 240;

// A width the clerk chose stays; the default one grows until the caption's longest title line shows.
int columnWidthFor(const AccountSets::Column& column)
{
    if (column.width > 0 && column.width != DefaultColumnWidth)
        return column.width;
    QFont titleFont(QStringLiteral("微软雅黑"));
    titleFont.setPointSize(11);
    const QFontMetrics metrics(titleFont);
    int widest = 0;
    for (const QString& level : column.caption.split(QLatin1Char('|')))
        widest = qMax(widest, metrics.horizontalAdvance(level));
    return qBound(DefaultColumnWidth, widest + 16, WidestFittedColumn);
}
} // namespace

void MainWindow::onSaveSetClicked()
{
    // The caption row being typed counts, as if the clerk had left it.
    captionGrid->postPendingRow();
    const int rows = captionRow->recordCount() - (captionRow->state() == Query::Insert ? 1 : 0);
    if (rows <= 0)
        return MessageBox::information(this, QStringLiteral("请输入工资项目！"));
    if (rows >= 2)
        return MessageBox::information(this, QStringLiteral("对不起，您只能输入一行工资项目！"));
    if (setNameEdit->text().isEmpty())
        return MessageBox::information(this, QStringLiteral("请输入帐套名称！"));
    if (accountSetNameExists())
        return MessageBox::information(this, AccountSets::NameTakenMessage);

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
    // What is being typed belongs to the set that goes.
    salaryGrid->discardPendingRow();
    AccountSets::remove(accountSetCombo->value());
    // The newest remaining set is shown, with its rows, ready for entry.
    loadAccountSets();
}

void MainWindow::checkCaptionRowBeforePost(Query& query)
{
    query.setFieldValue(QStringLiteral("userid"), Session::user.employeeId);
}

void MainWindow::onAccountSetChanged()
{
    // A refused row keeps its set on screen: the selector goes back to it.
    const QString shownSet = shownSalarySet();
    auto stay
        = qScopeGuard([&] { accountSetCombo->setCurrentIndex(int(accountSetCombo->values().indexOf(shownSet))); });
    salaryGrid->postPendingRow();
    stay.dismiss();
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
    const QString id = accountSetCombo->value();
    showSalaryRowsOf(id);
    const auto columns = AccountSets::salaryColumns(id);
    salaryGrid->clearColumns();
    for (const AccountSets::Column& c : columns)
        salaryGrid->addColumn(c.fieldName, columnWidthFor(c), c.caption);
    applyGridStyle(this, 30, 30, true);
    offerEmphasisCaptions();
}

QString MainWindow::shownSalarySet() const
{
    return salaryRows->active() ? salaryRows->param(QStringLiteral("ZhangTaoID")).toString() : QString();
}

void MainWindow::showSalaryRowsOf(const QString& id)
{
    if (salaryRows->active() && shownSalarySet() == id)
        return;
    // A row still being typed is written to the set it was typed in before another set is shown.
    salaryGrid->postPendingRow();
    salaryRows->close();
    salaryRows->setConnectionString(Session::connectionString);
    salaryRows->setSQL(Sql::SelectSalaryRows);
    salaryRows->setParam(QStringLiteral("ZhangTaoID"), id);
    // Rows are written under the set's row: another clerk deleting the set meanwhile is reported, and
    // no row outlives its set.
    salaryRows->setWriteGuard(Sql::LockAccountSet, id, AccountSets::SetGoneMessage);
    salaryRows->open();
}

void MainWindow::onSalaryColumnResized(int column, int width)
{
    const QString id = shownSalarySet();
    if (!id.isEmpty() && column < salaryGrid->columnCount())
        AccountSets::setColumnWidth(id, salaryGrid->column(column).fieldName, width);
}
