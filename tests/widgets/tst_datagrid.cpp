/*
 * Exercises DataGrid, the editable grid over a Query, through real key, mouse and clipboard events
 * on a shown form, and compares what the grid shows with what reached the database. Each test gets
 * a fresh TempDatabase, a signed-in clerk with employee id 15, a Query, and a form that holds the
 * grid and a second line edit that can take focus away. openTemp or openSalary sets up the query
 * and columns. The Query's beforePost handler stamps the owner or set id on each row as it is
 * written, and some tests swap in their own handler to make writes fail.
 * MessageBox::ScopedAnswerer records the dialogs and answers them.
 */
#include "TestSupport.h"
#include "core/ClipboardTable.h"
#include "core/Errors.h"
#include "core/Gbk.h"
#include "core/Session.h"
#include "db/Query.h"
#include "widgets/DataGrid.h"
#include "widgets/DataGridModel.h"
#include "widgets/GridTitleView.h"
#include "widgets/MessageBox.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QVBoxLayout>
#include <QtTest>

using Table = QVector<QStringList>;
// Registers the row table type so QTest data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(Table)

namespace {
// The salary query is filtered by set; openSalary binds 7.
const char* const SalarySql = "select * from paystrip_main where ZhangTaoID=:ZhangTaoID";
// 1>2 is never true, so the temp query opens with no rows, and every row the grid shows there was
// typed or pasted during the test.
const char* const TempSql = "select * from Paystrip_TempItem where 1>2";
} // namespace

class TestDataGrid : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<Query> m_query;
    // Owns the form. The grid and the other line edit are its children and are destroyed with it.
    std::unique_ptr<QWidget> m_form;
    // Not owning: the form deletes the grid.
    DataGrid* m_grid = nullptr;
    // A second focus target: moving focus here is how a test leaves the grid without pressing a
    // key in it.
    QLineEdit* m_other = nullptr;

    // Key events need a visible, active window. qWaitForWindowActive waits until the window is
    // active, and focus goes to the grid last so the keys that follow reach it.
    void showForm()
    {
        m_form->show();
        QApplication::setActiveWindow(m_form.get());
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        m_grid->setFocus();
    }

    // The temp grid: sixty 50-wide text fields and the owner, stamped before every write.
    void openTemp()
    {
        // Sixty text fields of width 50, which textFieldsHoldFiftyGbkBytes measures in GBK bytes,
        // plus an integer owner field.
        QVector<FieldDef> fields;
        for (int i = 1; i <= 60; ++i)
            fields << FieldDef{ QStringLiteral("item%1").arg(i), FieldDef::Text, 50 };
        fields << FieldDef{ QStringLiteral("userid"), FieldDef::Integer, 0 };
        m_query->setConnectionString(m_db->connectionString());
        m_query->setFixedFields(fields);
        m_query->setSQL(TempSql);
        // Runs before each write, so every row gets userid 15 from the signed-in clerk, whether it
        // was typed or pasted.
        m_query->beforePost = [](Query& q) { q.setFieldValue("userid", Session::user.employeeId); };
        m_query->open();
        for (int i = 1; i <= 60; ++i)
            m_grid->addColumn(QStringLiteral("item%1").arg(i), 45, QStringLiteral("item%1").arg(i));
    }

    // The salary grid over set 7 with three item columns.
    void openSalary(bool open = true)
    {
        m_query->setConnectionString(m_db->connectionString());
        m_query->setSQL(SalarySql);
        m_query->setParam("ZhangTaoID", "7");
        // Every row the grid writes gets set 7, which is the set storedSalaryRows reads back.
        m_query->beforePost = [](Query& q) { q.setFieldValue("ZhangTaoID", QStringLiteral("7")); };
        // open=false leaves the query closed while the columns and captions are still added, for
        // closedQueryShowsTitlesAndTakesNoInput.
        if (open)
            m_query->open();
        m_grid->addColumn("item1", 80, QStringLiteral("姓名"));
        m_grid->addColumn("item2", 80, QStringLiteral("基本工资"));
        m_grid->addColumn("item3", 80, QStringLiteral("奖金"));
    }

    void storeSalaryRows(const Table& rows)
    {
        // Rows go straight into the SQL text. QStringList::value gives an empty string for a row
        // shorter than three.
        for (const QStringList& r : rows)
            m_db->exec(QStringLiteral("insert into paystrip_main(item1, item2, item3, ZhangTaoID) "
                                      "values('%1', '%2', '%3', 7)")
                           .arg(r.value(0), r.value(1), r.value(2)));
    }

    // Reads each cell's display text, which can be shorter than the stored value;
    // longCellIsEditedAndCopiedWhole relies on this difference.
    Table gridRows() const
    {
        Table t;
        for (int r = 0; r < m_grid->model()->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < m_grid->model()->columnCount(); ++c)
                row << m_grid->model()->index(r, c).data().toString();
            t << row;
        }
        return t;
    }

    // A separate Query reads the stored rows in ID order, so it does not depend on the grid's own
    // query or its unposted state.
    Table storedSalaryRows() const
    {
        Query q;
        q.setConnectionString(m_db->connectionString());
        q.setSQL("select item1, item2, item3 from paystrip_main where ZhangTaoID=7 order by ID");
        q.open();
        Table t;
        for (int r = 0; r < q.recordCount(); ++r)
            t << QStringList{ q.text(r, 0), q.text(r, 1), q.text(r, 2) };
        return t;
    }

    // The open cell editor is the index widget on the current cell, and it is null when no editor
    // is open.
    QLineEdit* editor() const { return qobject_cast<QLineEdit*>(m_grid->indexWidget(m_grid->currentIndex())); }

    // Characters as the keyboard or an input method delivers them: the first opens the cell's editor.
    void type(const QString& text)
    {
        for (const QChar ch : text) {
            // Checked again for each character: the first goes to the grid, which opens the
            // editor, and the rest go to that editor.
            QWidget* target = editor() ? static_cast<QWidget*>(editor()) : m_grid;
            // Key_unknown with text only, like an input-method commit that brings no key code.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &press);
        }
    }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = editor() ? static_cast<QWidget*>(editor()) : m_grid;
        QTest::keyClick(target, k, modifiers);
    }

    void setCurrent(int row, int column)
    {
        // Moves the current cell and leaves only it selected, without opening an editor.
        m_grid->selectionModel()->setCurrentIndex(m_grid->model()->index(row, column),
                                                  QItemSelectionModel::ClearAndSelect);
    }

    // Ctrl+V where the keyboard is: the open editor, else the grid.
    void paste(const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        key(Qt::Key_V, Qt::ControlModifier);
    }

    // As LibreOffice Calc offers a copied block: its own format beside the plain text.
    void pasteFromCalc(const QString& exact, const QString& text)
    {
        // setMimeData hands ownership of the QMimeData to the clipboard.
        auto* data = new QMimeData;
        data->setText(text);
        // The exact form is stored as the string's raw UTF-16 code units, two bytes each, in host
        // byte order.
        data->setData(LibreOfficeTableMimeType,
                      QByteArray(reinterpret_cast<const char*>(exact.utf16()), exact.size() * 2));
        QGuiApplication::clipboard()->setMimeData(data);
        key(Qt::Key_V, Qt::ControlModifier);
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        signInAs("clerk", "15", "pw");
        m_query = std::make_unique<Query>();
        m_form = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_form.get());
        // The grid and the line edit share a vertical layout so focus can move between them.
        m_grid = new DataGrid(m_form.get());
        m_other = new QLineEdit(m_form.get());
        layout->addWidget(m_grid);
        layout->addWidget(m_other);
        m_form->resize(800, 500);
        m_grid->setQuery(m_query.get());
        // Every flow below also checks the model's signals against what views rely on.
        new QAbstractItemModelTester(m_grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_grid);
    }
    void cleanup()
    {
        // The form and grid go before the Query they point to, then the database. resetSignIn
        // clears the clerk for the next test.
        m_form.reset();
        m_query.reset();
        m_db.reset();
        resetSignIn();
    }

    void typedRowIsWrittenWhenLeft()
    {
        MessageBox::ScopedAnswerer answers;
        openTemp();
        showForm();
        QCOMPARE(m_grid->model()->rowCount(), 0);
        // On the empty grid, the first character starts a new row in Insert state and opens the
        // editor.
        type(QStringLiteral("基本工资"));
        QVERIFY(editor());
        key(Qt::Key_Tab);
        type(QStringLiteral("岗位津贴"));
        key(Qt::Key_Tab);
        QCOMPARE(m_grid->currentIndex().column(), 2);
        type(QStringLiteral("绩效"));
        // Still the row being typed: nothing written yet.
        QCOMPARE(m_db->count("Paystrip_TempItem"), 0);
        QCOMPARE(m_query->state(), Query::Insert);

        // Down from the last row, straight from the open editor, writes the row and starts a new one.
        key(Qt::Key_Down);
        QCOMPARE(m_db->count("Paystrip_TempItem"), 1);
        QCOMPARE(m_db->scalar("select item1 || '/' || item2 || '/' || item3 || '/' || userid "
                              "from Paystrip_TempItem")
                     .toString(),
                 QStringLiteral("基本工资/岗位津贴/绩效/15"));
        QCOMPARE(m_grid->model()->rowCount(), 2);
        // The new row keeps the column that Down was pressed in, column 2.
        QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(1, 2));
        QCOMPARE(m_query->state(), Query::Insert);

        // The untouched new row goes when the focus leaves the grid; the written one stays.
        m_other->setFocus();
        QCOMPARE(m_grid->model()->rowCount(), 1);
        QCOMPARE(m_query->state(), Query::Browse);
        QCOMPARE(m_db->count("Paystrip_TempItem"), 1);
        QVERIFY(answers.shown().isEmpty());
    }

    void changedRowIsWrittenWhenLeft()
    {
        MessageBox::ScopedAnswerer answers;
        storeSalaryRows({ { "a", "1", "" }, { "b", "2", "" } });
        openSalary();
        showForm();
        setCurrent(0, 1);
        type("100");
        // Typing alone writes nothing: storage still holds 1 while the editor is open.
        QCOMPARE(storedSalaryRows()[0][1], QStringLiteral("1"));
        const QModelIndex target = m_grid->model()->index(1, 0);
        // Clicking a cell in another row commits the editor and writes the changed row before the
        // current cell moves.
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->visualRect(target).center());
        QCOMPARE(m_grid->currentIndex(), target);
        QCOMPARE(storedSalaryRows(), (Table{ { "a", "100", "" }, { "b", "2", "" } }));

        // The same by the keyboard, straight from the open editor.
        type("x");
        // Up from row 1 writes the edited row and moves to row 0, and the Query's record number
        // follows the grid.
        key(Qt::Key_Up);
        QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(0, 0));
        QCOMPARE(m_query->recNo(), 0);
        QCOMPARE(storedSalaryRows(), (Table{ { "a", "100", "" }, { "x", "2", "" } }));
        QVERIFY(answers.shown().isEmpty());
    }

    void tabStopsAtTheEndsAndAppendsAfterTheLastCell()
    {
        storeSalaryRows({ { "a", "1", "x" } });
        openSalary();
        showForm();
        setCurrent(0, 0);
        // Backtab at the first cell stays there instead of wrapping.
        key(Qt::Key_Backtab);
        QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(0, 0));
        setCurrent(0, 2);
        // Tab from the last cell of the last row appends a row and moves to its first column.
        key(Qt::Key_Tab);
        QCOMPARE(m_grid->model()->rowCount(), 2);
        QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(1, 0));
        QCOMPARE(m_query->state(), Query::Insert);
        // Down on a new row nobody typed into starts no further row.
        key(Qt::Key_Down);
        QCOMPARE(m_grid->model()->rowCount(), 2);
    }

    void deleteKeyAsksFirst_data()
    {
        QTest::addColumn<QList<int>>("selectedRows");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("question");
        QTest::addColumn<Table>("left");
        const Table all{ { "a", "1", "" }, { "b", "2", "" }, { "c", "3", "" } };
        // Rows 0 and 2 selected as whole rows: both go under the question for several records, and
        // the middle row stays.
        QTest::newRow("rows, OK") << QList<int>{ 0, 2 } << true << DataGrid::deleteRecordsQuestion()
                                  << Table{ { "b", "2", "" } };
        QTest::newRow("rows, Cancel") << QList<int>{ 0, 2 } << false << DataGrid::deleteRecordsQuestion() << all;
        // With no whole rows selected, only the current row, row 1, is deleted, under the
        // single-record question.
        QTest::newRow("current row, OK") << QList<int>{} << true << DataGrid::deleteRecordQuestion()
                                         << Table{ { "a", "1", "" }, { "c", "3", "" } };
    }
    void deleteKeyAsksFirst()
    {
        QFETCH(QList<int>, selectedRows);
        QFETCH(bool, ok);
        QFETCH(QString, question);
        QFETCH(Table, left);
        MessageBox::ScopedAnswerer answers;
        answers.answerAll(ok ? MessageBox::Answer::Ok : MessageBox::Answer::Cancel);
        storeSalaryRows({ { "a", "1", "" }, { "b", "2", "" }, { "c", "3", "" } });
        openSalary();
        showForm();
        setCurrent(1, 0);
        for (int row : selectedRows)
            m_grid->selectionModel()->select(m_grid->model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // setCurrent had selected row 1, so it is deselected here and only the listed rows remain
        // selected.
        if (!selectedRows.isEmpty())
            m_grid->selectionModel()->select(m_grid->model()->index(1, 0), QItemSelectionModel::Deselect);
        // Ctrl+Delete deletes records. Plain Delete clears cells instead, as
        // copyCutClearAndSelectAll shows.
        QTest::keyClick(m_grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(answers.texts(), QStringList{ question });
        // The question must offer Cancel.
        QVERIFY(answers.shown()[0].withCancel);
        QCOMPARE(gridRows(), left);
        QCOMPARE(storedSalaryRows(), left);
    }

    void paste_data()
    {
        QTest::addColumn<Table>("stored");
        QTest::addColumn<QPoint>("current"); // column, row; (-1, -1) for none
        QTest::addColumn<QRect>("block"); // cells selected besides the current one
        QTest::addColumn<QList<int>>("rows"); // whole rows selected
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<Table>("expected");
        QTest::addColumn<QStringList>("notices");
        const QPoint none(-1, -1);
        const Table abc{ { "a", "b", "c" }, { "d", "e", "f" }, { "g", "h", "i" } };
        // Builds the notice that counts cells falling past the last column.
        const auto leftOut = [](int n) { return QStringList{ DataGrid::cellsLeftOutNotice().arg(n) }; };
        QTest::newRow("empty grid, rows appended")
            << Table{} << none << QRect() << QList<int>{} << "1\t2\t3\r\n4\t5\t6\r\n"
            << Table{ { "1", "2", "3" }, { "4", "5", "6" } } << QStringList();
        // Current cell at column 1, row 2: x and y overwrite row 2 from column 1, and z and w
        // append a row whose column 0 stays empty.
        QTest::newRow("from the current cell: overwrite, then append")
            << abc << QPoint(1, 2) << QRect() << QList<int>{} << "x\ty\nz\tw\n"
            << Table{ { "a", "b", "c" }, { "d", "e", "f" }, { "g", "x", "y" }, { "", "z", "w" } } << QStringList();
        // From column 2 only x fits, and y and z are 2 cells past the end. With several lines the
        // notice gives the largest excess of any one line, not counting trailing empty cells. In
        // the next row's data the lines exceed by 1, 0 and 2, so that notice also says 2 rather
        // than 3.
        QTest::newRow("cells past the last column left out and counted")
            << abc << QPoint(2, 0) << QRect() << QList<int>{} << "x\ty\tz"
            << Table{ { "a", "b", "x" }, { "d", "e", "f" }, { "g", "h", "i" } } << leftOut(2);
        // Empty cells past the last column lose nothing.
        QTest::newRow("largest excess of any row")
            << abc << QPoint(0, 1) << QRect() << QList<int>{} << "p\tq\tr\ts\r\nu\tv\tw\t\t\t\r\nx\ty\tz\t1\t2\t\r\n"
            << Table{ { "a", "b", "c" }, { "p", "q", "r" }, { "u", "v", "w" }, { "x", "y", "z" } } << leftOut(2);
        // From column 1 only x and y fit. The two empty cells after them are not counted, so no
        // notice is shown.
        QTest::newRow("empty cells past the last column")
            << abc << QPoint(1, 0) << QRect() << QList<int>{} << "x\ty\t\t\r\n"
            << Table{ { "a", "x", "y" }, { "d", "e", "f" }, { "g", "h", "i" } } << QStringList();
        // A quoted cell keeps tabs and line breaks inside it, and a doubled quote becomes one
        // quote.
        QTest::newRow("quoted cells") << Table{} << none << QRect() << QList<int>{}
                                      << "\"p\tq\"\t\"line1\nline2\"\t\"say \"\"hi\"\"\"\r\n"
                                      << Table{ { "p\tq", "line1\nline2", "say \"hi\"" } } << QStringList();
        // Empty lines and lines of only tabs add no row. Pasting from row 1 overwrites rows 1 and
        // 2, and row 0 is left as it was.
        QTest::newRow("blank lines skipped")
            << abc << QPoint(0, 1) << QRect() << QList<int>{} << "1\t2\t3\r\n\r\n\t\t\r\n4\t5\t6\r\n\r\n"
            << Table{ { "a", "b", "c" }, { "1", "2", "3" }, { "4", "5", "6" } } << QStringList();
        // The length 14 is given because the literal holds NUL characters, which would otherwise
        // end the string early.
        QTest::newRow("control characters dropped") << Table{} << none << QRect() << QList<int>{}
                                                    << QString::fromUtf16(u"\u0000n\u0000ame\u0007\t1\u001b\t2\r\n", 14)
                                                    << Table{ { "name", "1", "2" } } << QStringList();
        // QRect(1, 0, 2, 2) covers columns 1 and 2 of rows 0 and 1. Only the clipboard's top-left
        // 2 by 2 lands there, and the rest is dropped without a notice.
        QTest::newRow("block confines the paste")
            << abc << QPoint(1, 0) << QRect(1, 0, 2, 2) << QList<int>{} << "1\t2\t3\r\n4\t5\t6\r\n7\t8\t9\r\n"
            << Table{ { "a", "1", "2" }, { "d", "4", "5" }, { "g", "h", "i" } } << QStringList();
        // A single value is repeated into every cell of the block, here columns 0 and 1 of rows 1
        // and 2.
        QTest::newRow("one value fills the block")
            << abc << QPoint(0, 1) << QRect(0, 1, 2, 2) << QList<int>{} << "0"
            << Table{ { "a", "b", "c" }, { "0", "0", "f" }, { "0", "0", "i" } } << QStringList();
        // Whole rows 0 and 2 take the clipboard lines in turn, and the unselected row 1 is
        // skipped.
        QTest::newRow("selected rows take the lines in order")
            << abc << QPoint(0, 0) << QRect() << QList<int>{ 0, 2 } << "1\t2\t3\r\n4\t5\t6\r\n"
            << Table{ { "1", "2", "3" }, { "d", "e", "f" }, { "4", "5", "6" } } << QStringList();
        QTest::newRow("one value fills selected rows")
            << abc << QPoint(0, 0) << QRect() << QList<int>{ 0, 2 } << "z\r\n"
            << Table{ { "z", "z", "z" }, { "d", "e", "f" }, { "z", "z", "z" } } << QStringList();
    }
    void paste()
    {
        QFETCH(Table, stored);
        QFETCH(QPoint, current);
        QFETCH(QRect, block);
        QFETCH(QList<int>, rows);
        QFETCH(QString, clipboard);
        QFETCH(Table, expected);
        QFETCH(QStringList, notices);
        MessageBox::ScopedAnswerer answers;
        storeSalaryRows(stored);
        openSalary();
        showForm();
        // current holds (column, row), so the row is passed to setCurrent first.
        if (current.x() >= 0)
            setCurrent(current.y(), current.x());
        auto* sel = m_grid->selectionModel();
        // ClearAndSelect makes the block replace the selection that setCurrent left.
        if (block.isValid())
            sel->select(QItemSelection(m_grid->model()->index(block.top(), block.left()),
                                       m_grid->model()->index(block.bottom(), block.right())),
                        QItemSelectionModel::ClearAndSelect);
        // Whole-row cases start from an empty selection so that only the listed rows count.
        if (!rows.isEmpty())
            sel->clearSelection();
        for (int r : rows)
            sel->select(m_grid->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        paste(clipboard);
        QCOMPARE(answers.texts(), notices);
        QCOMPARE(gridRows(), expected);
        // Every row was written through the before-post handler as the paste went.
        QCOMPARE(m_query->state(), Query::Browse);
        QCOMPARE(storedSalaryRows(), expected);
        // The count also rules out extra rows being written, such as an empty one after the
        // appended lines.
        QCOMPARE(m_db->count("paystrip_main"), int(expected.size()));
    }

    // LibreOffice's own format keeps a line break inside a cell, where its plain text has a space, or,
    // for a single cell, a bare line break that would spill into the next employee's row.
    void pastePrefersLibreOfficeFormat_data()
    {
        QTest::addColumn<QString>("exact");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Table>("expected");
        // Pasted at column 1 of row 0, the exact format gives one cell holding a line break, where
        // the plain text alone would spill line2 into row 1.
        QTest::newRow("one multi-line cell")
            << "\"line1\nline2\""
            << "line1\nline2" << Table{ { "a", "line1\nline2", "c" }, { "d", "e", "f" } };
        // The exact format keeps p\nq in one cell where the plain text has p q. A cell whose
        // closing quote is followed by more text is kept as it is, quotes included.
        QTest::newRow("block") << "\"p\nq\"\t\"先进\"奖\nx\ty\n"
                               << "p q\t\"先进\"奖\nx\ty\n"
                               << Table{ { "a", "p\nq", QStringLiteral("\"先进\"奖") }, { "d", "x", "y" } };
    }
    void pastePrefersLibreOfficeFormat()
    {
        QFETCH(QString, exact);
        QFETCH(QString, text);
        QFETCH(Table, expected);
        MessageBox::ScopedAnswerer answers;
        storeSalaryRows({ { "a", "b", "c" }, { "d", "e", "f" } });
        openSalary();
        showForm();
        setCurrent(0, 1);
        pasteFromCalc(exact, text);
        QVERIFY(answers.shown().isEmpty());
        QCOMPARE(gridRows(), expected);
        QCOMPARE(storedSalaryRows(), expected);
    }

    // Ctrl+V in an open editor: a block leaves the cell as moving away would and lands in the grid
    // from that cell; a single cell is the editor's own paste.
    void pasteWithEditorOpen_data()
    {
        QTest::addColumn<QString>("exact"); // LibreOffice's format; empty: plain text only
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("editorStays");
        QTest::addColumn<QString>("editorText");
        QTest::addColumn<Table>("stored"); // once the row being typed is written
        // The block closes the editor and writes row 1 with bb. Then 100 and 200 replace the typed
        // 9 from column 1, and the second line appends a row.
        QTest::newRow("block") << ""
                               << "100\t200\r\n300\t400\r\n"
                               << false << ""
                               << Table{ { "a", "1", "" }, { "bb", "100", "200" }, { "", "300", "400" } };
        QTest::newRow("one cell") << ""
                                  << "XY" << true << "9XY" << Table{ { "a", "1", "" }, { "bb", "9XY", "" } };
        // A single cell with a trailing line break is still one cell, so it is pasted into the
        // editor after the 9.
        QTest::newRow("one cell and a line break") << ""
                                                   << "XY\r\n"
                                                   << true << "9XY" << Table{ { "a", "1", "" }, { "bb", "9XY", "" } };
        QTest::newRow("one multi-line cell from Calc")
            << "\"p\nq\""
            << "p\nq" << true << "9p\nq" << Table{ { "a", "1", "" }, { "bb", "9p\nq", "" } };
    }
    void pasteWithEditorOpen()
    {
        QFETCH(QString, exact);
        QFETCH(QString, text);
        QFETCH(bool, editorStays);
        QFETCH(QString, editorText);
        QFETCH(Table, stored);
        MessageBox::ScopedAnswerer answers;
        storeSalaryRows({ { "a", "1", "" }, { "b", "2", "" } });
        openSalary();
        showForm();
        // bb goes into column 0 of row 1, then 9 into column 1, and that editor is left open.
        setCurrent(1, 0);
        type("bb");
        key(Qt::Key_Tab);
        type("9");
        QVERIFY(editor());
        if (exact.isEmpty())
            paste(text);
        else
            pasteFromCalc(exact, text);
        QVERIFY(answers.shown().isEmpty());
        QCOMPARE(editor() != nullptr, editorStays);
        if (editorStays) {
            QCOMPARE(editor()->text(), editorText);
            // Still two rows: the row being edited is not written yet.
            QCOMPARE(m_db->count("paystrip_main"), 2);
        }
        // Writes the row still being edited, so storage can be compared.
        m_grid->postPendingRow();
        QCOMPARE(storedSalaryRows(), stored);
    }

    // The editor's own menu pastes the same way as its Ctrl+V.
    void editorMenuPasteFollowsTheGrid()
    {
        MessageBox::ScopedAnswerer answers;
        openSalary();
        showForm();
        // One character on the empty grid starts row 0 and opens the editor whose context menu is
        // used.
        type("x");
        QGuiApplication::clipboard()->setText("1\t2\r\n3\t4\r\n");
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(2, 2), editor()->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(editor(), &menuEvent);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* pasteAction = nullptr;
        // Matches the translated label so any loaded translation works, and startsWith allows for
        // text after the label, such as a shortcut.
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste")))
                pasteAction = action;
        QVERIFY(pasteAction);
        pasteAction->trigger();
        menu->close();
        // The block replaced the typed x and appended a second row.
        QCOMPARE(storedSalaryRows(), (Table{ { "1", "2", "" }, { "3", "4", "" } }));
        QVERIFY(answers.shown().isEmpty());
    }

    void textFieldsHoldFiftyGbkBytes()
    {
        MessageBox::ScopedAnswerer answers;
        openTemp();
        showForm();
        // Typed: the editor stops at the width, never splitting a character.
        type(QString(26, QChar(0x5DE5))); // 工
        // Each 工 takes 2 GBK bytes, so 26 of them would make 52 bytes, and the editor keeps 25 (50
        // bytes).
        QCOMPARE(editor()->text(), QString(25, QChar(0x5DE5)));
        key(Qt::Key_Tab);
        // A takes 1 byte and each 资 takes 2, so 1 + 24×2 = 49 bytes. A 25th 资 would make 51, so it
        // is held back whole rather than split.
        type("A" + QString(25, QChar(0x8D44))); // 资
        QCOMPARE(editor()->text(), "A" + QString(24, QChar(0x8D44)));
        key(Qt::Key_Tab);
        QCOMPARE(m_grid->model()->index(0, 0).data().toString(), QString(25, QChar(0x5DE5)));

        // Pasted: a value that fits goes in whole, up to the last byte.
        const QString fits = "A" + QString(24, QChar(0x85AA)) + "B"; // 薪: 50 bytes
        // From column 2 of row 0, fits goes to item3 and abc to item4, and the second line appends
        // a row holding 50 single-byte x in item3.
        setCurrent(0, 2);
        paste(fits + "\tabc\r\n" + QString(50, 'x') + "\r\n");
        // Two rows: row 0, now holding the typed and pasted values, and the appended one.
        QCOMPARE(m_db->count("Paystrip_TempItem"), 2);
        QCOMPARE(m_db->scalar("select item3 from Paystrip_TempItem order by ID").toString(), fits);
        QCOMPARE(m_db->scalar("select item4 from Paystrip_TempItem order by ID").toString(), QStringLiteral("abc"));
        QCOMPARE(m_db->scalar("select item3 from Paystrip_TempItem order by ID desc").toString(), QString(50, 'x'));
        QVERIFY(answers.shown().isEmpty());
    }

    // A caption longer than its field is refused whole, the paste with it: nothing is cut or written.
    void overlongPasteIsRefused_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("shown");
        const QString tooLong = QString(26, QChar(0x5DE5)); // 52 bytes
        // The message shows an overlong value as its first 20 characters followed by an ellipsis.
        const QString shortened = QString(20, QChar(0x5DE5)) + QChar(0x2026);
        // The offending cell is in item2 here and in item1 in the next row, and the message names
        // that field.
        QTest::newRow("block") << QStringLiteral("部门\t%1\r\n").arg(tooLong) << "item2" << shortened;
        QTest::newRow("block, later row") << QStringLiteral("部门\r\n%1\r\n").arg(tooLong) << "item1" << shortened;
        QTest::newRow("one cell") << tooLong << "item1" << shortened;
        // A + 24 薪 + B is exactly 50 bytes, and the extra C makes 51, one over.
        QTest::newRow("one byte over") << "A" + QString(24, QChar(0x85AA)) + QStringLiteral("BC\t部门\r\n") << "item1"
                                       << "A" + QString(19, QChar(0x85AA)) + QChar(0x2026);
    }
    void overlongPasteIsRefused()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, column);
        QFETCH(QString, shown);
        MessageBox::ScopedAnswerer answers;
        openTemp();
        showForm();
        // The typed text leaves an editor open in row 0, column 0 while the paste is refused.
        type(QStringLiteral("姓名"));
        paste(clipboard);
        // The message takes the shortened value, the field name and the limit of 50.
        QCOMPARE(answers.texts(), QStringList{ DataGrid::tooLongMessage().arg(shown, column).arg(50) });
        QCOMPARE(m_db->count("Paystrip_TempItem"), 0);
        // What was typed stays, in the editor or in the row, and is written when the row is left.
        m_grid->postPendingRow();
        QCOMPARE(m_db->scalar("select item1 from Paystrip_TempItem").toString(), QStringLiteral("姓名"));
        QCOMPARE(m_db->count("Paystrip_TempItem"), 1);

        // The clerk shortens the caption and pastes the block again, with an editor open.
        setCurrent(0, 0);
        // Pasting over the open editor replaces its x and updates row 0 in place, so the count
        // stays at 1.
        type("x");
        paste(QStringLiteral("姓名\t部门\r\n"));
        QCOMPARE(editor(), nullptr);
        QCOMPARE(m_db->scalar("select item1 || '/' || item2 from Paystrip_TempItem").toString(),
                 QStringLiteral("姓名/部门"));
        QCOMPARE(m_db->count("Paystrip_TempItem"), 1);
    }

    // A cell longer than the grid shows is edited and copied whole, past QLineEdit's own 32,767 too.
    void longCellIsEditedAndCopiedWhole()
    {
        MessageBox::ScopedAnswerer answers;
        const QString big = QString(40000, 'x') + "END";
        storeSalaryRows({ { "a", big, "c" } });
        openSalary();
        showForm();
        setCurrent(0, 1);
        // The grid shows 1001 characters of the 40003-character cell, while editing and copying
        // below must use the whole value.
        QCOMPARE(m_grid->model()->index(0, 1).data().toString().size(), 1001);
        key(Qt::Key_F2);
        QVERIFY(editor());
        // The editor holds all 40003 characters, more than QLineEdit's default maxLength of 32767.
        QCOMPARE(editor()->text(), big);
        key(Qt::Key_Tab);
        m_grid->postPendingRow();
        QCOMPARE(storedSalaryRows()[0][1], big);

        setCurrent(0, 1);
        key(Qt::Key_F2);
        // End and then ! append to the whole value, which shows nothing was cut when the editor
        // opened.
        key(Qt::Key_End);
        type("!");
        key(Qt::Key_Tab);
        m_grid->postPendingRow();
        QCOMPARE(storedSalaryRows()[0][1], big + "!");

        setCurrent(0, 1);
        // Ctrl+C on the cell copies the stored value, not the shorter display text.
        QTest::keyClick(m_grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), big + "!");
        QVERIFY(answers.shown().isEmpty());
    }

    // Rows go in by the chunk; a row that fails keeps every row before it, those of its own chunk too.
    void failedRowIsReportedOnceAndStays_data()
    {
        QTest::addColumn<bool>("engine"); // refused by the engine, else by the before-post handler
        QTest::addColumn<int>("badLine"); // -1: every row fails
        QTest::addColumn<int>("chunk"); // rows a transaction
        QTest::newRow("handler, every row") << false << -1 << 500;
        QTest::newRow("handler, line 250") << false << 250 << 500;
        QTest::newRow("engine, line 250") << true << 250 << 500;
        QTest::newRow("engine, row 7 of the third chunk") << true << 26 << 10;
        QTest::newRow("handler, row 7 of the third chunk") << false << 26 << 10;
    }
    void failedRowIsReportedOnceAndStays()
    {
        QFETCH(bool, engine);
        QFETCH(int, badLine);
        QFETCH(int, chunk);
        m_grid->setWriteChunk(chunk, 0);
        MessageBox::ScopedAnswerer answers;
        const QString failure = engine ? QStringLiteral("refused") : QStringLiteral("bad row");
        // The database refuses inserts whose item1 is bad and reports 'refused'.
        if (engine)
            m_db->refuseWrites("paystrip_main", "INSERT", "NEW.item1 = 'bad'", "refused");
        openSalary();
        // Replaces openSalary's handler: it throws AppError for a bad row and otherwise stamps set
        // 7.
        if (!engine)
            m_query->beforePost = [](Query& q) {
                if (q.fieldText("item1") == "bad")
                    throw AppError(QStringLiteral("bad row"));
                q.setFieldValue("ZhangTaoID", QStringLiteral("7"));
            };
        showForm();
        QString text;
        // Each line is item1, i, 2i, and with badLine -1 every line is bad.
        for (int i = 0; i < 500; ++i)
            text += QStringLiteral("%1\t%2\t%3\r\n").arg(badLine < 0 || i == badLine ? "bad" : "ok").arg(i).arg(i * 2);
        paste(text);

        // good is the number of lines before the first bad one: 0 when every line fails, else
        // badLine, for example 250.
        const int good = badLine < 0 ? 0 : badLine;
        QCOMPARE(answers.texts(), QStringList{ failure });
        QCOMPARE(m_db->count("paystrip_main"), good);
        QCOMPARE(m_grid->model()->rowCount(), good + 1);
        QCOMPARE(m_grid->currentIndex().row(), good);
        QCOMPARE(m_query->state(), Query::Insert);
        QCOMPARE(m_grid->model()->index(good, 1).data().toString(), QString::number(good));

        // Leaving the row tries again: one more report each time, and it stays.
        key(Qt::Key_Down);
        QCOMPARE(answers.shown().size(), 2);
        QCOMPARE(m_grid->currentIndex().row(), good);
        // Up is tried only when there is a row above to move to.
        if (good > 0) {
            key(Qt::Key_Up);
            QCOMPARE(answers.shown().size(), 3);
            QCOMPARE(m_grid->currentIndex().row(), good);
            QCOMPARE(m_query->recNo(), good);
        }
        // Escape gives the row up.
        key(Qt::Key_Escape);
        QCOMPARE(m_grid->model()->rowCount(), good);
        QCOMPARE(m_db->count("paystrip_main"), good);
    }

    // Cancel is heard between chunks: the rows stored are whole chunks, and the grid shows just those.
    void cancelledPasteKeepsWholeChunks()
    {
        MessageBox::ScopedAnswerer answers;
        openSalary();
        m_grid->setWriteChunk(5, 0);
        // Chunks of 5, so r12 falls in the third chunk (r11 to r15). Cancelling while r12 is
        // written still lets that chunk finish, which gives 15 stored rows and none after them.
        m_query->beforePost = [this](Query& q) {
            if (q.fieldText("item1") == "r12")
                m_grid->findChild<QProgressDialog*>("writeProgress")->cancel();
            q.setFieldValue("ZhangTaoID", QStringLiteral("7"));
        };
        showForm();
        QString text;
        Table expected;
        // The expected rows are r1 to r15, with item2 equal to i × 100.
        for (int i = 1; i <= 40; ++i) {
            text += QStringLiteral("r%1\t%2\r\n").arg(i).arg(i * 100);
            if (i <= 15)
                expected << QStringList{ QStringLiteral("r%1").arg(i), QString::number(i * 100), "" };
        }
        paste(text);
        QVERIFY(answers.shown().isEmpty());
        QCOMPARE(storedSalaryRows(), expected);
        QCOMPARE(gridRows(), expected);
        QCOMPARE(m_query->state(), Query::Browse);

        // No transaction is left open: the next row is stored at once.
        setCurrent(14, 0);
        // Down from the last stored row, row 14, starts a new row, and writing it makes 16.
        key(Qt::Key_Down);
        type("next");
        m_grid->postPendingRow();
        QCOMPARE(m_db->count("paystrip_main"), 16);
    }

    // A chunk the engine refuses as a whole at its commit leaves the grid showing what is stored.
    void refusedCommitTakesItsChunkOutOfTheGrid()
    {
        if (m_db->onServer())
            QSKIP("the deferred key below is written for the file's engine");
        MessageBox::ScopedAnswerer answers;
        // A deferred key is checked only at the commit: the row naming a missing account set fails it.
        m_db->exec("create table Owner (id INTEGER PRIMARY KEY)");
        m_db->exec("alter table paystrip_main add column Owner INTEGER references Owner(id) "
                   "deferrable initially deferred");
        m_db->exec("create trigger orphan after insert on paystrip_main when new.item1 = 'orphan' "
                   "begin update paystrip_main set Owner = 99 where ID = new.ID; end");
        m_query->setConnectionString(m_db->connectionString());
        // Foreign keys in SQLite are switched on per connection, so this runs through m_query, the
        // same query the grid writes with.
        m_query->setSQL("PRAGMA foreign_keys=ON");
        m_query->exec();
        storeSalaryRows({ { "a", "1", "" }, { "b", "2", "" } });
        openSalary();
        m_grid->setWriteChunk(4, 0);
        showForm();
        setCurrent(1, 0);
        // Rows 1 and 2 are overwritten, 3 to 10 appended; the second chunk (rows 5 to 8) holds the orphan.
        QString text;
        for (int i = 1; i <= 10; ++i)
            text += QStringLiteral("%1\t%2\r\n")
                        .arg(i == 6 ? QStringLiteral("orphan") : QStringLiteral("n%1").arg(i))
                        .arg(i);
        paste(text);
        QCOMPARE(answers.texts().size(), 1);
        QVERIFY2(answers.texts()[0].contains("FOREIGN KEY"), qPrintable(answers.texts()[0]));
        // Only the first chunk of four survives: n1 over row 1 and n2 to n4 appended. The second
        // chunk fails at commit, and the lines after it are not stored either.
        const Table stored{
            { "a", "1", "" }, { "n1", "1", "" }, { "n2", "2", "" }, { "n3", "3", "" }, { "n4", "4", "" }
        };
        QCOMPARE(storedSalaryRows(), stored);
        QCOMPARE(gridRows(), stored);
    }

    void typedRowRefusedStaysBeingEdited()
    {
        MessageBox::ScopedAnswerer answers;
        openSalary();
        m_query->beforePost = [](Query&) { throw AppError(QStringLiteral("bad row")); };
        showForm();
        type("abc");
        // Down tries to write the row. The handler's AppError is shown once, and the row stays in
        // Insert state with its text.
        key(Qt::Key_Down);
        QCOMPARE(answers.texts(), QStringList{ QStringLiteral("bad row") });
        QCOMPARE(m_grid->model()->rowCount(), 1);
        QCOMPARE(m_grid->model()->index(0, 0).data().toString(), QStringLiteral("abc"));
        QCOMPARE(m_query->state(), Query::Insert);
        QCOMPARE(m_db->count("paystrip_main"), 0);
    }

    void copyCutClearAndSelectAll()
    {
        MessageBox::ScopedAnswerer answers;
        storeSalaryRows({ { "a", "b", "c" }, { "d", "e", "f" } });
        openSalary();
        showForm();
        setCurrent(0, 0);
        m_grid->selectionModel()->select(QItemSelection(m_grid->model()->index(0, 0), m_grid->model()->index(1, 1)),
                                         QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(m_grid, Qt::Key_C, Qt::ControlModifier);
        // Copy puts a tab between cells and CRLF after every row, including the last.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a\tb\r\nd\te\r\n"));

        // Plain Delete clears the selected cells after a question that counts 2 rows, and the rows
        // themselves stay.
        QTest::keyClick(m_grid, Qt::Key_Delete);
        QCOMPARE(answers.texts(), QStringList{ DataGrid::clearRowsQuestion().arg(2) });
        QCOMPARE(storedSalaryRows(), (Table{ { "", "", "c" }, { "", "", "f" } }));
        // Cleared cells are stored as NULL, not as empty strings.
        QCOMPARE(m_db->count("paystrip_main", "item1 is null"), 2);

        setCurrent(1, 2);
        // Cut copies the single current cell, f, with no line break after it, and clears it
        // without asking; the final count of one dialog confirms that.
        QTest::keyClick(m_grid, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("f"));
        QCOMPARE(storedSalaryRows(), (Table{ { "", "", "c" }, { "", "", "" } }));

        QTest::keyClick(m_grid, Qt::Key_A, Qt::ControlModifier);
        // Two rows by three columns.
        QCOMPARE(m_grid->selectionModel()->selectedIndexes().size(), 6);
        QTest::keyClick(m_grid, Qt::Key_C, Qt::ControlModifier);
        // Empty cells copy as nothing between the tabs.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("\t\tc\r\n\t\t\r\n"));
        QCOMPARE(answers.shown().size(), 1);
    }

    // Select all takes in the untouched new row below the last one: clearing must not store it.
    void clearingAllLeavesTheNewRowUnwritten()
    {
        MessageBox::ScopedAnswerer answers;
        storeSalaryRows({ { "a", "b", "c" }, { "d", "e", "f" } });
        openSalary();
        showForm();
        setCurrent(1, 0);
        key(Qt::Key_Down); // starts a new row
        QCOMPARE(m_grid->model()->rowCount(), 3);
        QTest::keyClick(m_grid, Qt::Key_A, Qt::ControlModifier);

        answers.answerAll(MessageBox::Answer::Cancel);
        QTest::keyClick(m_grid, Qt::Key_Delete);
        QCOMPARE(storedSalaryRows(), (Table{ { "a", "b", "c" }, { "d", "e", "f" } }));

        answers.answerAll(MessageBox::Answer::Ok);
        QTest::keyClick(m_grid, Qt::Key_Delete);
        // The question counts 2 rows: the untouched new row is not among them.
        QCOMPARE(answers.texts().last(), DataGrid::clearRowsQuestion().arg(2));
        QCOMPARE(storedSalaryRows(), (Table{ { "", "", "" }, { "", "", "" } }));
        QCOMPARE(m_db->count("paystrip_main"), 2);
    }

    void closedQueryShowsTitlesAndTakesNoInput()
    {
        MessageBox::ScopedAnswerer answers;
        openSalary(false);
        showForm();
        // Counts each input the closed grid turns down.
        QSignalSpy refused(m_grid, &DataGrid::inputRefused);
        QCOMPARE(m_grid->model()->columnCount(), 3);
        QCOMPARE(m_grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("基本工资"));
        type("abc");
        key(Qt::Key_Down);
        paste("1\t2\t3\r\n");
        QTest::keyClick(m_grid, Qt::Key_Delete, Qt::ControlModifier);
        // A click on the closed grid adds no row and asks nothing.
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(m_grid->model()->rowCount(), 0);
        QVERIFY(answers.shown().isEmpty());
        QCOMPARE(m_db->count("paystrip_main"), 0);
        QCOMPARE(refused.count(), 4); // three characters and the paste
    }

    void defaultLayoutShowsEveryField()
    {
        storeSalaryRows({ { "a", "b", "c" } });
        m_query->setConnectionString(m_db->connectionString());
        m_query->setSQL(SalarySql);
        m_query->setParam("ZhangTaoID", "7");
        m_query->open();
        // With no addColumn calls, the grid shows every field of the query: 60 items, ZhangTaoID
        // at index 60 and the row key at 61.
        QCOMPARE(m_grid->columnCount(), 62);
        QCOMPARE(m_grid->model()->headerData(60, Qt::Horizontal).toString(), QStringLiteral("ZhangTaoID"));
        QCOMPARE(m_grid->model()->index(0, 2).data().toString(), QStringLiteral("c"));
        // The row key is the table's, not the clerk's.
        QVERIFY(!(m_grid->model()->flags(m_grid->model()->index(0, 61)) & Qt::ItemIsEditable));
    }

    void stackedTitlesShareUpperCells()
    {
        openSalary();
        // Every column copies column 0's look with a blue title colour, so the pixel checks below
        // can tell the filled title cells from the lines between them.
        GridColumn look = m_grid->column(0);
        look.titleColor = QColor(0, 0, 255);
        // The text before | is the upper level. The first two titles share 扣款, which gives two
        // levels.
        const QStringList titles{ QStringLiteral("扣款|社保"), QStringLiteral("扣款|公积金"), QStringLiteral("实发") };
        for (int i = 0; i < 3; ++i) {
            GridColumn c = look;
            c.fieldName = m_grid->column(i).fieldName;
            c.title = titles[i];
            c.width = 70;
            m_grid->setColumn(i, c);
        }
        showForm();
        auto* titlesView = qobject_cast<GridTitleView*>(m_grid->horizontalHeader());
        QVERIFY(titlesView);
        QCOMPARE(titlesView->levelCount(), 2);
        const int h = titlesView->height();
        // Two levels need room for at least two lines of text.
        QVERIFY(h >= 2 * titlesView->fontMetrics().height());
        const QImage image = titlesView->grab().toImage();
        // Width 70 puts the boundary between columns 0 and 1 at x 69 and the one between columns 1
        // and 2 at x 139. Row 1 lies in the upper level and h - 3 in the lower.
        const QRgb blue = QColor(0, 0, 255).rgb();
        // No line between the first two columns in the shared top cell; one in the level below.
        QCOMPARE(image.pixel(69, 1), blue);
        QVERIFY(image.pixel(69, h - 3) != blue);
        QVERIFY(image.pixel(139, 1) != blue);
    }
};

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
