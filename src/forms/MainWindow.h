#pragma once

#include <QMainWindow>
#include <functional>

class ClockPane;
class NumericEdit;
class QAction;
class QDialog;
class QEventLoop;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QueryDataSet;
class Report;
class Query;
class Ribbon;
class SkinSpinEdit;
struct SpinRange;
class DataGrid;
class ValueComboBox;

// The main window of a signed-in user. One class; its handlers live in files by concern:
// MainWindow_Shell (start-up, ribbon, File menu, exit), MainWindow_AccountSets, MainWindow_SalaryData,
// MainWindow_Settings, MainWindow_Print.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Builds the window and runs FormCreate; a start-up error is reported and the window still comes up.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows the window maximized and returns when it has closed or the application was told to quit.
    void showModal();

    // What "terminate the application" means; tests put a recorder here.
    std::function<void()> terminateApplication;
    // Runs a dialog of the File menu modally; tests may replace it.
    std::function<void(QDialog&)> execDialog;

    // Ribbon and its pages.
    Ribbon* bsRibbon1;
    QMenu* bsSkinPopupMenu3;
    QAction* Environmentoptions1;
    QAction* Preference1;
    QAction* N8;
    QAction* Close2;
    QAction* Action1_Close;

    // "工资条打印"
    QWidget* bsRibbonPage1;
    QWidget* bsRibbonGroup1;
    ValueComboBox* RzComboBox_ZhangTao;
    SkinSpinEdit* bsSkinSpinEdit_Year;
    SkinSpinEdit* bsSkinSpinEdit_Month;
    SkinSpinEdit* bsSkinSpinEdit_Name;
    QRadioButton* RzRadioButton_AreaCol;
    SkinSpinEdit* bsSkinSpinEdit_Area;
    QRadioButton* RzRadioButton_AreaName;
    QLineEdit* RzEdit_Area;
    QPushButton* bsSkinButton_Print;
    QPushButton* bsSkinButton_DelSalaryData;
    QPushButton* bsSkinButton_Del;

    // "设置工资项目"
    QWidget* bsRibbonPage2;
    QWidget* bsRibbonGroup3;
    QLineEdit* RzEdit_Company;
    QPushButton* bsSkinButton_Save;
    QPushButton* bsSkinButton2;

    // "高级设置"
    QWidget* bsRibbonPage3;
    SkinSpinEdit* bsSkinSpinEdit_Col;
    SkinSpinEdit* bsSkinSpinEdit_FontSize;
    SkinSpinEdit* bsSkinSpinEdit_Width;
    SkinSpinEdit* bsSkinSpinEdit_Left;
    SkinSpinEdit* bsSkinSpinEdit_Height;
    NumericEdit* RzNumericEdit_PaperWidth;
    NumericEdit* RzNumericEdit_PaperHeight;
    NumericEdit* RzNumericEdit_NameTop;
    NumericEdit* RzNumericEdit_DataTop;
    QPushButton* bsSkinButton_SaveEx;

    // The grid sheets, switched from the ribbon only.
    QTabWidget* bsSkinPageControl1;
    QWidget* bsSkinTabSheet1;
    DataGrid* DBGridEh2;
    QWidget* bsSkinTabSheet2;
    DataGrid* DBGridEh1;

    QStatusBar* bsSkinStatusBar1;
    ClockPane* RzClockStatus1;

    // Long-lived queries: the temp caption row, the item definitions of the set, the salary rows.
    Query* ADOQuery_Temp;
    Query* ADOQueryTitle;
    Query* ADOQuery1;

    // The slip report and its data set over the salary rows.
    Report* frxReport1;
    QueryDataSet* frxDBDataset_OK;

    // Shell.
    void FormCreate();
    void FormShow();
    void FormClose();
    void bsRibbon1KeyPress(QChar& key);
    void bsRibbon1ChangePage();
    void Environmentoptions1Click();
    void Preference1Click();
    void Close2Click();
    void Action1_CloseExecute();

    // Account sets.
    void bsSkinButton_SaveClick();
    void bsSkinButton2Click();
    void bsSkinButton_DelClick();
    void ADOQuery_TempBeforePost(Query& query);
    void RzComboBox_ZhangTaoChange();
    void LoadAccountSets();
    bool AccountSetNameExists();
    void BuildSalaryColumns();

    // Salary data.
    void bsSkinButton_DelSalaryDataClick();
    void ADOQuery1BeforePost(Query& query);
    void DBGridEh1InputRefused();

    // Print layout settings.
    void bsSkinButton_SaveExClick();
    void RzRadioButton_AreaColClick();
    void RzRadioButton_AreaNameClick();
    void LoadPrintSettings();

    // Printing.
    void bsSkinButton_PrintClick();
    void OpenItemTitles();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildRibbon();
    QWidget* buildPrintPage();
    QWidget* buildItemsPage();
    QWidget* buildSettingsPage();
    void buildSheets();
    void buildStatusBar();
    void buildFileMenu();
    void wireHandlers();

    QLabel* fieldLabel(const QString& text, QWidget* parent);
    QPushButton* commandButton(const QString& name, const QString& caption, QWidget* parent);
    QRadioButton* radioButton(const QString& name, const QString& caption, QWidget* parent);
    SkinSpinEdit* spin(const QString& name, double minimum, double maximum, double value, QWidget* parent);
    SkinSpinEdit* spin(const QString& name, const SpinRange& range, QWidget* parent);
    NumericEdit* numericEdit(const QString& name, double value, QWidget* parent);

    QEventLoop* m_modalLoop = nullptr;
};
