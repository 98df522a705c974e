/*
 * Adapts a Query to a Qt table model. Rows, the current record and row changes come from the
 * query's signals and are passed on as model notifications. Columns are a separate list bound to
 * query fields by name through m_binding; with none defined, rebind builds one column per field
 * and keeps it in step across resets. Between beginBatch and endBatch, rowCount reports
 * m_published and appended or changed rows are only recorded, then endBatch announces them in one
 * insert and one dataChanged. Each beginBatch needs its endBatch, and each aboutToReset its
 * resetDone.
 */
#include "widgets/DataGridModel.h"

#include "core/Errors.h"
#include "db/Query.h"
#include "widgets/Guard.h"

DataGridModel::DataGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void DataGridModel::setQuery(Query* query)
{
    if (query == m_query)
        return;
    beginResetModel();
    // Drops every connection from the old query, the lambdas included, so it can no longer reset
    // or repaint this model.
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    if (m_query) {
        connect(m_query, &Query::aboutToReset, this, &DataGridModel::onAboutToReset);
        connect(m_query, &Query::resetDone, this, &DataGridModel::onResetDone);
        connect(m_query, &Query::rowAboutToBeInserted, this, &DataGridModel::onRowAboutToBeInserted);
        connect(m_query, &Query::rowInserted, this, &DataGridModel::onRowInserted);
        connect(m_query, &Query::rowAboutToBeRemoved, this, &DataGridModel::onRowAboutToBeRemoved);
        connect(m_query, &Query::rowRemoved, this, &DataGridModel::onRowRemoved);
        connect(m_query, &Query::rowChanged, this, &DataGridModel::onRowChanged);
        // Repaints the indicator of the row left and of the row entered; during a batch this is
        // skipped, and endBatch does it once against m_lastCurrent.
        connect(m_query, &Query::currentChanged, this, [this](int row) {
            if (inBatch())
                return;
            const int count = rowCount();
            for (const int r : { m_lastCurrent, row })
                if (r >= 0 && r < count)
                    emit headerDataChanged(Qt::Vertical, r, r);
            m_lastCurrent = row;
        });
        // A query deleted under the grid leaves it empty rather than dangling.
        connect(m_query, &QObject::destroyed, this, [this] {
            // With the query gone, rebind sets every binding to -1 and, without defined columns,
            // empties the column list, so the reset leaves an empty grid.
            beginResetModel();
            m_query = nullptr;
            rebind();
            endResetModel();
            emit columnsChanged();
        });
    }
    m_published = queryRowCount();
    m_lastCurrent = m_query ? m_query->recNo() : -1;
    rebind();
    endResetModel();
    emit columnsChanged();
}

bool DataGridModel::isActive() const
{
    return m_query && m_query->active();
}

int DataGridModel::queryRowCount() const
{
    return isActive() ? m_query->recordCount() : 0;
}

const GridColumn& DataGridModel::column(int index) const
{
    // An out-of-range index throws instead of returning a reference; setColumn calls this only for
    // that check.
    if (index < 0 || index >= m_columns.size())
        throwListIndexError(index);
    return m_columns[index];
}

void DataGridModel::rebind()
{
    if (!m_defined) {
        QStringList names;
        if (isActive())
            for (int f = 0; f < m_query->fieldCount(); ++f)
                names << m_query->field(f).name;
        QStringList current;
        for (const GridColumn& c : std::as_const(m_columns))
            current << c.fieldName;
        // Default columns are rebuilt only when the field names or their order change. Example:
        // old columns A,B,C and new fields A,B,C,D,E keep the looks of A to C, and D and E copy
        // the look of C.
        if (names != current) {
            // Fresh default columns keep the look the old ones were given.
            if (!m_columns.isEmpty())
                m_lookTemplate = m_columns.last();
            QVector<GridColumn> columns;
            for (int i = 0; i < names.size(); ++i) {
                GridColumn c = i < m_columns.size() ? m_columns[i] : m_lookTemplate;
                c.fieldName = names[i];
                c.title = names[i];
                columns << c;
            }
            m_columns = columns;
        }
    }
    m_binding.clear();
    for (const GridColumn& c : std::as_const(m_columns))
        m_binding << (isActive() ? m_query->fieldIndex(c.fieldName) : -1);
}

void DataGridModel::setColumns(const QVector<GridColumn>& columns)
{
    beginResetModel();
    // An empty list goes back to default columns, and the last column's look is saved first so the
    // columns rebind builds take it.
    m_defined = !columns.isEmpty();
    if (!m_defined && !m_columns.isEmpty())
        m_lookTemplate = m_columns.last();
    m_columns = columns;
    rebind();
    endResetModel();
    emit columnsChanged();
}

void DataGridModel::addColumn(const GridColumn& column)
{
    // While default columns are shown, the first added column replaces them all in one reset and
    // makes the list defined.
    if (!m_defined) {
        setColumns({ column });
        return;
    }
    const int at = int(m_columns.size());
    beginInsertColumns(QModelIndex(), at, at);
    m_columns << column;
    // Binds only the new column, keeping m_binding as long as m_columns.
    m_binding << (isActive() ? m_query->fieldIndex(column.fieldName) : -1);
    endInsertColumns();
    emit columnsChanged();
}

void DataGridModel::setColumn(int index, const GridColumn& column)
{
    this->column(index);
    const bool rebound = m_columns[index].fieldName.compare(column.fieldName, Qt::CaseInsensitive) != 0;
    m_columns[index] = column;
    if (rebound)
        m_binding[index] = isActive() ? m_query->fieldIndex(column.fieldName) : -1;
    emit headerDataChanged(Qt::Horizontal, index, index);
    // Repaints the whole column, as its field or alignment may have changed; with no rows the last
    // index would be invalid.
    if (rowCount() > 0)
        emit dataChanged(this->index(0, index), this->index(rowCount() - 1, index));
    emit columnsChanged();
}

void DataGridModel::setColumnWidth(int index, int width)
{
    if (index >= 0 && index < m_columns.size())
        m_columns[index].width = width;
}

int DataGridModel::fieldSize(int column) const
{
    const int field = fieldOf(column);
    if (field < 0 || !isActive() || m_query->field(field).type != FieldDef::Text)
        return 0;
    return m_query->field(field).size;
}

bool DataGridModel::isCell(const QModelIndex& index) const
{
    // Rows are checked against rowCount, which during a batch gives the published count, so an
    // appended row not yet announced is not a cell.
    return index.isValid() && index.model() == this && index.row() < rowCount() && index.column() < columnCount();
}

int DataGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return inBatch() ? m_published : queryRowCount();
}

int DataGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const
{
    if (!isCell(index))
        return QVariant();
    const int field = fieldOf(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        // One huge cell would otherwise be laid out whole on every repaint; editing and copying take
        // the edit role, which stays whole.
        constexpr int Shown = 1000; // characters
        QString text = field >= 0 ? m_query->text(index.row(), field) : QString();
        // Example: a 5,000-character value shows 1,000 characters and an ellipsis; when the
        // 1,000th is the first half of a surrogate pair, 999 are kept so no half character is
        // shown.
        if (text.size() > Shown)
            text = text.left(text[Shown - 1].isHighSurrogate() ? Shown - 1 : Shown) + QChar(0x2026);
        return text;
    }
    case Qt::EditRole:
        return field >= 0 ? m_query->text(index.row(), field) : QString();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[index.column()].layout);
    case FieldSizeRole:
        return fieldSize(index.column());
    default:
        return QVariant();
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_columns.size())
            return QVariant();
        if (role == Qt::DisplayRole)
            return m_columns[section].title;
        return QVariant();
    }
    if (role == RowStateRole) {
        if (!isActive() || section != m_query->recNo())
            return RowOther;
        switch (m_query->state()) {
        case Query::Edit:
            return RowEditing;
        case Query::Insert:
            return RowInserting;
        default:
            return RowCurrent;
        }
    }
    return QVariant();
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int field = fieldOf(index.column());
    // Key fields and unbound columns stay read-only, and a closed query makes every cell
    // read-only.
    if (isActive() && field >= 0 && !m_query->isKeyField(field))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !isCell(index))
        return false;
    return Guard::run([&] { setValue(index.row(), index.column(), value); });
}

void DataGridModel::setValue(int row, int column, const QVariant& value)
{
    if (!isActive())
        throw AppError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    const int field = fieldOf(column);
    // Writes to unbound columns or key fields are dropped without error.
    if (field < 0 || m_query->isKeyField(field))
        return;
    // Opening and closing an editor must neither make an untouched row look changed nor move the
    // current record back to a row already left.
    if (Query::asText(m_query->value(row, field)) == Query::asText(value))
        return;
    if (m_query->recNo() != row)
        m_query->setRecNo(row);
    m_query->setFieldValue(field, value);
}

void DataGridModel::beginBatch()
{
    // Only the outermost begin snapshots the count and clears the changed range; nested calls only
    // count.
    if (m_batch++ == 0) {
        m_published = queryRowCount();
        m_changedFirst = m_changedLast = -1;
    }
}

void DataGridModel::endBatch()
{
    // An end without a begin does nothing; inner ends of a nested batch only count down.
    if (m_batch == 0)
        return;
    if (m_batch > 1) {
        --m_batch;
        return;
    }
    // Still batching while announcing, so rowCount() gives the old count until the block is in.
    const int count = queryRowCount();
    // Example: with 10 rows published and 15 in the query, rows 10 to 14 go out as one insert, and
    // m_published becomes 15 before endInsertRows so the count the view reads matches.
    if (count > m_published) {
        beginInsertRows(QModelIndex(), m_published, count - 1);
        m_published = count;
        endInsertRows();
    }
    m_batch = 0;
    // The changed range is clamped to the rows that exist now, and skipped when nothing changed or
    // there is no column to name in an index.
    const int last = qMin(m_changedLast, count - 1);
    if (m_changedFirst >= 0 && m_changedFirst <= last && !m_columns.isEmpty()) {
        emit dataChanged(index(m_changedFirst, 0), index(last, int(m_columns.size()) - 1));
        emit headerDataChanged(Qt::Vertical, m_changedFirst, last);
    }
    m_changedFirst = m_changedLast = -1;
    // Current-row moves were silent during the batch, so the old and new indicators are repainted
    // here.
    const int current = m_query ? m_query->recNo() : -1;
    for (const int r : { m_lastCurrent, current })
        if (r >= 0 && r < count)
            emit headerDataChanged(Qt::Vertical, r, r);
    m_lastCurrent = current;
}

void DataGridModel::onAboutToReset()
{
    beginResetModel();
}

void DataGridModel::onResetDone()
{
    rebind();
    m_published = queryRowCount();
    m_changedFirst = m_changedLast = -1;
    m_lastCurrent = m_query ? m_query->recNo() : -1;
    endResetModel();
    emit columnsChanged();
}

void DataGridModel::onRowAboutToBeInserted(int row)
{
    // Rows appended while batching are announced together at the end.
    m_relayInsert = !inBatch() || row < m_published;
    if (m_relayInsert)
        beginInsertRows(QModelIndex(), row, row);
}

void DataGridModel::onRowInserted(int)
{
    // Follows the decision taken in onRowAboutToBeInserted, so each begin gets exactly one end.
    if (!m_relayInsert)
        return;
    if (inBatch())
        ++m_published;
    endInsertRows();
}

void DataGridModel::onRowAboutToBeRemoved(int row)
{
    m_relayRemove = !inBatch() || row < m_published;
    if (m_relayRemove)
        beginRemoveRows(QModelIndex(), row, row);
}

void DataGridModel::onRowRemoved(int row)
{
    if (!m_relayRemove)
        return;
    // Changed rows after the removed one shift up one place; a range starting at the removed row
    // keeps its start, now the row that followed.
    if (inBatch()) {
        --m_published;
        if (m_changedFirst > row)
            --m_changedFirst;
        if (m_changedLast >= row)
            --m_changedLast;
    }
    // The current-row mark moves with its row; when the current row itself is removed, the mark
    // moves to the row above, or to -1 for row 0.
    if (m_lastCurrent >= row)
        --m_lastCurrent;
    endRemoveRows();
}

void DataGridModel::onRowChanged(int row)
{
    if (inBatch()) {
        // Rows past those published are covered by the insert endBatch announces, so only known
        // rows widen the range.
        if (row < m_published) {
            m_changedFirst = m_changedFirst < 0 ? row : qMin(m_changedFirst, row);
            m_changedLast = qMax(m_changedLast, row);
        }
        return;
    }
    if (!m_columns.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}
