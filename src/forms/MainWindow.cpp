#include "forms/MainWindow.h"

#include "slip/LayoutControls.h"

#include "db/Query.h"
#include "forms/Pictures.h"
#include "report/Report.h"
#include "slip/QueryDataSet.h"
#include "widgets/ClockPane.h"
#include "widgets/DataGrid.h"
#include "widgets/Guard.h"
#include "widgets/NumericEdit.h"
#include "widgets/Ribbon.h"
#include "widgets/SkinButton.h"
#include "widgets/SkinSpinEdit.h"
#include "widgets/ValueComboBox.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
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

QFont yaHei(int pixelSize, bool bold = false)
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

template <class W> W* named(const QString& name, QWidget* parent)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

// The row of a ribbon group: groups side by side, dividers between them.
QHBoxLayout* groupRow(QWidget* on)
{
    auto* row = new QHBoxLayout(on);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(12);
    return row;
}

// A ribbon page holding one group at its left.
QWidget* pageWithGroup(const QString& pageName, const QString& groupName, QWidget*& group)
{
    auto* page = named<QWidget>(pageName, nullptr);
    group = named<QWidget>(groupName, page);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

QAction* namedAction(const QString& name, const QString& text, QObject* parent)
{
    auto* action = new QAction(text, parent);
    action->setObjectName(name);
    return action;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , terminateApplication([] { QCoreApplication::exit(0); })
    , execDialog([](QDialog& dialog) { dialog.exec(); })
    , ADOQuery_Temp(new Query(this))
    , ADOQueryTitle(new Query(this))
    , ADOQuery1(new Query(this))
    , frxReport1(new Report)
    , frxDBDataset_OK(new QueryDataSet(ADOQuery1, QStringLiteral("frxDBDataset_OK"), this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("澜栖工资打印系统"));
    resize(1250, 565 + 113 + 21);
    setStyleSheet(QLatin1String(Skin));
    QPalette skin = palette();
    skin.setColor(QPalette::Window, QColor(0xea, 0xf2, 0xfb));
    skin.setColor(QPalette::Button, QColor(0xe6, 0xf0, 0xfb));
    skin.setColor(QPalette::Highlight, QColor(0x4f, 0x8f, 0xdb));
    setPalette(skin);

    ADOQuery_Temp->setObjectName(QStringLiteral("ADOQuery_Temp"));
    ADOQueryTitle->setObjectName(QStringLiteral("ADOQueryTitle"));
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    // The caption row's fields: sixty captions 50 GBK bytes wide and the owner.
    QVector<FieldDef> tempFields;
    for (int i = 1; i <= 60; ++i)
        tempFields << FieldDef{ QStringLiteral("item%1").arg(i), FieldDef::Text, 50 };
    tempFields << FieldDef{ QStringLiteral("userid"), FieldDef::Integer, 0 };
    ADOQuery_Temp->setFixedFields(tempFields);

    buildFileMenu();
    buildRibbon();
    buildSheets();
    buildStatusBar();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bsRibbon1);
    layout->addWidget(bsSkinPageControl1, 1);
    setCentralWidget(central);

    wireHandlers();
    bsRibbon1->setFocus();
    Guard::run([this] { FormCreate(); });
}

MainWindow::~MainWindow()
{
    // The preview may still hold the report's pages; they keep their own copy of the layout.
    delete frxReport1;
}

void MainWindow::buildFileMenu()
{
    bsSkinPopupMenu3 = new QMenu(this);
    bsSkinPopupMenu3->setObjectName(QStringLiteral("bsSkinPopupMenu3"));
    bsSkinPopupMenu3->setFont(yaHei(14));
    Environmentoptions1 = namedAction(QStringLiteral("Environmentoptions1"), QStringLiteral("修改密码"), this);
    Preference1 = namedAction(QStringLiteral("Preference1"), QStringLiteral("关于"), this);
    N8 = namedAction(QStringLiteral("N8"), QStringLiteral("-"), this);
    N8->setSeparator(true);
    Close2 = namedAction(QStringLiteral("Close2"), QStringLiteral("退出"), this);
    bsSkinPopupMenu3->addActions({ Environmentoptions1, Preference1, N8, Close2 });

    Action1_Close = namedAction(QStringLiteral("Action1_Close"), QStringLiteral("退出"), this);
    addAction(Action1_Close);
}

void MainWindow::buildRibbon()
{
    bsRibbon1 = new Ribbon(this);
    bsRibbon1->setObjectName(QStringLiteral("bsRibbon1"));
    bsRibbon1->applicationButton()->setText(QStringLiteral("&File"));
    bsRibbon1->applicationButton()->setIcon(QIcon(Pictures::fileButtonIcon()));
    bsRibbon1->setApplicationMenu(bsSkinPopupMenu3);

    bsRibbonPage1 = buildPrintPage();
    bsRibbonPage2 = buildItemsPage();
    bsRibbonPage3 = buildSettingsPage();
    bsRibbon1->addPage(bsRibbonPage1, QStringLiteral("工资条打印"));
    bsRibbon1->addPage(bsRibbonPage2, QStringLiteral("设置工资项目"));
    bsRibbon1->addPage(bsRibbonPage3, QStringLiteral("高级设置"));
    // The window was designed on "高级设置"; start-up moves to "工资条打印" as a real page change.
    bsRibbon1->setActivePage(bsRibbonPage3);
}

QLabel* MainWindow::fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(yaHei(16));
    label->setStyleSheet(QStringLiteral("color: #1d3f6e;"));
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
    QWidget* page = pageWithGroup(QStringLiteral("bsRibbonPage1"), QStringLiteral("bsRibbonGroup1"), bsRibbonGroup1);
    QWidget* g = bsRibbonGroup1;

    RzComboBox_ZhangTao = named<ValueComboBox>(QStringLiteral("RzComboBox_ZhangTao"), g);
    RzComboBox_ZhangTao->setMinimumWidth(180);
    RzComboBox_ZhangTao->setFont(yaHei(14));

    bsSkinSpinEdit_Year = spin(QStringLiteral("bsSkinSpinEdit_Year"), 2000, 10000, 2014, g);
    bsSkinSpinEdit_Month = spin(QStringLiteral("bsSkinSpinEdit_Month"), 1, 12, 2, g);
    bsSkinSpinEdit_Name = spin(QStringLiteral("bsSkinSpinEdit_Name"), LayoutControls::Name, g);

    RzRadioButton_AreaCol = radioButton(QStringLiteral("RzRadioButton_AreaCol"), QStringLiteral("按列"), g);
    bsSkinSpinEdit_Area = spin(QStringLiteral("bsSkinSpinEdit_Area"), LayoutControls::Area, g);
    RzRadioButton_AreaName = radioButton(QStringLiteral("RzRadioButton_AreaName"), QStringLiteral("按名称"), g);
    RzEdit_Area = named<QLineEdit>(QStringLiteral("RzEdit_Area"), g);
    RzEdit_Area->setFixedWidth(120);

    bsSkinButton_Print = commandButton(QStringLiteral("bsSkinButton_Print"), QStringLiteral("打印预览"), g);
    bsSkinButton_DelSalaryData
        = commandButton(QStringLiteral("bsSkinButton_DelSalaryData"), QStringLiteral("删除工资数据"), g);
    bsSkinButton_Del = commandButton(QStringLiteral("bsSkinButton_Del"), QStringLiteral("删除工资帐套"), g);

    auto* sets = new QHBoxLayout;
    sets->addWidget(fieldLabel(QStringLiteral("选择帐套"), g));
    sets->addWidget(RzComboBox_ZhangTao);

    auto* period = new QGridLayout;
    period->addWidget(fieldLabel(QStringLiteral("年份"), g), 0, 0);
    period->addWidget(bsSkinSpinEdit_Year, 0, 1);
    period->addWidget(fieldLabel(QStringLiteral("月份"), g), 1, 0);
    period->addWidget(bsSkinSpinEdit_Month, 1, 1);
    period->addWidget(fieldLabel(QStringLiteral("姓名列"), g), 0, 2);
    period->addWidget(bsSkinSpinEdit_Name, 0, 3);

    auto* department = new QGridLayout;
    department->addWidget(fieldLabel(QStringLiteral("部门"), g), 0, 0, 2, 1);
    department->addWidget(RzRadioButton_AreaCol, 0, 1);
    department->addWidget(bsSkinSpinEdit_Area, 0, 2, Qt::AlignLeft);
    department->addWidget(RzRadioButton_AreaName, 1, 1);
    department->addWidget(RzEdit_Area, 1, 2);

    auto* commands = new QGridLayout;
    commands->addWidget(bsSkinButton_Print, 0, 0);
    commands->addWidget(bsSkinButton_DelSalaryData, 1, 0);
    commands->addWidget(bsSkinButton_Del, 1, 1);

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
    QWidget* page = pageWithGroup(QStringLiteral("bsRibbonPage2"), QStringLiteral("bsRibbonGroup3"), bsRibbonGroup3);
    QWidget* g = bsRibbonGroup3;

    RzEdit_Company = named<QLineEdit>(QStringLiteral("RzEdit_Company"), g);
    RzEdit_Company->setFixedWidth(200);
    bsSkinButton_Save = commandButton(QStringLiteral("bsSkinButton_Save"), QStringLiteral("保存"), g);
    bsSkinButton2 = commandButton(QStringLiteral("bsSkinButton2"), QStringLiteral("删除工资项目"), g);

    QHBoxLayout* row = groupRow(g);
    row->addWidget(fieldLabel(QStringLiteral("帐套名称"), g));
    row->addWidget(RzEdit_Company);
    row->addWidget(Ribbon::divider(g));
    row->addWidget(bsSkinButton_Save);
    row->addWidget(bsSkinButton2);
    return page;
}

QWidget* MainWindow::buildSettingsPage()
{
    auto* page = named<QWidget>(QStringLiteral("bsRibbonPage3"), nullptr);
    QWidget* p = page;

    bsSkinSpinEdit_Col = spin(QStringLiteral("bsSkinSpinEdit_Col"), LayoutControls::Col, p);
    bsSkinSpinEdit_FontSize = spin(QStringLiteral("bsSkinSpinEdit_FontSize"), LayoutControls::FontSize, p);
    bsSkinSpinEdit_Width = spin(QStringLiteral("bsSkinSpinEdit_Width"), LayoutControls::Width, p);
    bsSkinSpinEdit_Left = spin(QStringLiteral("bsSkinSpinEdit_Left"), LayoutControls::Left, p);
    bsSkinSpinEdit_Height = spin(QStringLiteral("bsSkinSpinEdit_Height"), LayoutControls::Height, p);
    RzNumericEdit_PaperWidth = numericEdit(QStringLiteral("RzNumericEdit_PaperWidth"), LayoutControls::PaperWidth, p);
    RzNumericEdit_PaperHeight
        = numericEdit(QStringLiteral("RzNumericEdit_PaperHeight"), LayoutControls::PaperHeight, p);
    RzNumericEdit_NameTop = numericEdit(QStringLiteral("RzNumericEdit_NameTop"), LayoutControls::NameTop, p);
    RzNumericEdit_DataTop = numericEdit(QStringLiteral("RzNumericEdit_DataTop"), LayoutControls::DataTop, p);
    bsSkinButton_SaveEx = commandButton(QStringLiteral("bsSkinButton_SaveEx"), QStringLiteral("保存"), p);

    auto* boxes = new QGridLayout;
    boxes->addWidget(fieldLabel(QStringLiteral("列数"), p), 0, 0);
    boxes->addWidget(bsSkinSpinEdit_Col, 0, 1);
    boxes->addWidget(fieldLabel(QStringLiteral("字体大小"), p), 0, 2);
    boxes->addWidget(bsSkinSpinEdit_FontSize, 0, 3);
    boxes->addWidget(fieldLabel(QStringLiteral("打印宽度"), p), 0, 4);
    boxes->addWidget(bsSkinSpinEdit_Width, 0, 5);
    boxes->addWidget(fieldLabel(QStringLiteral("左边距"), p), 1, 0);
    boxes->addWidget(bsSkinSpinEdit_Left, 1, 1);
    boxes->addWidget(fieldLabel(QStringLiteral("高度"), p), 1, 2);
    boxes->addWidget(bsSkinSpinEdit_Height, 1, 3);

    auto* paper = new QGridLayout;
    paper->addWidget(fieldLabel(QStringLiteral("页面宽度"), p), 0, 0);
    paper->addWidget(RzNumericEdit_PaperWidth, 0, 1);
    paper->addWidget(fieldLabel(QStringLiteral("页面高度"), p), 0, 2);
    paper->addWidget(RzNumericEdit_PaperHeight, 0, 3);
    paper->addWidget(fieldLabel(QStringLiteral("姓名Top偏移"), p), 1, 0);
    paper->addWidget(RzNumericEdit_NameTop, 1, 1);
    paper->addWidget(fieldLabel(QStringLiteral("数据Top偏移"), p), 1, 2);
    paper->addWidget(RzNumericEdit_DataTop, 1, 3);

    QHBoxLayout* row = groupRow(p);
    row->addLayout(boxes);
    row->addWidget(Ribbon::divider(p));
    row->addLayout(paper);
    row->addWidget(bsSkinButton_SaveEx);
    row->addStretch(1);
    return page;
}

void MainWindow::buildSheets()
{
    bsSkinPageControl1 = new QTabWidget(this);
    bsSkinPageControl1->setObjectName(QStringLiteral("bsSkinPageControl1"));
    bsSkinPageControl1->setDocumentMode(true);

    bsSkinTabSheet1 = new QWidget;
    bsSkinTabSheet1->setObjectName(QStringLiteral("bsSkinTabSheet1"));
    DBGridEh2 = new DataGrid(bsSkinTabSheet1);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setQuery(ADOQuery_Temp);
    // Sixty caption columns, headed by their field names.
    for (int i = 1; i <= 60; ++i)
        DBGridEh2->addColumn(QStringLiteral("item%1").arg(i), 45, QStringLiteral("item%1").arg(i));
    auto* l1 = new QVBoxLayout(bsSkinTabSheet1);
    l1->setContentsMargins(0, 0, 0, 0);
    l1->addWidget(DBGridEh2);

    bsSkinTabSheet2 = new QWidget;
    bsSkinTabSheet2->setObjectName(QStringLiteral("bsSkinTabSheet2"));
    DBGridEh1 = new DataGrid(bsSkinTabSheet2);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setQuery(ADOQuery1);
    auto* l2 = new QVBoxLayout(bsSkinTabSheet2);
    l2->setContentsMargins(0, 0, 0, 0);
    l2->addWidget(DBGridEh1);

    bsSkinPageControl1->addTab(bsSkinTabSheet1, QStringLiteral("bsSkinTabSheet1"));
    bsSkinPageControl1->addTab(bsSkinTabSheet2, QStringLiteral("bsSkinTabSheet2"));
}

void MainWindow::buildStatusBar()
{
    bsSkinStatusBar1 = new QStatusBar(this);
    bsSkinStatusBar1->setObjectName(QStringLiteral("bsSkinStatusBar1"));
    bsSkinStatusBar1->setFixedHeight(21);
    bsSkinStatusBar1->setSizeGripEnabled(true);
    RzClockStatus1 = new ClockPane(bsSkinStatusBar1);
    RzClockStatus1->setObjectName(QStringLiteral("RzClockStatus1"));
    bsSkinStatusBar1->addWidget(RzClockStatus1);
    setStatusBar(bsSkinStatusBar1);
}

void MainWindow::wireHandlers()
{
    connect(bsRibbon1, &Ribbon::pageChanged, this, Guard::wrap([this] { bsRibbon1ChangePage(); }));
    connect(bsRibbon1, &Ribbon::keyPress, this, [this](QChar& key) { Guard::run([&] { bsRibbon1KeyPress(key); }); });

    connect(Environmentoptions1, &QAction::triggered, this, Guard::wrap([this] { Environmentoptions1Click(); }));
    connect(Preference1, &QAction::triggered, this, Guard::wrap([this] { Preference1Click(); }));
    connect(Close2, &QAction::triggered, this, Guard::wrap([this] { Close2Click(); }));
    connect(Action1_Close, &QAction::triggered, this, Guard::wrap([this] { Action1_CloseExecute(); }));

    connect(DBGridEh1, &DataGrid::inputRefused, this, Guard::wrap([this] { DBGridEh1InputRefused(); }));
    connect(bsSkinButton_Save, &QPushButton::clicked, this, Guard::wrap([this] { bsSkinButton_SaveClick(); }));
    connect(bsSkinButton2, &QPushButton::clicked, this, Guard::wrap([this] { bsSkinButton2Click(); }));
    connect(bsSkinButton_Del, &QPushButton::clicked, this, Guard::wrap([this] { bsSkinButton_DelClick(); }));
    connect(RzComboBox_ZhangTao, &ValueComboBox::changed, this, Guard::wrap([this] { RzComboBox_ZhangTaoChange(); }));
    connect(bsSkinButton_DelSalaryData, &QPushButton::clicked, this,
            Guard::wrap([this] { bsSkinButton_DelSalaryDataClick(); }));
    connect(bsSkinButton_SaveEx, &QPushButton::clicked, this, Guard::wrap([this] { bsSkinButton_SaveExClick(); }));
    connect(bsSkinButton_Print, &QPushButton::clicked, this, Guard::wrap([this] { bsSkinButton_PrintClick(); }));

    // Selecting a radio button from code runs its click handler as a click does.
    connect(RzRadioButton_AreaCol, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Guard::run([this] { RzRadioButton_AreaColClick(); });
    });
    connect(RzRadioButton_AreaName, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Guard::run([this] { RzRadioButton_AreaNameClick(); });
    });

    // Before-post handlers run inside the write; their errors stop the write and reach its caller's guard.
    ADOQuery_Temp->beforePost = [this](Query& q) { ADOQuery_TempBeforePost(q); };
    ADOQuery1->beforePost = [this](Query& q) { ADOQuery1BeforePost(q); };
}
