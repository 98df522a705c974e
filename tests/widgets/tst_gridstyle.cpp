/*
 * Tests applyGridStyle, which is run over a whole form and styles the DataGrids in it, nested ones
 * included. The style sets the frame, the background, row and title heights, the selection mode,
 * the grid options, the title colours and fonts, and adds a GridWheelScroller child. For each
 * test, init builds a temporary database of 100 salary rows, a Query opened on it and an empty
 * form with a vertical layout, and cleanup tears them down again. The checks expect styling to be
 * repeatable without stacking anything, to keep widths the user dragged, and to leave forms
 * without grids as they were.
 */
#include "TestSupport.h"
#include "db/Query.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"
#include "widgets/GridWheelScroller.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Sends one synthetic wheel turn to the middle of `target`. An angle delta of -360 (eighths of a
// degree) is three standard notches of 120 turned toward the user, which scrolls a view down, so
// the vertical scroll bar value should rise; sendEvent delivers at once, so the bar can be read
// right after.
void wheel(QWidget* target)
{
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// Installed before the style, so it sees what the grid's own handling would see.
class EventProbe : public QObject
{
public:
    QHash<QEvent::Type, int> seen;
    bool eventFilter(QObject*, QEvent* event) override
    {
        ++seen[event->type()];
        // Returning false never consumes an event, so counting leaves delivery unchanged. Qt runs
        // the most recently installed filter first, so a filter the style adds to the same object
        // later sees each event before this probe does.
        return false;
    }
};

} // namespace

class TestGridStyle : public QObject
{
    Q_OBJECT
private:
    // Rebuilt by init for each test and torn down by cleanup in reverse order: the grids on the
    // form hold a raw pointer to the query, and the query is opened on this database's connection
    // string.
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<Query> m_query;
    std::unique_ptr<QWidget> m_form;

    // A grid over 100 salary rows with three item columns.
    DataGrid* addSalaryGrid(QWidget* parent)
    {
        // The grid goes into the parent's layout, so the parent must already have one; init gives
        // the form a QVBoxLayout for this.
        auto* grid = new DataGrid(parent);
        parent->layout()->addWidget(grid);
        grid->setQuery(m_query.get());
        grid->addColumn("item1", 45, QStringLiteral("姓名"));
        grid->addColumn("item2", 45, QStringLiteral("扣款|社保"));
        grid->addColumn("item3", 45, QStringLiteral("扣款|公积金"));
        return grid;
    }

    // A failing QVERIFY here only returns from this helper; the test is marked failed but its
    // caller goes on.
    void show()
    {
        m_form->resize(600, 400);
        m_form->show();
        QApplication::setActiveWindow(m_form.get());
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        // The recursive CTE counts i from 1 to 100 and inserts one row per i. For example, i = 5
        // gives ('p5', 5, 10, 7). Every row has ZhangTaoID 7, so the query bound to "7" returns
        // all 100.
        m_db->exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 100) "
                   "insert into paystrip_main(item1, item2, item3, ZhangTaoID) select 'p' || i, i, i * 2, 7 from n");
        m_query = std::make_unique<Query>();
        m_query->setConnectionString(m_db->connectionString());
        m_query->setSQL("select * from paystrip_main where ZhangTaoID=:ZhangTaoID");
        m_query->setParam("ZhangTaoID", "7");
        m_query->open();
        m_form = std::make_unique<QWidget>();
        new QVBoxLayout(m_form.get());
    }
    void cleanup()
    {
        m_form.reset();
        m_query.reset();
        m_db.reset();
    }

    void everyGridOfTheFormGetsTheLook()
    {
        DataGrid* salary = addSalaryGrid(m_form.get());
        // Cut and Paste are set before styling; the check further down expects Copy and Select All
        // to be added to them, not put in their place.
        salary->setEditActions(DataGrid::CutAction | DataGrid::PasteAction);
        // A grid further down the form's widgets, with no column and no query, and Tag 2.
        auto* panel = new QWidget(m_form.get());
        panel->setLayout(new QVBoxLayout);
        m_form->layout()->addWidget(panel);
        // Nested in a panel, this grid is a grandchild of the form, so only a search through all
        // descendants reaches it. It has no query and no columns.
        auto* keepsColour = new DataGrid(panel);
        panel->layout()->addWidget(keepsColour);
        keepsColour->setTag(2);
        keepsColour->setOddRowColor(QColor(255, 255, 200));
        show();
        salary->horizontalHeader()->resizeSection(0, 150); // as if dragged by the user
        QCOMPARE(salary->column(0).width, 150);

        // Three passes: repeated styling must give one scroller, the same flags and the same
        // widths as a single pass.
        for (int pass = 0; pass < 3; ++pass)
            applyGridStyle(m_form.get(), 30, 30, true);

        const DataGrid::GridOptions options = DataGrid::HighlightFocus | DataGrid::ClearSelection
            | DataGrid::RowHighlight | DataGrid::DialogFind | DataGrid::ColumnResize | DataGrid::ColumnMove;
        for (DataGrid* grid : { salary, keepsColour }) {
            QVERIFY(grid->isFlat());
            QVERIFY(grid->ctl3D());
            QCOMPARE(grid->color(), QColor(Qt::white));
            QCOMPARE(grid->rowHeight(), 30);
            QCOMPARE(grid->titleHeight(), 30);
            QVERIFY(grid->multiSelect());
            QCOMPARE(grid->gridOptions(), options);
            QCOMPARE(grid->findChildren<GridWheelScroller*>().size(), 1);
        }
        // The salary grid takes the style's odd-row colour, while the Tag 2 grid keeps the colour
        // it was given.
        QCOMPARE(salary->oddRowColor(), QColor(241, 250, 254));
        QCOMPARE(keepsColour->oddRowColor(), QColor(255, 255, 200));
        QCOMPARE(salary->editActions(),
                 DataGrid::CutAction | DataGrid::PasteAction | DataGrid::CopyAction | DataGrid::SelectAllAction);
        QCOMPARE(keepsColour->columnCount(), 0);

        // Stacked titles get a line per level, at least the title height.
        QCOMPARE(salary->verticalHeader()->sectionSize(5), 30);
        QVERIFY(salary->horizontalHeader()->height() >= 30);
        for (int i = 0; i < salary->columnCount(); ++i) {
            const GridColumn c = salary->column(i);
            // Only the vertical bits of the layout are checked, so the horizontal alignment of
            // cell text is left free.
            QCOMPARE(c.layout & Qt::AlignVertical_Mask, Qt::AlignVCenter);
            QCOMPARE(c.titleAlignment, Qt::AlignHCenter);
            QCOMPARE(c.titleColor, QColor(92, 160, 229));
            QCOMPARE(c.titleFontColor, QColor(Qt::white));
            QCOMPARE(c.titleFont.family(), QStringLiteral("微软雅黑"));
            QCOMPARE(c.titleFont.pointSize(), 11);
            // The width the clerk dragged and those the grid was laid out with survive every pass.
            QCOMPARE(c.width, i == 0 ? 150 : 45);
            QCOMPARE(salary->horizontalHeader()->sectionSize(i), c.width);
        }
        QCOMPARE(salary->column(0).title, QStringLiteral("姓名"));
    }

    // The row and title heights differ (24 and 40), so swapping the two arguments would fail both
    // checks. With one title level, the header is exactly the title height.
    void oneTitleLevelTakesTheTitleHeight()
    {
        DataGrid* grid = addSalaryGrid(m_form.get());
        grid->clearColumns();
        grid->addColumn("item1", 45, QStringLiteral("姓名"));
        show();
        applyGridStyle(m_form.get(), 24, 40, true);
        QCOMPARE(grid->horizontalHeader()->height(), 40);
        QCOMPARE(grid->verticalHeader()->sectionSize(0), 24);
    }

    // Each row starts from the opposite setting, so the flag is seen to change the grid both ways.
    void multiSelectFlagBothWays_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("flag");
        QTest::newRow("switched off") << true << false;
        QTest::newRow("switched on") << false << true;
    }
    void multiSelectFlagBothWays()
    {
        QFETCH(bool, before);
        QFETCH(bool, flag);
        DataGrid* grid = addSalaryGrid(m_form.get());
        grid->setMultiSelect(before);
        applyGridStyle(m_form.get(), 30, 30, flag);
        QCOMPARE(grid->multiSelect(), flag);
        QCOMPARE(grid->selectionMode(),
                 flag ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    }

    // The wheel scrolls a styled grid's view, wherever it is turned, and never reaches the grid's own
    // handling: the current row stays and no value changes.
    void wheelOnlyScrollsAStyledGrid()
    {
        DataGrid* styled = addSalaryGrid(m_form.get());
        EventProbe gridProbe;
        EventProbe viewportProbe;
        styled->installEventFilter(&gridProbe);
        styled->viewport()->installEventFilter(&viewportProbe);
        show();
        for (int pass = 0; pass < 3; ++pass)
            applyGridStyle(m_form.get(), 30, 30, true);
        QCOMPARE(styled->findChildren<GridWheelScroller*>().size(), 1);

        styled->setFocus();
        styled->setCurrentIndex(styled->model()->index(0, 0));
        int scrolled = 0;
        // The grid, its viewport and its header are wheeled in turn, and each turn must push the
        // scroll bar further than the last. Since `scrolled` starts at 0, the first turn must
        // leave the top. 100 rows of 30 px are far taller than the 400 px form, so there is room
        // for all three.
        for (QWidget* target : { static_cast<QWidget*>(styled), styled->viewport(),
                                 static_cast<QWidget*>(styled->horizontalHeader()) }) {
            wheel(target);
            QVERIFY(styled->verticalScrollBar()->value() > scrolled);
            scrolled = styled->verticalScrollBar()->value();
        }
        QVERIFY(styled->rowAt(0) > 0);
        QCOMPARE(styled->currentIndex().row(), 0);
        QCOMPARE(m_query->recNo(), 0);
        // Zero wheel events at either probe means the wheel was taken before the grid's or the
        // viewport's own handling.
        QCOMPARE(gridProbe.seen.value(QEvent::Wheel), 0);
        QCOMPARE(viewportProbe.seen.value(QEvent::Wheel), 0);

        // With an editor open the wheel still scrolls and the typed text stays as it is.
        styled->edit(styled->currentIndex());
        auto* editor = styled->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("改"));
        styled->verticalScrollBar()->setValue(0);
        wheel(editor);
        QVERIFY(styled->verticalScrollBar()->value() > 0);
        QCOMPARE(editor->text(), QStringLiteral("改"));
        QCOMPARE(styled->currentIndex().row(), 0);

        // Keys still arrive, each once however often the grid was styled.
        QTest::keyClick(styled, Qt::Key_Escape);
        // Escape is sent first and the count is read after it, so only the Down key is measured.
        const int keys = gridProbe.seen.value(QEvent::KeyPress);
        QTest::keyClick(styled, Qt::Key_Down);
        // One more KeyPress, not three: three styling passes did not make the key arrive more than
        // once.
        QCOMPARE(gridProbe.seen.value(QEvent::KeyPress), keys + 1);
        QCOMPARE(styled->currentIndex().row(), 1);
        QCOMPARE(m_query->recNo(), 1);
    }

    void formWithoutGridsIsLeftAlone()
    {
        auto* table = new QTableView(m_form.get());
        auto* edit = new QLineEdit(m_form.get());
        m_form->layout()->addWidget(table);
        m_form->layout()->addWidget(edit);
        // A snapshot of every descendant object; the list must match afterwards, so styling may
        // add no scroller or other child here.
        const QList<QObject*> before = m_form->findChildren<QObject*>();
        const QPalette palette = table->palette();
        const auto mode = table->selectionMode();
        applyGridStyle(m_form.get(), 30, 30, false);
        QCOMPARE(m_form->findChildren<QObject*>(), before);
        QCOMPARE(table->palette(), palette);
        QCOMPARE(table->selectionMode(), mode);
        // A null form: the test passes if this returns without crashing.
        applyGridStyle(nullptr, 30, 30, false);
    }
};

QTEST_MAIN(TestGridStyle)
#include "tst_gridstyle.moc"
