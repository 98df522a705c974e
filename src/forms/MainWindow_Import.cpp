// Importing salary rows from a workbook or CSV file: "导入Excel" and files dropped on the salary grid.
#include "forms/MainWindow.h"

#include "core/Session.h"
#include "db/AccountSets.h"
#include "db/Query.h"
#include "db/RowStore.h"
#include "forms/ImportDialog.h"
#include "io/SalaryImport.h"
#include "io/SheetReader.h"
#include "widgets/DataGrid.h"
#include "widgets/MessageBox.h"
#include "widgets/ValueComboBox.h"

#include <QProgressDialog>

namespace {

// The rows below the header, matched cells only, empty rows left out; false when the clerk cancelled.
bool readImportRows(SheetReader& reader, const ImportDialog& dialog, RowStore& rows, QWidget* parent)
{
    // The dialog counts from 0 to 1000, so the reader's progress fraction is scaled by 1000. It
    // appears only once reading has taken half a second, and it blocks only its parent window.
    QProgressDialog progress(QStringLiteral("正在读取“%1”……").arg(reader.fileName()), QStringLiteral("取消"), 0, 1000,
                             parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    bool cancelled = false;
    int seen = 0;
    // One buffer is reused for every row: it is resized to the row's cell count, filled, then
    // appended to the store.
    QVector<QVariant> values;
    // The callback's return value says whether reading should go on; it turns false once the clerk
    // has cancelled.
    SalaryImport::forEachDataRow(reader, dialog.sheet(), dialog.headerRow(), dialog.mapping(),
                                 [&](const QStringList& cells) {
                                     values.resize(cells.size());
                                     for (int i = 0; i < cells.size(); ++i)
                                         values[i] = cells[i];
                                     rows.append(values);
                                     // The dialog is updated and asked about cancelling only on
                                     // every 256th row. A cancel is therefore noticed up to 255
                                     // rows late, and the rows read by then stay in `rows` but are
                                     // never written.
                                     if (++seen % 256 == 0) {
                                         progress.setValue(int(reader.progress() * 1000));
                                         cancelled = progress.wasCanceled();
                                     }
                                     return !cancelled;
                                 });
    return !cancelled;
}

} // namespace

void MainWindow::onImportExcelClicked()
{
    // An empty path from the chooser means nothing is imported.
    const QString path = chooseImportFile(this);
    if (!path.isEmpty())
        importFile(path);
}

void MainWindow::importFile(const QString& path)
{
    // What is being typed is written before the rows come in below it.
    salaryGrid->postPendingRow();
    const auto reader = SheetReader::open(path);
    // With no set shown, the dialog gets no set name, and it gets the columns looked up for the
    // empty id.
    const QString setId = shownSalarySet();
    ImportDialog dialog(*reader, setId.isEmpty() ? QString() : accountSetCombo->text(),
                        AccountSets::salaryColumns(setId), this);
    execDialog(dialog);
    if (dialog.result() != QDialog::Accepted)
        return;

    RowStore rows;
    // Rows are read before any set is created, so a cancelled read leaves neither a new set nor
    // new rows.
    if (!readImportRows(*reader, dialog, rows, this))
        return;
    if (dialog.createsNewSet()) {
        SalaryImport::createSet(dialog.newSetName(), Session::user.employeeId, dialog.header());
        loadAccountSets(); // the new set is the newest: it is shown, with its columns
        salaryGrid->repaint(); // before the write holds the view's updates: not the old set's rows under the new titles
    }
    QStringList fields;
    // Field j here must line up with cell j of every stored row; writeImportedRows pairs them by
    // position.
    for (const HeaderMapping::Match& m : dialog.mapping().matches)
        fields << m.fieldName;
    // Counted before writing, so it is the index of the first new row: with 40 rows shown and 10
    // written, the grid scrolls to row 40.
    const int first = salaryRows->recordCount();
    const int written = writeImportedRows(fields, rows);
    if (written > 0)
        salaryGrid->scrollTo(salaryGrid->model()->index(first, 0), QAbstractItemView::PositionAtTop);

    // For example, 100 rows read and 97 written gives "已导入 97 行工资数据，其余 3 行未导入。".
    QString report = written == rows.size()
        ? QStringLiteral("已导入 %1 行工资数据。").arg(written)
        : QStringLiteral("已导入 %1 行工资数据，其余 %2 行未导入。").arg(written).arg(rows.size() - written);
    if (!dialog.mapping().skippedColumns.isEmpty())
        report += QStringLiteral("\n没有对应工资项目、未导入的列：%1")
                      .arg(dialog.mapping().skippedColumns.join(QStringLiteral("、")));
    MessageBox::information(this, report);
}

int MainWindow::writeImportedRows(const QStringList& fieldNames, const RowStore& rows)
{
    // Each field is matched to a grid column by name, ignoring case; a field with no such column
    // gets -1 and its cells are dropped.
    QVector<int> columns;
    for (const QString& field : fieldNames) {
        int found = -1;
        for (int c = 0; c < salaryGrid->columnCount() && found < 0; ++c)
            if (salaryGrid->column(c).fieldName.compare(field, Qt::CaseInsensitive) == 0)
                found = c;
        columns << found;
    }
    // Returns how many of the rows the grid reports as written. `values.value(j)` gives an empty
    // QVariant when a row is shorter than the field list.
    return salaryGrid->appendRows(rows.size(), [&](int i) {
        const QVector<QVariant> values = rows.row(i);
        DataGrid::RowCells cells;
        for (int j = 0; j < columns.size(); ++j)
            if (columns[j] >= 0)
                cells.append({ columns[j], values.value(j) });
        return cells;
    });
}
