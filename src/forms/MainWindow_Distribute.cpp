// One file per employee from the slips of the current rows, by e-mail too.
#include "forms/MainWindow.h"

#include "core/Errors.h"
#include "core/Session.h"
#include "forms/DistributeDialog.h"
#include "report/Report.h"
#include "slip/QueryDataSet.h"
#include "slip/SlipReportBuilder.h"
#include "widgets/ValueComboBox.h"

#include <QApplication>

void MainWindow::onDistributeClicked()
{
    // The same slips as the preview: its builder, the controls as they stand, the rows of the grid.
    Report report;
    const SlipBatch batch = SlipBatch::build(report, slipDataSet, currentSlipSettings(), currentSlipItems());
    if (batch.count() == 0)
        throw AppError(QStringLiteral("帐套“%1”没有工资数据。").arg(accountSetCombo->text()));
    // Over the preview when it asked, else over the main window.
    QWidget* over = QApplication::activeWindow() ? QApplication::activeWindow() : this;
    DistributeDialog dialog(batch, Session::user.employeeId, over);
    execDialog(dialog);
}
