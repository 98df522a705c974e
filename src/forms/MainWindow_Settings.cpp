// Print layout settings: stored per user, restored at start-up.
#include "forms/MainWindow.h"

#include "core/Session.h"
#include "db/PrintSettingsStore.h"
#include "widgets/MessageBox.h"
#include "widgets/NumericEdit.h"
#include "widgets/SkinSpinEdit.h"

#include "widgets/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using PrintSettingsStore::Setting;

void MainWindow::loadPrintSettings()
{
    // Calls the lambda once for each stored setting and returns the department mode. Each case
    // returns the setter's void result only to leave the switch.
    const int mode = PrintSettingsStore::load(Session::user.employeeId, [this](Setting setting, double value) {
        switch (setting) {
        case Setting::Name:
            return nameColumnSpin->setValue(value);
        case Setting::Area:
            return departmentColumnSpin->setValue(value);
        case Setting::Width:
            return boxWidthSpin->setValue(value);
        case Setting::FontSize:
            return fontSizeSpin->setValue(value);
        case Setting::Left:
            return leftMarginSpin->setValue(value);
        case Setting::Col:
            return itemsPerLineSpin->setValue(value);
        case Setting::Height:
            return boxHeightSpin->setValue(value);
        case Setting::PaperWidth:
            return paperWidthEdit->setValue(value);
        case Setting::PaperHeight:
            return paperHeightEdit->setValue(value);
        }
    });
    // Selecting a radio button runs its click handler, which sets the enabled states.
    if (mode == 1)
        departmentByColumnRadio->setChecked(true);
    else if (mode == 2)
        departmentByNameRadio->setChecked(true);
    // The slip style is stored and read apart from the numeric settings.
    showSlipStyle(PrintSettingsStore::loadStyle(Session::user.employeeId));
}

SlipStyle MainWindow::slipStyle() const
{
    SlipStyle style;
    // Only index 1 means A4 sheets; every other index, including -1, gives continuous paper.
    style.paper = paperStyleCombo->currentIndex() == 1 ? SlipStyle::Paper::A4Sheets : SlipStyle::Paper::Continuous;
    style.title = titleCheck->isChecked();
    style.titleText = titleEdit->text().trimmed();
    style.labels = labelsCheck->isChecked();
    style.hideZero = hideZeroCheck->isChecked();
    style.alignAmounts = alignAmountsCheck->isChecked();
    style.emphasis = emphasisCheck->isChecked();
    style.emphasisCaption = emphasisCombo->currentText().trimmed();
    return style;
}

void MainWindow::showSlipStyle(const SlipStyle& style)
{
    // The reverse of slipStyle(). An empty emphasis caption leaves the combo's current text
    // unchanged.
    paperStyleCombo->setCurrentIndex(style.paper == SlipStyle::Paper::A4Sheets ? 1 : 0);
    titleCheck->setChecked(style.title);
    titleEdit->setText(style.titleText);
    labelsCheck->setChecked(style.labels);
    hideZeroCheck->setChecked(style.hideZero);
    alignAmountsCheck->setChecked(style.alignAmounts);
    emphasisCheck->setChecked(style.emphasis);
    if (!style.emphasisCaption.isEmpty())
        emphasisCombo->setCurrentText(style.emphasisCaption);
}

void MainWindow::offerEmphasisCaptions()
{
    // Read before clear(), which would otherwise wipe the clerk's choice.
    const QString chosen = emphasisCombo->currentText();
    QStringList captions;
    for (int i = 0; i < salaryGrid->columnCount(); ++i)
        captions << salaryGrid->column(i).title;
    emphasisCombo->clear();
    emphasisCombo->addItems(captions);
    QString pick = chosen;
    // A choice that is no longer among the grid titles is replaced by the first title containing
    // "实发". If none matches, the old text is put back. For example, "应发合计" with titles 姓名 and 实发工资
    // becomes 实发工资.
    if (pick.isEmpty() || !captions.contains(pick)) {
        pick.clear();
        for (const QString& c : captions)
            if (pick.isEmpty() && c.contains(QStringLiteral("实发")))
                pick = c;
    }
    emphasisCombo->setCurrentText(pick.isEmpty() && !captions.isEmpty() ? chosen : pick);
}

void MainWindow::onSaveSettingsClicked()
{
    PrintSettingsStore::Values v;
    // When neither radio button is checked, areaType keeps the default of
    // PrintSettingsStore::Values.
    if (departmentByColumnRadio->isChecked())
        v.areaType = 1;
    if (departmentByNameRadio->isChecked())
        v.areaType = 2;
    v.width = boxWidthSpin->text();
    // The name column is stored as a number; the other spin boxes are stored as their text.
    v.name = nameColumnSpin->value();
    v.year = yearSpin->text();
    v.month = monthSpin->text();
    v.area = departmentColumnSpin->text();
    v.fontSize = fontSizeSpin->text();
    v.left = leftMarginSpin->text();
    v.col = itemsPerLineSpin->text();
    v.height = boxHeightSpin->text();
    // The number itself, not its display: "1,000" would be stored as text and could not be read back.
    v.paperWidth = QString::number(qint64(paperWidthEdit->value()));
    v.paperHeight = QString::number(qint64(paperHeightEdit->value()));
    PrintSettingsStore::save(Session::user.employeeId, v, slipStyle());
    MessageBox::information(this, QStringLiteral("保存成功！"));
}

void MainWindow::onDepartmentByColumnClicked()
{
    // Exactly one of the two department inputs is enabled at a time; the other button's handler
    // does the reverse.
    departmentNameEdit->setEnabled(false);
    departmentColumnSpin->setEnabled(true);
}

void MainWindow::onDepartmentByNameClicked()
{
    departmentNameEdit->setEnabled(true);
    departmentColumnSpin->setEnabled(false);
}
