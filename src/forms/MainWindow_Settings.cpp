// Print layout settings: stored per user, restored at start-up.
#include "forms/MainWindow.h"

#include "core/Session.h"
#include "db/PrintSettingsStore.h"
#include "widgets/MessageBox.h"
#include "widgets/NumericEdit.h"
#include "widgets/SkinSpinEdit.h"

#include <QLineEdit>
#include <QRadioButton>

using PrintSettingsStore::Setting;

void MainWindow::LoadPrintSettings()
{
    const int mode = PrintSettingsStore::load(Session::user.employeeId, [this](Setting setting, double value) {
        switch (setting) {
        case Setting::Name:
            return bsSkinSpinEdit_Name->setValue(value);
        case Setting::Area:
            return bsSkinSpinEdit_Area->setValue(value);
        case Setting::Width:
            return bsSkinSpinEdit_Width->setValue(value);
        case Setting::FontSize:
            return bsSkinSpinEdit_FontSize->setValue(value);
        case Setting::Left:
            return bsSkinSpinEdit_Left->setValue(value);
        case Setting::Col:
            return bsSkinSpinEdit_Col->setValue(value);
        case Setting::Height:
            return bsSkinSpinEdit_Height->setValue(value);
        case Setting::PaperWidth:
            return RzNumericEdit_PaperWidth->setValue(value);
        case Setting::PaperHeight:
            return RzNumericEdit_PaperHeight->setValue(value);
        }
    });
    // Selecting a radio button runs its click handler, which sets the enabled states.
    if (mode == 1)
        RzRadioButton_AreaCol->setChecked(true);
    else if (mode == 2)
        RzRadioButton_AreaName->setChecked(true);
}

void MainWindow::bsSkinButton_SaveExClick()
{
    PrintSettingsStore::Values v;
    if (RzRadioButton_AreaCol->isChecked())
        v.areaType = 1;
    if (RzRadioButton_AreaName->isChecked())
        v.areaType = 2;
    v.width = bsSkinSpinEdit_Width->text();
    v.name = bsSkinSpinEdit_Name->value();
    v.year = bsSkinSpinEdit_Year->text();
    v.month = bsSkinSpinEdit_Month->text();
    v.area = bsSkinSpinEdit_Area->text();
    v.fontSize = bsSkinSpinEdit_FontSize->text();
    v.left = bsSkinSpinEdit_Left->text();
    v.col = bsSkinSpinEdit_Col->text();
    v.height = bsSkinSpinEdit_Height->text();
    // The number itself, not its display: "1,000" would be stored as text and could not be read back.
    v.paperWidth = QString::number(qint64(RzNumericEdit_PaperWidth->value()));
    v.paperHeight = QString::number(qint64(RzNumericEdit_PaperHeight->value()));
    PrintSettingsStore::save(Session::user.employeeId, v);
    MessageBox::information(this, QStringLiteral("保存成功！"));
}

void MainWindow::RzRadioButton_AreaColClick()
{
    RzEdit_Area->setEnabled(false);
    bsSkinSpinEdit_Area->setEnabled(true);
}

void MainWindow::RzRadioButton_AreaNameClick()
{
    RzEdit_Area->setEnabled(true);
    bsSkinSpinEdit_Area->setEnabled(false);
}
