#pragma once

#include "widgets/GridColumn.h"

#include <QTableView>
#include <functional>

class DataGridModel;
class GridIndicatorView;
class GridTitleView;
class QLineEdit;
class QMimeData;
class Query;

// The data grid over a query: typing, appending below the last row, Tab between cells, writing a row
// when the user leaves it, paste of spreadsheet blocks, cut/copy/clear, deleting rows with Ctrl+Delete.
// Every action runs inside the handler guard: a failure is reported once and the row that failed stays
// current, still being edited.
class DataGrid : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    enum EditAction
    {
        CutAction = 0x1,
        CopyAction = 0x2,
        PasteAction = 0x4,
        DeleteAction = 0x8,
        SelectAllAction = 0x10,
    };
    Q_DECLARE_FLAGS(EditActions, EditAction)
    Q_FLAG(EditActions)

    enum GridOption
    {
        Fixed3D = 0x1, // titles and indicator raised rather than flat
        HighlightFocus = 0x2,
        ClearSelection = 0x4,
        RowHighlight = 0x8, // the whole current row is highlighted
        DialogFind = 0x10,
        ColumnResize = 0x20, // the user may drag column widths
        ColumnMove = 0x40, // kept for completeness: columns stay where the program put them
        ExtendVertLines = 0x80, // column lines run on below the last row
    };
    Q_DECLARE_FLAGS(GridOptions, GridOption)
    Q_FLAG(GridOptions)

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setQuery(Query* query);
    Query* query() const;
    DataGridModel* gridModel() const { return m_model; }

    // Columns. With none added the grid shows one column per field, titled with the field name.
    int columnCount() const;
    GridColumn column(int index) const;
    void setColumn(int index, const GridColumn& column);
    void addColumn(const GridColumn& column);
    void addColumn(const QString& fieldName, int width, const QString& title);
    void clearColumns();
    bool hasDefinedColumns() const;

    // Look and options.
    bool isFlat() const { return m_flat; }
    void setFlat(bool flat);
    bool ctl3D() const { return m_ctl3D; }
    void setCtl3D(bool ctl3D);
    QColor color() const;
    void setColor(const QColor& color);
    using QTableView::rowHeight;
    using QTableView::setRowHeight;
    int rowHeight() const;
    void setRowHeight(int height);
    int titleHeight() const;
    void setTitleHeight(int height);
    // Invalid: odd rows take the grid's colour.
    QColor oddRowColor() const { return m_oddRowColor; }
    void setOddRowColor(const QColor& color);
    QColor rowHighlightColor() const { return m_rowHighlightColor; }
    EditActions editActions() const { return m_editActions; }
    void setEditActions(EditActions actions) { m_editActions = actions; }
    bool multiSelect() const;
    void setMultiSelect(bool on);
    GridOptions gridOptions() const { return m_gridOptions; }
    void setGridOptions(GridOptions options);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    GridTitleView* titleView() const { return m_titles; }
    GridIndicatorView* indicatorView() const { return m_indicator; }

    // The texts of the delete confirmation.
    static QString deleteRecordQuestion();
    static QString deleteRecordsQuestion();
    static QString clearRowsQuestion(); // %1: the number of rows
    // After a paste whose rows ran past the last column; %1: the most cells any row left out.
    static QString cellsLeftOutNotice();
    // A pasted value wider than its field; %1: the value shortened, %2: the column, %3: the width in bytes.
    static QString tooLongMessage();

    // Writes the row being typed, text in an open editor included; an untouched new row is dropped.
    // Throws when the row is refused.
    void postPendingRow();
    // Drops the row being typed, text in an open editor included: nothing of it is written.
    void discardPendingRow();

    // Appends `count` rows below the last through the paste's write path: each through the before-post
    // handler, with progress and Cancel between whole rows on a long run. cellsAt(i) gives row i's
    // (column, value) pairs. Returns how many were written; throws when a row is refused.
    using RowCells = QVector<QPair<int, QVariant>>;
    int appendRows(int count, const std::function<RowCells(int)>& cellsAt);

    // Many rows (a paste, clearing a block) are written in transactions of at most `rows` rows and
    // about `milliseconds` each (0: no time limit). Between them the progress box updates and its Cancel
    // is heard; the rows of every finished chunk stay stored, whatever happens next.
    void setWriteChunk(int rows, int milliseconds);

signals:
    // Typing or pasting while the query is closed: the grid takes no input then.
    void inputRefused();
    // The clerk dragged a column to a new width (not a width the program set).
    void columnResized(int column, int width);

public slots:
    // Each reports its own failure once; none throws.
    void copyToClipboard();
    void cutToClipboard();
    void pasteFromClipboard();
    void pasteText(const QString& text);
    void pasteMimeData(const QMimeData* data);
    void clearSelectedCells();
    void deleteSelectedRows();
    void selectAllCells();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class GridSelectionModel;
    struct RowWrite
    {
        int row; // at or past the last row: a new row
        QVector<QPair<int, QVariant>> cells; // column, value
        // A pasted line as it came: column i takes text i (the line may run past the columns).
        QVector<int> columns;
        QStringList texts;
    };

    bool leaveRowFor(int row);
    bool commitEditor();
    void syncCurrentFromQuery();
    void applyColumnWidths();
    void applyFrame();
    void updateRow(int row);
    bool canEdit() const;
    void startRowInEmptyGrid(int column);
    void appendRow();
    void discardUntouchedRow();
    void batched(const std::function<void()>& work);
    // The rows of a multi-row change one at a time, each built as it is written: fills the next and
    // answers false when there is none. A paste holds no table of its cells.
    using NextRow = std::function<bool(RowWrite&)>;
    // Thousandths of the change done, for the progress box.
    using Done = std::function<int()>;
    // Returns the rows written.
    int writeRows(const NextRow& next, const Done& done);
    void writeRow(const RowWrite& w);
    // Throws; a value too wide for its field stops the paste before anything is written.
    void paste(const QMimeData& data);
    void pasteIntoEditor(QLineEdit* editor, int column, const QString& value);
    void checkWidth(int column, const QString& pasted, const QString& value) const;
    bool hasLimitedColumns() const;

    // Where the lines of a paste go: into the selected cells row by row, or from the current cell
    // rightwards and downwards, over the rows met and on into new ones.
    struct PastePlan
    {
        QVector<QPair<int, QVector<int>>> selected; // a block or rows; empty: from the current cell
        int startRow = 0;
        QVector<int> columns; // the columns met rightwards, in their on-screen order
    };
    PastePlan pastePlan() const;
    // The write of line `index`; false when the plan has no room for it. leftOut: the most non-empty
    // cells of any line that fell beyond the last column.
    static bool planWrite(const PastePlan& plan, int index, const QStringList& line, RowWrite& w, int& leftOut);
    QVector<QPair<int, QVector<int>>> selectedCellsByRow() const;
    QString selectionText() const;

    DataGridModel* m_model;
    GridTitleView* m_titles;
    GridIndicatorView* m_indicator;
    bool m_flat = false;
    bool m_ctl3D = true;
    QColor m_oddRowColor;
    QColor m_rowHighlightColor;
    EditActions m_editActions;
    GridOptions m_gridOptions;
    int m_tag = 0;
    bool m_leaving = false;
    int m_lastColumn = 0;
    bool m_applyingWidths = false;
    QVector<int> m_newFields; // the field of each pasted text of a new row, reused row after row
    int m_chunkRows = 500;
    int m_chunkMilliseconds = 100;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataGrid::EditActions)
Q_DECLARE_OPERATORS_FOR_FLAGS(DataGrid::GridOptions)
