/*
 * Builds the signed-in user's main window: a colour skin and palette, a File menu, a three-page
 * ribbon, two grid sheets over the caption-row and salary-row queries, and a status bar with a
 * clock. The constructor creates the shared queries, report and data set, then the widgets, then
 * connects every widget signal to a handler declared on the class, with each call going through
 * Guard. The build order matters: the File menu must exist before the ribbon takes it as its
 * application menu, and every widget must exist before wireHandlers connects to it. Start-up runs
 * last, once all handlers are connected.
 */
#include "forms/MainWindow.h"

#include "slip/LayoutControls.h"

#include "db/Query.h"
#include "forms/Pictures.h"
#include "report/Report.h"
#include "slip/QueryDataSet.h"
#include "widgets/ClockPane.h"
#include "widgets/DataGrid.h"
#include "widgets/FileDropFilter.h"
#include "widgets/Guard.h"
#include "widgets/NumericEdit.h"
#include "widgets/Ribbon.h"
#include "widgets/SkinButton.h"
#include "widgets/SkinSpinEdit.h"
#include "widgets/ValueComboBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One light-blue skin for the whole window; fonts are set on the widgets, the sheet gives colours only.
// Edits, spins and the selector keep the style's own frames and arrows and take the skin from the palette.
const char* const Skin = R"(
QMainWindow { background: #eaf2fb; }
Ribbon { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7fbff, stop:1 #dae8f8);
         border-bottom: 1px solid #9ebfe6; }
Ribbon QStackedWidget, Ribbon QStackedWidget > QWidget { background: transparent; }
Ribbon QTabBar::tab { color: #1d3f6e; background: transparent; border: 1px solid transparent;
                      border-bottom: none; padding: 3px 14px; margin-top: 3px; }
Ribbon QTabBar::tab:selected { background: #f7fbff; border-color: #9ebfe6; }
Ribbon QTabBar::tab:hover:!selected { background: #eef5fd; }
#ribbonApplicationButton { color: white; border: 1px solid #245593; border-radius: 3px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4f8fdb, stop:1 #2a5d9f); margin: 2px; }
#ribbonApplicationButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6aa4ea, stop:1 #3a70b5); }
#ribbonApplicationButton:pressed { background: #214f8a; }
#ribbonDivider { color: #a9c6ea; }
QPushButton { color: #1d3f6e; border: 1px solid #8fb2dd; border-radius: 3px;
              background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d7e6f8); }
QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fffbe8, stop:1 #ffe59a);
                    border-color: #e3b64a; }
QPushButton:pressed { background: #f6c868; }
QPushButton:disabled { color: #8a9bb3; }
QRadioButton { color: #1d3f6e; }
QTabWidget::pane { border: 1px solid #9ebfe6; background: white; }
QStatusBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e4eefa, stop:1 #cddff4);
             border-top: 1px solid #9ebfe6; color: #1d3f6e; }
QMenu { background: #f7fbff; border: 1px solid #8fb2dd; }
QMenu::item { padding: 5px 28px 5px 24px; }
QMenu::item:selected { background: #ffe59a; color: black; }
QMenu::separator { height: 1px; background: #c3d7ef; margin: 3px 6px; }
)";

// Sizes are pixel heights, not point sizes, so a label at 16 and a button at 12 keep those heights
// in pixels whatever the screen's point scaling.
QFont yaHei(int pixelSize, bool bold = false)
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// W must be constructible from a parent pointer alone. With a null parent, the caller must hand
// the widget to a layout or container that takes ownership.
template <class W> W* named(const QString& name, QWidget* parent)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

// The row of a ribbon group: groups side by side, dividers between them.
QHBoxLayout* groupRow(QWidget* on)
{
    // The layout is installed on the widget it is built on, so each group or page gets only one
    // such row; a second call on the same widget would not replace the first.
    auto* row = new QHBoxLayout(on);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(12);
    return row;
}

// A ribbon page holding one group at its left.
QWidget* pageWithGroup(const QString& pageName, const QString& groupName, QWidget*& group)
{
    // The page starts without a parent and owns the group; the trailing stretch takes all spare
    // width, which keeps the group at the left edge. The group is handed back through the
    // reference so the caller can store it in a member.
    auto* page = named<QWidget>(pageName, nullptr);
    group = named<QWidget>(groupName, page);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

// The parent owns the action, so it is freed with the window.
QAction* namedAction(const QString& name, const QString& text, QObject* parent)
{
    auto* action = new QAction(text, parent);
    action->setObjectName(name);
    return action;
}

} // namespace

// The three std::function members get working defaults here: exit the event loop with code 0, run
// the dialog modally, and ask for a file, which yields an empty string on cancel. slipDataSet is
// built from salaryRows; this works only because salaryRows is declared before slipDataSet in the
// class and is therefore initialised first. The queries and the data set are children of the
// window, while slipReport has no parent.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , terminateApplication([] { QCoreApplication::exit(0); })
    , execDialog([](QDialog& dialog) { dialog.exec(); })
    , chooseImportFile([](QWidget* parent) {
        // Two filters separated by ";;": spreadsheet and text types first, then all files.
        return QFileDialog::getOpenFileName(parent, QStringLiteral("导入Excel"), QString(),
                                            QStringLiteral("表格文件 (*.xlsx *.xls *.csv *.txt);;所有文件 (*)"));
    })
    , captionRow(new Query(this))
    , itemDefinitions(new Query(this))
    , salaryRows(new Query(this))
    , slipReport(new Report)
    , slipDataSet(new QueryDataSet(salaryRows, QStringLiteral("frxDBDataset_OK"), this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("澜栖工资打印系统"));
    // The final 21 equals the status bar's fixed height set in buildStatusBar.
    resize(1250, 565 + 113 + 21);
    setStyleSheet(QLatin1String(Skin));
    // The sheet only colours the widgets it names. The palette carries the same window colour and
    // a matching button and highlight colour to the edits and spins that keep their native frames.
    QPalette skin = palette();
    skin.setColor(QPalette::Window, QColor(0xea, 0xf2, 0xfb));
    skin.setColor(QPalette::Button, QColor(0xe6, 0xf0, 0xfb));
    skin.setColor(QPalette::Highlight, QColor(0x4f, 0x8f, 0xdb));
    setPalette(skin);

    captionRow->setObjectName(QStringLiteral("ADOQuery_Temp"));
    itemDefinitions->setObjectName(QStringLiteral("ADOQueryTitle"));
    salaryRows->setObjectName(QStringLiteral("ADOQuery1"));
    // The caption row's fields: sixty captions 50 GBK bytes wide and the owner.
    QVector<FieldDef> tempFields;
    // The caption row ends up with 61 fields in a fixed order: item1 to item60, then userid.
    for (int i = 1; i <= 60; ++i)
        tempFields << FieldDef{ QStringLiteral("item%1").arg(i), FieldDef::Text, 50 };
    tempFields << FieldDef{ QStringLiteral("userid"), FieldDef::Integer, 0 };
    captionRow->setFixedFields(tempFields);

    // The File menu comes first because buildRibbon hands fileMenu to the ribbon. The sheets must
    // exist before wireHandlers connects to salaryGrid.
    buildFileMenu();
    buildRibbon();
    buildSheets();
    buildStatusBar();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ribbon);
    // The ribbon keeps its own height and the sheets get stretch 1, so all extra window height
    // goes to the grids.
    layout->addWidget(gridSheets, 1);
    setCentralWidget(central);

    // Handlers are connected before start-up runs, so start-up's move from the settings page to
    // the print page emits pageChanged into onRibbonPageChanged like a user's click. An error
    // thrown by runStartUp stops at Guard::run, so the constructor still finishes.
    wireHandlers();
    ribbon->setFocus();
    Guard::run([this] { runStartUp(); });
}

// slipReport was created without a Qt parent, so the window's child cleanup does not free it; it
// is deleted here by hand.
MainWindow::~MainWindow()
{
    // The preview may still hold the report's pages; they keep their own copy of the layout.
    delete slipReport;
}

void MainWindow::buildFileMenu()
{
    fileMenu = new QMenu(this);
    fileMenu->setObjectName(QStringLiteral("bsSkinPopupMenu3"));
    fileMenu->setFont(yaHei(14));
    changePasswordAction = namedAction(QStringLiteral("Environmentoptions1"), QStringLiteral("修改密码"), this);
    aboutAction = namedAction(QStringLiteral("Preference1"), QStringLiteral("关于"), this);
    // The "-" text is only a fallback; setSeparator makes the menu draw a divider line instead.
    fileMenuSeparator = namedAction(QStringLiteral("N8"), QStringLiteral("-"), this);
    fileMenuSeparator->setSeparator(true);
    exitAction = namedAction(QStringLiteral("Close2"), QStringLiteral("退出"), this);
    fileMenu->addActions({ changePasswordAction, aboutAction, fileMenuSeparator, exitAction });

    // closeAction is added to the window, not to the menu, so it appears in no menu; when
    // triggered it reaches closeProgram.
    closeAction = namedAction(QStringLiteral("Action1_Close"), QStringLiteral("退出"), this);
    addAction(closeAction);
}

void MainWindow::buildRibbon()
{
    ribbon = new Ribbon(this);
    ribbon->setObjectName(QStringLiteral("bsRibbon1"));
    // The "&" marks F as the button's mnemonic, so Alt+F opens the File menu.
    ribbon->applicationButton()->setText(QStringLiteral("&File"));
    ribbon->applicationButton()->setIcon(QIcon(Pictures::fileButtonIcon()));
    ribbon->setApplicationMenu(fileMenu);

    printPage = buildPrintPage();
    itemsPage = buildItemsPage();
    settingsPage = buildSettingsPage();
    // Pages are added in display order: print, items, then settings.
    ribbon->addPage(printPage, QStringLiteral("工资条打印"));
    ribbon->addPage(itemsPage, QStringLiteral("设置工资项目"));
    ribbon->addPage(settingsPage, QStringLiteral("高级设置"));
    // The window was designed on "高级设置"; start-up moves to "工资条打印" as a real page change.
    ribbon->setActivePage(settingsPage);
}

QLabel* MainWindow::fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(yaHei(16));
    label->setStyleSheet(QStringLiteral("color: #1d3f6e;"));
    // The effect is owned by the label. Black at alpha 70 of 255, offset one pixel down-right with
    // a blur of 2, gives a faint shadow under the text.
    auto* shadow = new QGraphicsDropShadowEffect(label);
    shadow->setColor(QColor(0, 0, 0, 70));
    shadow->setOffset(1, 1);
    shadow->setBlurRadius(2);
    label->setGraphicsEffect(shadow);
    return label;
}

QPushButton* MainWindow::commandButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = named<SkinButton>(name, parent);
    button->setText(caption);
    // A fixed 116 by 25 size keeps every command button the same size, so the command grids line
    // up in even cells.
    button->setFixedSize(116, 25);
    button->setFont(yaHei(12));
    return button;
}

QRadioButton* MainWindow::radioButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = named<QRadioButton>(name, parent);
    button->setText(caption);
    button->setFont(yaHei(14, true));
    return button;
}

// Builds a 60-pixel spin with its range and start value. For example, the year spin allows 2000 to
// 10000 and starts at 2014, and the month spin allows 1 to 12 and starts at 2.
SkinSpinEdit* MainWindow::spin(const QString& name, double minimum, double maximum, double value, QWidget* parent)
{
    auto* edit = named<SkinSpinEdit>(name, parent);
    edit->setFixedWidth(60);
    edit->setRange(minimum, maximum);
    edit->setValue(value);
    return edit;
}

SkinSpinEdit* MainWindow::spin(const QString& name, const SpinRange& range, QWidget* parent)
{
    // Same as the overload above, with the minimum, maximum and start value taken from one
    // SpinRange.
    return spin(name, range.minimum, range.maximum, range.defaultValue, parent);
}

NumericEdit* MainWindow::numericEdit(const QString& name, double value, QWidget* parent)
{
    auto* edit = named<NumericEdit>(name, parent);
    edit->setFixedWidth(80);
    edit->setValue(value);
    return edit;
}

QWidget* MainWindow::buildPrintPage()
{
    // printGroup is filled through the reference by pageWithGroup; g is just a shorter alias for
    // it.
    QWidget* page = pageWithGroup(QStringLiteral("bsRibbonPage1"), QStringLiteral("bsRibbonGroup1"), printGroup);
    QWidget* g = printGroup;

    accountSetCombo = named<ValueComboBox>(QStringLiteral("RzComboBox_ZhangTao"), g);
    accountSetCombo->setMinimumWidth(180);
    accountSetCombo->setFont(yaHei(14));

    yearSpin = spin(QStringLiteral("bsSkinSpinEdit_Year"), 2000, 10000, 2014, g);
    monthSpin = spin(QStringLiteral("bsSkinSpinEdit_Month"), 1, 12, 2, g);
    nameColumnSpin = spin(QStringLiteral("bsSkinSpinEdit_Name"), LayoutControls::Name, g);

    // Both department radios share the parent g, and Qt radio buttons are auto-exclusive among
    // siblings, so checking one unchecks the other.
    departmentByColumnRadio = radioButton(QStringLiteral("RzRadioButton_AreaCol"), QStringLiteral("按列"), g);
    departmentColumnSpin = spin(QStringLiteral("bsSkinSpinEdit_Area"), LayoutControls::Area, g);
    departmentByNameRadio = radioButton(QStringLiteral("RzRadioButton_AreaName"), QStringLiteral("按名称"), g);
    departmentNameEdit = named<QLineEdit>(QStringLiteral("RzEdit_Area"), g);
    departmentNameEdit->setFixedWidth(120);

    printPreviewButton = commandButton(QStringLiteral("bsSkinButton_Print"), QStringLiteral("打印预览"), g);
    distributeButton = commandButton(QStringLiteral("distributeButton"), QStringLiteral("分发工资条"), g);
    deleteSalaryDataButton
        = commandButton(QStringLiteral("bsSkinButton_DelSalaryData"), QStringLiteral("删除工资数据"), g);
    deleteSetButton = commandButton(QStringLiteral("bsSkinButton_Del"), QStringLiteral("删除工资帐套"), g);
    importExcelButton = commandButton(QStringLiteral("importExcelButton"), QStringLiteral("导入Excel"), g);

    auto* sets = new QHBoxLayout;
    sets->addWidget(fieldLabel(QStringLiteral("选择帐套"), g));
    sets->addWidget(accountSetCombo);

    auto* period = new QGridLayout;
    period->addWidget(fieldLabel(QStringLiteral("年份"), g), 0, 0);
    period->addWidget(yearSpin, 0, 1);
    period->addWidget(fieldLabel(QStringLiteral("月份"), g), 1, 0);
    period->addWidget(monthSpin, 1, 1);
    period->addWidget(fieldLabel(QStringLiteral("姓名列"), g), 0, 2);
    period->addWidget(nameColumnSpin, 0, 3);

    auto* department = new QGridLayout;
    // The department label spans two rows and one column, so it sits beside both radio lines.
    department->addWidget(fieldLabel(QStringLiteral("部门"), g), 0, 0, 2, 1);
    department->addWidget(departmentByColumnRadio, 0, 1);
    // Left alignment stops the spin from stretching across the cell.
    department->addWidget(departmentColumnSpin, 0, 2, Qt::AlignLeft);
    department->addWidget(departmentByNameRadio, 1, 1);
    department->addWidget(departmentNameEdit, 1, 2);

    auto* commands = new QGridLayout;
    commands->addWidget(printPreviewButton, 0, 0);
    commands->addWidget(distributeButton, 0, 1);
    commands->addWidget(deleteSalaryDataButton, 1, 0);
    commands->addWidget(deleteSetButton, 1, 1);
    // Import takes row 0, column 2, so row 1, column 2 of the command grid stays empty.
    commands->addWidget(importExcelButton, 0, 2);

    // The row becomes g's layout; each sub-layout added to it is reparented to g, together with
    // the widgets it holds.
    QHBoxLayout* row = groupRow(g);
    row->addLayout(sets);
    row->addWidget(Ribbon::divider(g));
    row->addLayout(period);
    row->addWidget(Ribbon::divider(g));
    row->addLayout(department);
    row->addWidget(Ribbon::divider(g));
    row->addLayout(commands);
    return page;
}

QWidget* MainWindow::buildItemsPage()
{
    // The items page has one block: the set name, a divider, then the save and delete buttons.
    QWidget* page = pageWithGroup(QStringLiteral("bsRibbonPage2"), QStringLiteral("bsRibbonGroup3"), itemsGroup);
    QWidget* g = itemsGroup;

    setNameEdit = named<QLineEdit>(QStringLiteral("RzEdit_Company"), g);
    setNameEdit->setFixedWidth(200);
    saveSetButton = commandButton(QStringLiteral("bsSkinButton_Save"), QStringLiteral("保存"), g);
    deleteCaptionRowButton = commandButton(QStringLiteral("bsSkinButton2"), QStringLiteral("删除工资项目"), g);

    QHBoxLayout* row = groupRow(g);
    row->addWidget(fieldLabel(QStringLiteral("帐套名称"), g));
    row->addWidget(setNameEdit);
    row->addWidget(Ribbon::divider(g));
    row->addWidget(saveSetButton);
    row->addWidget(deleteCaptionRowButton);
    return page;
}

QWidget* MainWindow::buildSettingsPage()
{
    // Unlike the other two pages, this one has no group widget; the row goes straight onto the
    // page, and its closing stretch keeps the controls at the left.
    auto* page = named<QWidget>(QStringLiteral("bsRibbonPage3"), nullptr);
    QWidget* p = page;

    itemsPerLineSpin = spin(QStringLiteral("bsSkinSpinEdit_Col"), LayoutControls::Col, p);
    fontSizeSpin = spin(QStringLiteral("bsSkinSpinEdit_FontSize"), LayoutControls::FontSize, p);
    boxWidthSpin = spin(QStringLiteral("bsSkinSpinEdit_Width"), LayoutControls::Width, p);
    leftMarginSpin = spin(QStringLiteral("bsSkinSpinEdit_Left"), LayoutControls::Left, p);
    boxHeightSpin = spin(QStringLiteral("bsSkinSpinEdit_Height"), LayoutControls::Height, p);
    paperWidthEdit = numericEdit(QStringLiteral("RzNumericEdit_PaperWidth"), LayoutControls::PaperWidth, p);
    paperHeightEdit = numericEdit(QStringLiteral("RzNumericEdit_PaperHeight"), LayoutControls::PaperHeight, p);
    headerTopEdit = numericEdit(QStringLiteral("RzNumericEdit_NameTop"), LayoutControls::NameTop, p);
    tableTopEdit = numericEdit(QStringLiteral("RzNumericEdit_DataTop"), LayoutControls::DataTop, p);
    saveSettingsButton = commandButton(QStringLiteral("bsSkinButton_SaveEx"), QStringLiteral("保存"), p);

    auto* boxes = new QGridLayout;
    boxes->addWidget(fieldLabel(QStringLiteral("列数"), p), 0, 0);
    boxes->addWidget(itemsPerLineSpin, 0, 1);
    boxes->addWidget(fieldLabel(QStringLiteral("字体大小"), p), 0, 2);
    boxes->addWidget(fontSizeSpin, 0, 3);
    boxes->addWidget(fieldLabel(QStringLiteral("打印宽度"), p), 0, 4);
    boxes->addWidget(boxWidthSpin, 0, 5);
    boxes->addWidget(fieldLabel(QStringLiteral("左边距"), p), 1, 0);
    boxes->addWidget(leftMarginSpin, 1, 1);
    boxes->addWidget(fieldLabel(QStringLiteral("高度"), p), 1, 2);
    boxes->addWidget(boxHeightSpin, 1, 3);

    auto* paper = new QGridLayout;
    paper->addWidget(fieldLabel(QStringLiteral("页面宽度"), p), 0, 0);
    paper->addWidget(paperWidthEdit, 0, 1);
    paper->addWidget(fieldLabel(QStringLiteral("页面高度"), p), 0, 2);
    paper->addWidget(paperHeightEdit, 0, 3);
    paper->addWidget(fieldLabel(QStringLiteral("姓名Top偏移"), p), 1, 0);
    paper->addWidget(headerTopEdit, 1, 1);
    paper->addWidget(fieldLabel(QStringLiteral("数据Top偏移"), p), 1, 2);
    paper->addWidget(tableTopEdit, 1, 3);

    // Styles beyond the design's slip; all off, the plain slip on continuous paper, until chosen.
    const auto check = [p](const char* name, const QString& caption) {
        auto* box = named<QCheckBox>(QLatin1String(name), p);
        box->setText(caption);
        box->setFont(yaHei(12));
        return box;
    };
    paperStyleCombo = named<QComboBox>(QStringLiteral("paperStyleCombo"), p);
    // Index 0 is continuous paper and index 1 is several slips on an A4 sheet; the default is
    // index 0.
    paperStyleCombo->addItems({ QStringLiteral("连续纸"), QStringLiteral("A4 多张") });
    paperStyleCombo->setFont(yaHei(12));
    titleCheck = check("titleCheck", QStringLiteral("标题"));
    titleEdit = named<QLineEdit>(QStringLiteral("titleEdit"), p);
    titleEdit->setPlaceholderText(QStringLiteral("帐套名称"));
    titleEdit->setFixedWidth(96);
    labelsCheck = check("labelsCheck", QStringLiteral("字段标签"));
    hideZeroCheck = check("hideZeroCheck", QStringLiteral("隐藏零值项目"));
    alignAmountsCheck = check("alignAmountsCheck", QStringLiteral("金额右对齐"));
    emphasisCheck = check("emphasisCheck", QStringLiteral("突出显示"));
    emphasisCombo = named<QComboBox>(QStringLiteral("emphasisCombo"), p);
    // An editable combo accepts any typed caption as well as the listed ones.
    emphasisCombo->setEditable(true);
    emphasisCombo->setFixedWidth(96);
    // Three short rows, so that the page still fits a 1366-pixel screen.
    auto* styles = new QGridLayout;
    styles->setVerticalSpacing(2);
    auto* paperLabel = new QLabel(QStringLiteral("纸张样式"), p);
    paperLabel->setFont(yaHei(12));
    styles->addWidget(paperLabel, 0, 0);
    styles->addWidget(paperStyleCombo, 0, 1);
    styles->addWidget(titleCheck, 1, 0);
    styles->addWidget(titleEdit, 1, 1);
    styles->addWidget(emphasisCheck, 2, 0);
    styles->addWidget(emphasisCombo, 2, 1);
    styles->addWidget(labelsCheck, 0, 2);
    styles->addWidget(hideZeroCheck, 1, 2);
    styles->addWidget(alignAmountsCheck, 2, 2);
    QHBoxLayout* row = groupRow(p);
    row->addLayout(boxes);
    row->addWidget(Ribbon::divider(p));
    row->addLayout(paper);
    row->addWidget(Ribbon::divider(p));
    row->addLayout(styles);
    // The save button sits after all settings groups; the final stretch takes spare width so the
    // controls stay packed at the left.
    row->addWidget(saveSettingsButton);
    row->addStretch(1);
    return page;
}

void MainWindow::buildSheets()
{
    // Document mode draws the tabs without a frame around the page area.
    gridSheets = new QTabWidget(this);
    gridSheets->setObjectName(QStringLiteral("bsSkinPageControl1"));
    gridSheets->setDocumentMode(true);

    // The sheet starts without a parent; addTab below reparents it to the tab widget.
    captionSheet = new QWidget;
    captionSheet->setObjectName(QStringLiteral("bsSkinTabSheet1"));
    captionGrid = new DataGrid(captionSheet);
    captionGrid->setObjectName(QStringLiteral("DBGridEh2"));
    captionGrid->setQuery(captionRow);
    // Sixty caption columns, headed by their field names.
    for (int i = 1; i <= 60; ++i)
        captionGrid->addColumn(QStringLiteral("item%1").arg(i), 70, QStringLiteral("item%1").arg(i));
    auto* l1 = new QVBoxLayout(captionSheet);
    l1->setContentsMargins(0, 0, 0, 0);
    l1->addWidget(captionGrid);

    salarySheet = new QWidget;
    salarySheet->setObjectName(QStringLiteral("bsSkinTabSheet2"));
    // No columns are added to the salary grid here.
    salaryGrid = new DataGrid(salarySheet);
    salaryGrid->setObjectName(QStringLiteral("DBGridEh1"));
    salaryGrid->setQuery(salaryRows);
    auto* l2 = new QVBoxLayout(salarySheet);
    l2->setContentsMargins(0, 0, 0, 0);
    l2->addWidget(salaryGrid);

    gridSheets->addTab(captionSheet, QStringLiteral("bsSkinTabSheet1"));
    gridSheets->addTab(salarySheet, QStringLiteral("bsSkinTabSheet2"));
}

void MainWindow::buildStatusBar()
{
    statusBarWidget = new QStatusBar(this);
    statusBarWidget->setObjectName(QStringLiteral("bsSkinStatusBar1"));
    // This 21-pixel height is the one the constructor adds to the window height.
    statusBarWidget->setFixedHeight(21);
    statusBarWidget->setSizeGripEnabled(true);
    clockPane = new ClockPane(statusBarWidget);
    clockPane->setObjectName(QStringLiteral("RzClockStatus1"));
    // addWidget puts the clock in the normal left area, where a temporary status message can cover
    // it.
    statusBarWidget->addWidget(clockPane);
    setStatusBar(statusBarWidget);
}

void MainWindow::wireHandlers()
{
    // Guard::wrap turns each handler into a slot that runs under Guard. Signals with arguments use
    // Guard::run inside a lambda instead.
    connect(ribbon, &Ribbon::pageChanged, this, Guard::wrap([this] { onRibbonPageChanged(); }));
    // key is taken by reference and captured by reference, so a change onRibbonKeyPress makes to
    // it reaches the ribbon that emitted the signal.
    connect(ribbon, &Ribbon::keyPress, this, [this](QChar& key) { Guard::run([&] { onRibbonKeyPress(key); }); });

    connect(changePasswordAction, &QAction::triggered, this, Guard::wrap([this] { onChangePasswordTriggered(); }));
    connect(aboutAction, &QAction::triggered, this, Guard::wrap([this] { onAboutTriggered(); }));
    connect(exitAction, &QAction::triggered, this, Guard::wrap([this] { onExitTriggered(); }));
    connect(closeAction, &QAction::triggered, this, Guard::wrap([this] { closeProgram(); }));

    connect(salaryGrid, &DataGrid::inputRefused, this, Guard::wrap([this] { onSalaryGridInputRefused(); }));
    connect(salaryGrid, &DataGrid::columnResized, this,
            [this](int column, int width) { Guard::run([&] { onSalaryColumnResized(column, width); }); });
    connect(saveSetButton, &QPushButton::clicked, this, Guard::wrap([this] { onSaveSetClicked(); }));
    connect(deleteCaptionRowButton, &QPushButton::clicked, this, Guard::wrap([this] { onDeleteCaptionRowClicked(); }));
    connect(deleteSetButton, &QPushButton::clicked, this, Guard::wrap([this] { onDeleteSetClicked(); }));
    connect(accountSetCombo, &ValueComboBox::changed, this, Guard::wrap([this] { onAccountSetChanged(); }));
    connect(deleteSalaryDataButton, &QPushButton::clicked, this, Guard::wrap([this] { onDeleteSalaryDataClicked(); }));
    connect(saveSettingsButton, &QPushButton::clicked, this, Guard::wrap([this] { onSaveSettingsClicked(); }));
    connect(printPreviewButton, &QPushButton::clicked, this, Guard::wrap([this] { onPrintPreviewClicked(); }));
    connect(importExcelButton, &QPushButton::clicked, this, Guard::wrap([this] { onImportExcelClicked(); }));
    // A workbook dropped on the salary grid: imported once the drop has finished.
    auto* drops = new FileDropFilter(salaryGrid->viewport(), { "xlsx", "xls", "csv", "txt" });
    // The queued connection delays importFile until control returns to the event loop, after the
    // drop event has been handled.
    connect(
        drops, &FileDropFilter::fileDropped, this,
        [this](const QString& path) { Guard::run([&] { importFile(path); }); }, Qt::QueuedConnection);
    connect(distributeButton, &QPushButton::clicked, this, Guard::wrap([this] { onDistributeClicked(); }));

    // Selecting a radio button from code runs its click handler as a click does.
    connect(departmentByColumnRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Guard::run([this] { onDepartmentByColumnClicked(); });
    });
    connect(departmentByNameRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Guard::run([this] { onDepartmentByNameClicked(); });
    });

    // Before-post handlers run inside the write; their errors stop the write and reach its caller's guard.
    captionRow->beforePost = [this](Query& q) { checkCaptionRowBeforePost(q); };
    // These are plain function members on each query rather than signal connections, so each query
    // has exactly one before-post handler and assigning again replaces it.
    salaryRows->beforePost = [this](Query& q) { stampSalaryRowBeforePost(q); };
}
