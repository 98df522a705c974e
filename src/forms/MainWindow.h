#pragma once

#include <QMainWindow>
#include <functional>

class ClockPane;
class QCheckBox;
class QComboBox;
struct SlipItems;
struct SlipSettings;
struct SlipStyle;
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
class RowStore;
class SkinSpinEdit;
struct SpinRange;
class DataGrid;
class ValueComboBox;

// The main window of a signed-in user. One class; its handlers live in files by concern:
// MainWindow_Shell (start-up, ribbon, File menu, exit), MainWindow_AccountSets, MainWindow_SalaryData,
// MainWindow_Settings, MainWindow_Print, MainWindow_Distribute.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Builds the window and runs the start-up sequence; a start-up error is reported and the window still comes up.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows the window maximized and returns when it has closed or the application was told to quit.
    void showModal();

    // What "terminate the application" means; tests put a recorder here.
    std::function<void()> terminateApplication;
    // Runs a dialog of the File menu or the import modally; tests may replace it.
    std::function<void(QDialog&)> execDialog;
    // Asks for the workbook to import; empty when the clerk cancels. Tests may replace it.
    std::function<QString(QWidget*)> chooseImportFile;

    // Ribbon and its pages.
    Ribbon* ribbon;
    QMenu* fileMenu;
    QAction* changePasswordAction;
    QAction* aboutAction;
    QAction* fileMenuSeparator;
    QAction* exitAction;
    QAction* closeAction;

    // "工资条打印"
    QWidget* printPage;
    QWidget* printGroup;
    ValueComboBox* accountSetCombo;
    SkinSpinEdit* yearSpin;
    SkinSpinEdit* monthSpin;
    SkinSpinEdit* nameColumnSpin;
    QRadioButton* departmentByColumnRadio;
    SkinSpinEdit* departmentColumnSpin;
    QRadioButton* departmentByNameRadio;
    QLineEdit* departmentNameEdit;
    QPushButton* printPreviewButton;
    QPushButton* distributeButton;
    QPushButton* deleteSalaryDataButton;
    QPushButton* deleteSetButton;
    QPushButton* importExcelButton;

    // "设置工资项目"
    QWidget* itemsPage;
    QWidget* itemsGroup;
    QLineEdit* setNameEdit;
    QPushButton* saveSetButton;
    QPushButton* deleteCaptionRowButton;

    // "高级设置"
    QWidget* settingsPage;
    SkinSpinEdit* itemsPerLineSpin;
    SkinSpinEdit* fontSizeSpin;
    SkinSpinEdit* boxWidthSpin;
    SkinSpinEdit* leftMarginSpin;
    SkinSpinEdit* boxHeightSpin;
    NumericEdit* paperWidthEdit;
    NumericEdit* paperHeightEdit;
    NumericEdit* headerTopEdit;
    NumericEdit* tableTopEdit;
    QPushButton* saveSettingsButton;
    QComboBox* paperStyleCombo;
    QCheckBox* titleCheck;
    QLineEdit* titleEdit;
    QCheckBox* labelsCheck;
    QCheckBox* hideZeroCheck;
    QCheckBox* alignAmountsCheck;
    QCheckBox* emphasisCheck;
    QComboBox* emphasisCombo;

    // The grid sheets, switched from the ribbon only.
    QTabWidget* gridSheets;
    QWidget* captionSheet;
    DataGrid* captionGrid;
    QWidget* salarySheet;
    DataGrid* salaryGrid;

    QStatusBar* statusBarWidget;
    ClockPane* clockPane;

    // Long-lived queries: the temp caption row, the item definitions of the set, the salary rows.
    Query* captionRow;
    Query* itemDefinitions;
    Query* salaryRows;

    // The slip report and its data set over the salary rows.
    Report* slipReport;
    QueryDataSet* slipDataSet;

    // Shell.
    void runStartUp();
    void onShown();
    void onClosing();
    void onRibbonKeyPress(QChar& key);
    void onRibbonPageChanged();
    void onChangePasswordTriggered();
    void onAboutTriggered();
    void onExitTriggered();
    void closeProgram();

    // Account sets.
    void onSaveSetClicked();
    void onDeleteCaptionRowClicked();
    void onDeleteSetClicked();
    void checkCaptionRowBeforePost(Query& query);
    void onAccountSetChanged();
    void loadAccountSets();
    bool accountSetNameExists();
    void buildSalaryColumns();
    // The set whose stored rows the salary grid shows; empty when none.
    QString shownSalarySet() const;
    void showSalaryRowsOf(const QString& id);
    void onSalaryColumnResized(int column, int width);

    // Salary data.
    void onDeleteSalaryDataClicked();
    void stampSalaryRowBeforePost(Query& query);
    void onSalaryGridInputRefused();

    // Importing a workbook or CSV file into the shown set, or into a new set made from its header.
    void onImportExcelClicked();
    void importFile(const QString& path);
    // The one place where imported rows enter the salary grid; returns how many were written.
    int writeImportedRows(const QStringList& fieldNames, const RowStore& rows);

    // Print layout settings.
    void onSaveSettingsClicked();
    void onDepartmentByColumnClicked();
    void onDepartmentByNameClicked();
    void loadPrintSettings();
    // The slip style the controls of "高级设置" show.
    SlipStyle slipStyle() const;
    void showSlipStyle(const SlipStyle& style);
    // The shown set's captions to pick the emphasised item from; the first "实发" one by default.
    void offerEmphasisCaptions();

    // Printing.
    void onPrintPreviewClicked();
    void openItemDefinitions();
    // The layout controls and the shown set's items, as the slip builder takes them.
    SlipSettings currentSlipSettings() const;
    SlipItems currentSlipItems();

    // One file per employee, by e-mail too.
    void onDistributeClicked();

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
