/*
 * A table view that edits the rows of a Query through DataGridModel and keeps the query's current
 * record and the view's current cell in step. Every change of row passes GridSelectionModel, then
 * leaveRowFor, which commits the open editor and moves the record, refusing the move when that
 * fails. Copy, cut, paste, clearing, row deletion and bulk appends become RowWrite sequences that
 * writeRows feeds through chunked transactions inside batched, which holds back the model's and
 * the view's updates. m_leaving and the model's batch flag stop syncCurrentFromQuery from moving
 * the cell while the grid itself is moving the record.
 */
#include "widgets/DataGrid.h"

#include "core/ClipboardTable.h"
#include "core/Errors.h"
#include "core/FreedMemory.h"
#include "core/Gbk.h"
#include "db/Query.h"
#include "widgets/DataGridModel.h"
#include "widgets/GridDelegate.h"
#include "widgets/GridIndicatorView.h"
#include "widgets/GridTitleView.h"
#include "widgets/Guard.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <algorithm>
#include <map>

// Moving the current cell to another row first writes the row being left; when that fails the move
// does not happen, whichever way it was asked for (keys, clicks, code).
class GridSelectionModel : public QItemSelectionModel
{
public:
    GridSelectionModel(QAbstractItemModel* model, DataGrid* grid)
        : QItemSelectionModel(model, grid)
        , m_grid(grid)
    {
    }
    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        // Clearing the current index is never refused; a refused leave keeps the old current cell.
        if (index.isValid() && !m_grid->leaveRowFor(index.row()))
            return;
        QItemSelectionModel::setCurrentIndex(index, command);
    }

private:
    DataGrid* m_grid;
};

namespace {

// The function runs in the destructor, and so also while an exception unwinds; f must be set.
struct ScopeExit
{
    std::function<void()> f;
    ~ScopeExit() { f(); }
};

} // namespace

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new DataGridModel(this))
    , m_titles(new GridTitleView(this))
    , m_indicator(new GridIndicatorView(this))
    , m_rowHighlightColor(204, 228, 247)
    , m_editActions(CutAction | CopyAction | PasteAction | DeleteAction | SelectAllAction)
    , m_gridOptions(Fixed3D | HighlightFocus | ClearSelection | DialogFind | ColumnResize | ColumnMove
                    | ExtendVertLines)
{
    setHorizontalHeader(m_titles);
    setVerticalHeader(m_indicator);
    setModel(m_model);
    // setSelectionModel does not delete the model it replaces, so the view's own one is deleted
    // here.
    QItemSelectionModel* plain = selectionModel();
    setSelectionModel(new GridSelectionModel(m_model, this));
    delete plain;
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(SelectItems);
    setSelectionMode(ExtendedSelection);
    setTabKeyNavigation(true);
    setWordWrap(false);
    m_titles->setSectionResizeMode(QHeaderView::Interactive);
    setGridOptions(m_gridOptions);
    applyFrame();

    // After the model's columns change, the header widths are taken from the model again.
    connect(m_model, &DataGridModel::columnsChanged, this, [this] {
        applyColumnWidths();
        m_titles->titlesChanged();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::syncCurrentFromQuery);
    // The model keeps every width; only resizes made outside applyColumnWidths are announced.
    connect(m_titles, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        m_model->setColumnWidth(logical, size);
        if (!m_applyingWidths)
            emit columnResized(logical, size);
    });
    // A new row the user never typed into goes away when the focus leaves the grid.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // A null on either side is ignored, so focus leaving for no widget at all keeps the new
        // row.
        if (!old || !now)
            return;
        const bool wasInside = old == this || isAncestorOf(old);
        const bool isInside = now == this || isAncestorOf(now);
        if (wasInside && !isInside)
            discardUntouchedRow();
    });
}

DataGrid::~DataGrid() = default;

QString DataGrid::deleteRecordQuestion()
{
    return QStringLiteral("确认删除当前记录？");
}

QString DataGrid::clearRowsQuestion()
{
    // %1 is the number of rows to be cleared.
    return QStringLiteral("确认清除选中的 %1 行数据？");
}

QString DataGrid::cellsLeftOutNotice()
{
    // %1 is the most columns any one line had left over.
    return QStringLiteral("每行超出的 %1 列未粘贴");
}

QString DataGrid::tooLongMessage()
{
    // The placeholders take the shortened pasted text, the column title (or field name) and the
    // byte limit.
    return QStringLiteral("粘贴的“%1”超出“%2”列的长度（最多 %3 字节），未粘贴");
}

QString DataGrid::deleteRecordsQuestion()
{
    return QStringLiteral("确认删除所有选中的记录？");
}

void DataGrid::setQuery(Query* query)
{
    // The old query's record moves must no longer move this grid's cell.
    if (Query* old = m_model->query())
        disconnect(old, nullptr, this, nullptr);
    m_model->setQuery(query);
    if (query)
        connect(query, &Query::currentChanged, this, &DataGrid::syncCurrentFromQuery);
    syncCurrentFromQuery();
}

Query* DataGrid::query() const
{
    return m_model->query();
}

int DataGrid::columnCount() const
{
    return m_model->columnCount();
}

GridColumn DataGrid::column(int index) const
{
    return m_model->column(index);
}

void DataGrid::setColumn(int index, const GridColumn& column)
{
    m_model->setColumn(index, column);
}

void DataGrid::addColumn(const GridColumn& column)
{
    m_model->addColumn(column);
}

void DataGrid::addColumn(const QString& fieldName, int width, const QString& title)
{
    GridColumn c;
    // New columns take the look the grid's columns were given.
    if (hasDefinedColumns() && columnCount() > 0)
        c = column(columnCount() - 1);
    c.fieldName = fieldName;
    c.width = width;
    c.title = title;
    m_model->addColumn(c);
}

void DataGrid::clearColumns()
{
    m_model->setColumns({});
}

bool DataGrid::hasDefinedColumns() const
{
    return m_model->hasDefinedColumns();
}

void DataGrid::applyColumnWidths()
{
    // The flag is true only for this loop and is restored on exit, so the resizes below emit no
    // columnResized.
    const QScopedValueRollback<bool> applying(m_applyingWidths, true);
    const QVector<GridColumn> columns = m_model->columns();
    // Only columns that have a header section are resized, and only when the width differs.
    for (int i = 0; i < columns.size() && i < m_titles->count(); ++i)
        if (m_titles->sectionSize(i) != columns[i].width)
            m_titles->resizeSection(i, columns[i].width);
}

void DataGrid::setFlat(bool flat)
{
    m_flat = flat;
    applyFrame();
}

void DataGrid::setCtl3D(bool ctl3D)
{
    m_ctl3D = ctl3D;
    applyFrame();
}

void DataGrid::applyFrame()
{
    // A flat grid has a thin plain border; otherwise a sunken one when 3D, else plain.
    if (m_flat || !m_ctl3D) {
        setFrameShape(QFrame::Box);
        setFrameShadow(QFrame::Plain);
        setLineWidth(1);
    } else {
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Sunken);
    }
}

QColor DataGrid::color() const
{
    return palette().color(QPalette::Base);
}

void DataGrid::setColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

int DataGrid::rowHeight() const
{
    return m_indicator->defaultSectionSize();
}

void DataGrid::setRowHeight(int height)
{
    // The minimum only ever drops here, to the new height when that is smaller, so it never sits
    // above the default.
    m_indicator->setMinimumSectionSize(qMin(height, m_indicator->minimumSectionSize()));
    m_indicator->setDefaultSectionSize(height);
}

int DataGrid::titleHeight() const
{
    return m_titles->titleHeight();
}

void DataGrid::setTitleHeight(int height)
{
    m_titles->setTitleHeight(height);
}

void DataGrid::setOddRowColor(const QColor& color)
{
    m_oddRowColor = color;
    viewport()->update();
}

bool DataGrid::multiSelect() const
{
    return selectionMode() == ExtendedSelection;
}

void DataGrid::setMultiSelect(bool on)
{
    setSelectionMode(on ? ExtendedSelection : SingleSelection);
    // Switching to single selection narrows the selection to the current cell.
    if (!on && selectionModel() && currentIndex().isValid())
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
}

void DataGrid::setGridOptions(GridOptions options)
{
    m_gridOptions = options;
    m_titles->setFlat(!options.testFlag(Fixed3D));
    m_indicator->setFlat(!options.testFlag(Fixed3D));
    m_titles->setSectionResizeMode(options.testFlag(ColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    viewport()->update();
}

bool DataGrid::canEdit() const
{
    // Editing needs an active model and at least one edit trigger.
    return m_model->isActive() && editTriggers() != NoEditTriggers;
}

// The row-leaving hook of the selection model.
bool DataGrid::leaveRowFor(int row)
{
    Query* q = query();
    // Nothing needs leaving when the model is inactive, during a batch, while a leave is already
    // under way, or when the record is already that row.
    if (!m_model->isActive() || m_model->inBatch() || m_leaving || q->recNo() == row)
        return true;
    // The editor's text is written first; if that fails, the move is refused.
    if (!commitEditor())
        return false;
    m_leaving = true;
    // setRecNo fires currentChanged; m_leaving makes syncCurrentFromQuery ignore it while the
    // view's own move is still pending.
    const bool ok = Guard::run([&] { q->setRecNo(row); });
    m_leaving = false;
    return ok;
}

// The text in an open editor belongs to the row before it is written.
bool DataGrid::commitEditor()
{
    const QModelIndex index = currentIndex();
    // Only a line-edit editor carries text to commit; any other counts as nothing to write.
    auto* editor = qobject_cast<QLineEdit*>(indexWidget(index));
    if (!editor)
        return true;
    return Guard::run([&] { m_model->setValue(index.row(), index.column(), editor->text()); });
}

void DataGrid::syncCurrentFromQuery()
{
    // Without columns no valid index exists to make current.
    if (!m_model->isActive() || m_model->inBatch() || m_leaving || m_model->columnCount() == 0)
        return;
    const int row = query()->recNo();
    // A record outside the rows, or one already current, needs no move.
    if (row < 0 || row >= m_model->rowCount() || currentIndex().row() == row)
        return;
    // The current column is kept; with no current cell, the last column used is clamped to the
    // columns there are, so m_lastColumn 7 with 5 columns gives 4.
    const int column
        = currentIndex().isValid() ? currentIndex().column() : qBound(0, m_lastColumn, m_model->columnCount() - 1);
    // This passes through leaveRowFor, which allows it at once because the query already stands on
    // this row.
    selectionModel()->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::ClearAndSelect);
}

void DataGrid::updateRow(int row)
{
    // Only that row's strip is repainted; a previous row of -1 is skipped.
    if (row >= 0)
        viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The column is remembered so that a current cell set after a reset lands in the same place.
    if (current.isValid())
        m_lastColumn = current.column();
    // The highlight repaints only when the row, not just the column, changes.
    if (m_gridOptions.testFlag(RowHighlight) && current.row() != previous.row()) {
        updateRow(previous.row());
        updateRow(current.row());
    }
}

void DataGrid::startRowInEmptyGrid(int column)
{
    // A click outside every column (-1) starts in column 0.
    m_lastColumn = qMax(0, column);
    Guard::run([&] { query()->append(); });
}

void DataGrid::appendRow()
{
    Query* q = query();
    // A new row nobody typed into is already the row below the last.
    if (!commitEditor() || (q->state() == Query::Insert && !q->isModified()))
        return;
    Guard::run([&] { q->append(); });
}

void DataGrid::postPendingRow()
{
    Query* q = query();
    if (!m_model->isActive() || !commitEditor())
        return;
    // An untouched new row is cancelled rather than posted, so no empty record is stored.
    if (q->state() == Query::Insert && !q->isModified())
        q->cancel();
    else
        q->post();
}

void DataGrid::discardPendingRow()
{
    Query* q = query();
    // The editor is closed with its text discarded before the cancel.
    if (auto* editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    if (m_model->isActive() && (q->state() == Query::Edit || q->state() == Query::Insert))
        q->cancel();
}

void DataGrid::discardUntouchedRow()
{
    Query* q = query();
    // Only an untouched insert is dropped; edits and typed-in rows stay pending.
    if (m_model->isActive() && q->state() == Query::Insert && !q->isModified())
        Guard::run([&] { q->cancel(); });
}

QModelIndex DataGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    // A grid that cannot be edited, or has no current cell, moves as a plain table view does.
    if (!current.isValid() || !canEdit())
        return QTableView::moveCursor(cursorAction, modifiers);
    const int lastRow = m_model->rowCount() - 1;
    const int visual = m_titles->visualIndex(current.column());
    // The first and last cells are judged by shown order, so moved columns act where they stand.
    const bool lastCell = current.row() == lastRow && visual == m_titles->count() - 1;
    const bool firstCell = current.row() == 0 && visual == 0;
    // Down on the last row, or Tab on the last cell, appends a row. Tab lands in the first shown
    // column, Down keeps the column. The row comes from recNo, so an append that did not happen
    // leaves the cell on the current record.
    if ((cursorAction == MoveDown && current.row() == lastRow) || (cursorAction == MoveNext && lastCell)) {
        appendRow();
        const int column = cursorAction == MoveNext ? m_titles->logicalIndex(0) : current.column();
        m_lastColumn = column;
        return m_model->index(query()->recNo(), column);
    }
    // Tab and Shift+Tab stop at the ends instead of wrapping round.
    if (cursorAction == MovePrevious && firstCell)
        return current;
    return QTableView::moveCursor(cursorAction, modifiers);
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    const auto handled = [event] { event->accept(); };
    // The comma runs the action and then accepts the event, in one void return.
    if (event->matches(QKeySequence::Copy) && m_editActions.testFlag(CopyAction))
        return copyToClipboard(), handled();
    if (event->matches(QKeySequence::Cut) && m_editActions.testFlag(CutAction))
        return cutToClipboard(), handled();
    if (event->matches(QKeySequence::Paste) && m_editActions.testFlag(PasteAction))
        return pasteFromClipboard(), handled();
    if (event->matches(QKeySequence::SelectAll) && m_editActions.testFlag(SelectAllAction))
        return selectAllCells(), handled();
    // Ctrl+Delete deletes rows whatever m_editActions says; a plain Delete clears cells only when
    // DeleteAction is set.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier)
        return deleteSelectedRows(), handled();
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && m_editActions.testFlag(DeleteAction))
        return clearSelectedCells(), handled();
    Query* q = query();
    // Escape cancels a pending edit or insert, and the event stops here.
    if (event->key() == Qt::Key_Escape && m_model->isActive()
        && (q->state() == Query::Edit || q->state() == Query::Insert)) {
        Guard::run([&] { q->cancel(); });
        return handled();
    }
    // Typing is a key whose first character is printable.
    const bool typing = !event->text().isEmpty() && event->text().at(0).isPrint();
    // The key is still passed on below; the signal only tells that input was refused.
    if (typing && !m_model->isActive() && query())
        emit inputRefused();
    // In an empty, editable grid, typing, Down or F2 starts a row in the last column used. Only
    // the typed key goes on to the view.
    if (canEdit() && m_model->rowCount() == 0 && m_model->columnCount() > 0) {
        if (typing || event->key() == Qt::Key_Down || event->key() == Qt::Key_F2) {
            startRowInEmptyGrid(m_lastColumn);
            if (!typing)
                return handled();
        }
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::mousePressEvent(QMouseEvent* event)
{
    // A click in an empty grid starts a row under the clicked column.
    if (canEdit() && m_model->rowCount() == 0 && m_model->columnCount() > 0) {
        const int column = columnAt(event->position().toPoint().x());
        startRowInEmptyGrid(column >= 0 ? column : 0);
    } else {
        const QModelIndex target = indexAt(event->position().toPoint());
        // Leave the row before the view selects anything, so a refused move selects nothing either.
        if (target.isValid() && target.row() != currentIndex().row() && !leaveRowFor(target.row())) {
            event->accept();
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void DataGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // Column lines are drawn on from below the last row to the bottom of the viewport.
    if (!m_gridOptions.testFlag(ExtendVertLines) || !showGrid() || m_model->columnCount() == 0)
        return;
    const int rows = m_model->rowCount();
    // With no rows, the lines start at the top of the viewport.
    const int top = rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1) : 0;
    const int bottom = viewport()->height();
    if (top >= bottom)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    // The lines take the colour the style uses for table grid lines.
    painter.setPen(QColor(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this))));
    for (int v = 0; v < m_titles->count(); ++v) {
        const int logical = m_titles->logicalIndex(v);
        // The line falls on each column's right edge, in shown order.
        const int x = columnViewportPosition(logical) + columnWidth(logical) - 1;
        painter.drawLine(x, top, x, bottom);
    }
}

// Selected cells grouped by row, rows ascending, columns in the order shown.
QVector<QPair<int, QVector<int>>> DataGrid::selectedCellsByRow() const
{
    // The map keeps rows ascending. A cell in two overlapping ranges is listed twice until sorting
    // by shown position makes the duplicates adjacent for unique.
    std::map<int, QVector<int>> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r) {
            QVector<int>& cols = rows[r];
            for (int c = range.left(); c <= range.right(); ++c)
                cols << c;
        }
    QVector<QPair<int, QVector<int>>> out;
    out.reserve(int(rows.size()));
    for (auto& [row, cols] : rows) {
        std::sort(cols.begin(), cols.end(),
                  [this](int a, int b) { return m_titles->visualIndex(a) < m_titles->visualIndex(b); });
        cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
        out.append({ row, cols });
    }
    return out;
}

QString DataGrid::selectionText() const
{
    QVector<QPair<int, QVector<int>>> cells = selectedCellsByRow();
    // With nothing selected, the current cell alone is copied.
    if (cells.isEmpty() && currentIndex().isValid())
        cells.append({ currentIndex().row(), { currentIndex().column() } });
    // The block spans every column selected in any row; unselected cells in it go out empty.
    QVector<int> columns;
    for (const auto& row : cells)
        for (int c : row.second)
            if (!columns.contains(c))
                columns << c;
    std::sort(columns.begin(), columns.end(),
              [this](int a, int b) { return m_titles->visualIndex(a) < m_titles->visualIndex(b); });
    QVector<QStringList> table;
    table.reserve(cells.size());
    for (const auto& [row, selected] : cells) {
        QStringList line;
        for (int c : columns)
            line << (selected.contains(c) ? m_model->index(row, c).data(Qt::EditRole).toString() : QString());
        table << line;
    }
    return formatClipboardTable(table);
}

void DataGrid::copyToClipboard()
{
    if (!m_model->isActive() || m_model->rowCount() == 0)
        return;
    QGuiApplication::clipboard()->setText(selectionText());
}

void DataGrid::cutToClipboard()
{
    if (!canEdit() || m_model->rowCount() == 0)
        return;
    // The copy comes first, so the clipboard keeps the values even if the confirmation then
    // cancels the clearing.
    copyToClipboard();
    clearSelectedCells();
}

void DataGrid::clearSelectedCells()
{
    if (!canEdit() || m_model->rowCount() == 0)
        return;
    QVector<QPair<int, QVector<int>>> cells = selectedCellsByRow();
    if (cells.isEmpty() && currentIndex().isValid())
        cells.append({ currentIndex().row(), { currentIndex().column() } });
    // An untouched new row has nothing to clear: writing it would store a row nobody typed.
    Query* q = query();
    // This is the untouched row's index, or -1 when there is none.
    const int untouched = q->state() == Query::Insert && !q->isModified() ? q->recNo() : -1;
    QVector<RowWrite> plan;
    for (const auto& [row, columns] : cells) {
        if (row == untouched)
            continue;
        RowWrite w{ row, {} };
        // A null QVariant clears each selected cell.
        for (int c : columns)
            w.cells.append({ c, QVariant() });
        plan << w;
    }
    if (plan.isEmpty())
        return;
    // Clearing many rows takes one key and cannot be undone.
    if (plan.size() > 1
        && MessageBox::confirm(this, clearRowsQuestion().arg(plan.size())) == MessageBox::Answer::Cancel)
        return;
    Guard::run([&] {
        // The untouched new row is cancelled before the writes move the current record.
        if (untouched >= 0)
            q->cancel();
        int i = 0;
        // The rows are served in plan order; progress is in thousandths, so 3 of 12 gives 250.
        writeRows([&](RowWrite& w) { return i < plan.size() ? (w = plan[i++], true) : false; },
                  [&] { return int(i * 1000LL / plan.size()); });
    });
}

void DataGrid::selectAllCells()
{
    // On an empty grid nothing is selected.
    if (m_model->rowCount() > 0)
        selectAll();
}

void DataGrid::pasteFromClipboard()
{
    pasteMimeData(QGuiApplication::clipboard()->mimeData());
}

void DataGrid::pasteText(const QString& text)
{
    // Wrapping the text as mime data sends it down the clipboard's path.
    QMimeData data;
    data.setText(text);
    pasteMimeData(&data);
}

void DataGrid::pasteMimeData(const QMimeData* data)
{
    // The signal goes out even when the paste then stops.
    if (!m_model->isActive() && query())
        emit inputRefused();
    if (!data || !canEdit() || m_model->columnCount() == 0)
        return;
    Guard::run([&] { paste(*data); });
}

void DataGrid::setWriteChunk(int rows, int milliseconds)
{
    // A chunk holds at least one row; a negative time becomes 0, which lifts the time bound in
    // writeRows.
    m_chunkRows = qMax(1, rows);
    m_chunkMilliseconds = qMax(0, milliseconds);
}

void DataGrid::paste(const QMimeData& data)
{
    // Two lines read ahead tell a single cell from a block; the rest is read as the rows are written.
    ClipboardTableReader reader(data);
    QStringList first, second;
    // ahead counts the lines read ahead: 0 means nothing to paste, 1 a single line, 2 two lines or
    // more.
    const int ahead = !reader.next(first) ? 0 : !reader.next(second) ? 1 : 2;
    if (ahead == 0)
        return;
    // One line holding one field counts as a single cell.
    const bool oneCell = ahead == 1 && first.size() == 1;
    const QModelIndex current = currentIndex();
    if (auto* editor = qobject_cast<QLineEdit*>(indexWidget(current))) {
        // A single cell goes into the open editor's text, not into the row.
        if (oneCell)
            return pasteIntoEditor(editor, current.column(), first[0]);
        // A block leaves the cell as moving away would, then lands in the grid from that cell.
        m_model->setValue(current.row(), current.column(), editor->text());
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    const PastePlan plan = pastePlan();
    // A single value fills every selected cell when anything is selected.
    const bool fillSelection = oneCell && !plan.selected.isEmpty();
    int leftOut = 0;
    // The writes of a paste from a source of lines: one value fills the whole selection.
    const auto writesFrom = [&](const std::function<bool(QStringList&)>& nextLine, int& index) -> NextRow {
        if (fillSelection)
            return [&plan, &index, value = first[0]](RowWrite& w) {
                if (index >= plan.selected.size())
                    return false;
                const auto& [row, columns] = plan.selected[index++];
                w.row = row;
                w.columns = columns;
                w.texts = QStringList(columns.size(), value);
                return true;
            };
        return [&plan, &index, &leftOut, nextLine, line = QStringList()](RowWrite& w) mutable {
            // A line goes out only while planWrite accepts it; past the selection's end the write
            // stops.
            return nextLine(line) && planWrite(plan, index++, line, w, leftOut);
        };
    };

    // A limited field refuses a value too wide for it before anything is written: a pass of its own.
    if (hasLimitedColumns()) {
        ClipboardTableReader again(data);
        int index = 0;
        const NextRow check = writesFrom([&again](QStringList& line) { return again.next(line); }, index);
        RowWrite w;
        while (check(w))
            for (int i = 0; i < w.columns.size() && i < w.texts.size(); ++i)
                checkWidth(w.columns[i], w.texts[i], w.texts[i]);
        // The write pass counts the left-out cells again.
        leftOut = 0;
    }

    int taken = 0;
    int index = 0;
    // The two lines read ahead are served first. Later lines come from the reader only when two
    // were read; a single line has no more.
    const auto nextLine = [&](QStringList& line) {
        ++taken;
        if (taken <= ahead) {
            line = taken == 1 ? first : second;
            return true;
        }
        return ahead == 2 && reader.next(line);
    };
    const int written = writeRows(writesFrom(nextLine, index), [&] {
        // Progress is by selected rows for a fill; otherwise it is the reader's own position in
        // thousandths.
        return fillSelection ? int(index * 1000LL / plan.selected.size()) : reader.permille();
    });
    // This runs only when more rows were written than fit one chunk.
    if (written > m_chunkRows)
        returnFreedMemory();
    if (leftOut > 0)
        MessageBox::information(this, cellsLeftOutNotice().arg(leftOut));
}

void DataGrid::pasteIntoEditor(QLineEdit* editor, int column, const QString& value)
{
    QString result = editor->text();
    // The editor's text is built as the paste would leave it, replacing the selection or inserting
    // at the cursor, so the whole result is checked.
    if (editor->hasSelectedText())
        result.replace(editor->selectionStart(), editor->selectedText().size(), value);
    else
        result.insert(editor->cursorPosition(), value);
    // A refusal throws before the editor changes.
    checkWidth(column, value, result);
    editor->insert(value);
}

// A pasted value is never cut to its field: the clerk would not see what went missing.
void DataGrid::checkWidth(int column, const QString& pasted, const QString& value) const
{
    const int limit = m_model->fieldSize(column);
    // Every character takes a byte at least: a huge value needs no encoding to be refused.
    if (limit <= 0 || (value.size() <= 2 * limit && Gbk::byteLength(value) <= limit))
        return;
    constexpr int Shown = 20; // characters
    QString shown = pasted;
    // The text is shown at 20 characters plus an ellipsis, or 19 when the 20th is a high
    // surrogate, so a pair is never split.
    if (shown.size() > Shown)
        shown = shown.left(shown[Shown - 1].isHighSurrogate() ? Shown - 1 : Shown) + QChar(0x2026);
    const GridColumn& c = m_model->column(column);
    // The message names the column by its title, or by its field name when it has no title.
    throw AppError(tooLongMessage().arg(shown, c.title.isEmpty() ? c.fieldName : c.title).arg(limit));
}

bool DataGrid::hasLimitedColumns() const
{
    // Any field with a positive size makes a checking pass worthwhile.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (m_model->fieldSize(c) > 0)
            return true;
    return false;
}

DataGrid::PastePlan DataGrid::pastePlan() const
{
    PastePlan plan;
    const QVector<QPair<int, QVector<int>>> selected = selectedCellsByRow();
    int selectedCount = 0;
    for (const auto& row : selected)
        selectedCount += int(row.second.size());
    // A block or rows: the clipboard fills the selection from its first cell.
    if (selectedCount > 1) {
        plan.selected = selected;
        return plan;
    }
    const QModelIndex current = currentIndex();
    // With no current cell, the paste starts at rowCount, and writeRow appends from there.
    plan.startRow = current.isValid() ? current.row() : m_model->rowCount();
    for (int v = current.isValid() ? m_titles->visualIndex(current.column()) : 0; v < m_titles->count(); ++v)
        plan.columns << m_titles->logicalIndex(v);
    return plan;
}

bool DataGrid::planWrite(const PastePlan& plan, int index, const QStringList& line, RowWrite& w, int& leftOut)
{
    // Clearing the cells keeps those of an earlier row from carrying over.
    w.cells.clear();
    w.texts = line;
    if (!plan.selected.isEmpty()) {
        // Past the last selected row the paste stops.
        if (index >= plan.selected.size())
            return false;
        w.row = plan.selected[index].first;
        w.columns = plan.selected[index].second;
        return true;
    }
    // Cells beyond the last column are left out, and counted unless empty.
    int filled = int(line.size());
    // Trailing empty cells beyond the columns do not count: with 5 columns, a 7-field line whose
    // last field is empty leaves 1 out.
    while (filled > plan.columns.size() && line[filled - 1].isEmpty())
        --filled;
    // leftOut keeps the largest overflow of any line.
    leftOut = qMax(leftOut, filled - int(plan.columns.size()));
    w.row = plan.startRow + index;
    w.columns = plan.columns;
    return true;
}

// Many rows changed in one go: the view hears of them once, at the end, also when the work fails.
void DataGrid::batched(const std::function<void()>& work)
{
    m_model->beginBatch();
    setUpdatesEnabled(false);
    // Even when the work throws, the batch ends, updates come back and the cell follows the
    // query's record.
    const ScopeExit done{ [this] {
        m_model->endBatch();
        setUpdatesEnabled(true);
        syncCurrentFromQuery();
    } };
    work();
}

// Writes row after row, each through the before-post handler, in transactions of bounded size: a commit
// a row costs more than the rows themselves. A crash loses at most the chunk not yet committed, whose
// rows the clerk has not been told are stored. The first failure stops the run with that row current
// and still being edited; the rows before it stay, as each row's own write would have left them.
int DataGrid::writeRows(const NextRow& next, const Done& done)
{
    Query* q = query();
    std::unique_ptr<QProgressDialog> progress;
    int written = 0;
    RowWrite w;
    batched([&] {
        // The first row is fetched before any transaction opens, so an empty source opens none.
        bool more = next(w);
        while (more) {
            Transaction chunk(*q);
            QElapsedTimer clock;
            clock.start();
            int inChunk = 0;
            try {
                // A chunk closes after m_chunkRows rows or once m_chunkMilliseconds have passed,
                // whichever comes first, and 0 ms lifts the time bound. With 500-row chunks, 1200
                // rows go in chunks of 500, 500 and 200.
                do {
                    writeRow(w);
                    ++inChunk;
                    ++written;
                    more = next(w);
                } while (more && inChunk < m_chunkRows
                         && (m_chunkMilliseconds == 0 || clock.elapsed() < m_chunkMilliseconds));
            } catch (...) {
                // The rows of this chunk before the failing one are committed, then the failure
                // goes on to the caller.
                chunk.commit();
                throw;
            }
            chunk.commit();
            // Only between chunks does the clerk get a word in: no transaction is open while the box
            // handles events, so nothing the clerk does waits on it.
            if (!more)
                break;
            // The dialog is created only after a first chunk with more to come, and shows itself
            // after 500 ms.
            if (!progress) {
                progress = std::make_unique<QProgressDialog>(QStringLiteral("正在写入数据……"), QStringLiteral("取消"),
                                                             0, 1000, this);
                progress->setObjectName(QStringLiteral("writeProgress"));
                progress->setWindowModality(Qt::WindowModal);
                progress->setMinimumDuration(500);
                progress->setAutoReset(false);
                progress->setAutoClose(false);
            }
            // The value is held below the maximum of 1000.
            progress->setValue(qBound(0, done(), 999));
            // A cancel stops between chunks; the rows already committed stay.
            if (progress->wasCanceled())
                break;
        }
    });
    return written;
}

void DataGrid::writeRow(const RowWrite& w)
{
    Query* q = query();
    // Texts pair with columns only up to the shorter of the two lists.
    const int texts = int(qMin(w.columns.size(), w.texts.size()));
    // A row inside the records is edited in place; any row at or past the end is appended.
    if (w.row < q->recordCount()) {
        if (q->recNo() != w.row)
            q->setRecNo(w.row);
        // Cell values, such as the nulls that clear, are set before the texts.
        for (const auto& [column, value] : w.cells)
            m_model->setValue(w.row, column, value);
        for (int i = 0; i < texts; ++i)
            m_model->setValue(w.row, w.columns[i], w.texts[i]);
    } else {
        q->append();
        for (const auto& [column, value] : w.cells)
            m_model->setValue(q->recNo(), column, value);
        // A new row starts empty, so only cells with text are set: empty ones stay empty as typed ones do.
        m_newFields.resize(texts);
        for (int i = 0; i < texts; ++i) {
            const int field = m_model->fieldOf(w.columns[i]);
            m_newFields[i] = field >= 0 && !q->isKeyField(field) && !w.texts[i].isEmpty() ? field : -1;
        }
        q->setFieldTexts(m_newFields, w.texts);
    }
    // Each row is posted on its own before the next is written.
    q->post();
}

void DataGrid::deleteSelectedRows()
{
    if (!canEdit() || m_model->rowCount() == 0)
        return;
    // The rows come from the selection in ascending order.
    QVector<int> rows;
    for (const auto& row : selectedCellsByRow())
        rows << row.first;
    if (rows.isEmpty() && currentIndex().isValid())
        rows << currentIndex().row();
    if (rows.isEmpty())
        return;
    const QString question = rows.size() == 1 ? deleteRecordQuestion() : deleteRecordsQuestion();
    if (MessageBox::confirm(this, question) == MessageBox::Answer::Cancel)
        return;
    Guard::run([&] {
        Query* q = query();
        // Changes to a row about to go are dropped rather than written first.
        if ((q->state() == Query::Edit || q->state() == Query::Insert) && rows.contains(q->recNo())) {
            if (q->state() == Query::Insert)
                rows.removeAll(q->recNo());
            q->cancel();
        }
        // Deleting from the bottom up keeps the indexes of the rows still to go.
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        batched([&] {
            for (int row : std::as_const(rows)) {
                // A row beyond the current count is skipped.
                if (row >= q->recordCount())
                    continue;
                q->setRecNo(row);
                q->deleteRecord();
            }
        });
    });
}

int DataGrid::appendRows(int count, const std::function<RowCells(int)>& cellsAt)
{
    if (!canEdit() || m_model->columnCount() == 0)
        return 0;
    // A pending row is settled first, so before counts it.
    postPendingRow();
    const int before = query()->recordCount();
    int i = 0;
    writeRows(
        [&](RowWrite& w) {
            if (i >= count)
                return false;
            // Each row's index lies past the end, so writeRow appends it.
            w = RowWrite{ before + i, cellsAt(i), {}, {} };
            ++i;
            return true;
        },
        [&] { return count > 0 ? int(qint64(i) * 1000 / count) : 1000; });
    // The count of rows actually added, fewer than count when the run stops early.
    return query()->recordCount() - before;
}
