#pragma once

#include "db/Query.h"
#include "widgets/GridColumn.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

// Table model over a query: rows and current record stay the query's; columns bind to fields by name,
// or, with none defined, show every field under its name.
class DataGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role
    {
        FieldSizeRole = Qt::UserRole + 1, // width in GBK bytes of a text field, 0 when unlimited
        RowStateRole, // vertical header: RowState of a row
    };
    enum RowState
    {
        RowOther,
        RowCurrent,
        RowEditing,
        RowInserting
    };

    explicit DataGridModel(QObject* parent = nullptr);

    void setQuery(Query* query);
    Query* query() const { return m_query; }
    bool isActive() const;

    const QVector<GridColumn>& columns() const { return m_columns; }
    const GridColumn& column(int index) const;
    bool hasDefinedColumns() const { return m_defined; }
    // Empty: the default layout, one column per field.
    void setColumns(const QVector<GridColumn>& columns);
    void addColumn(const GridColumn& column);
    void setColumn(int index, const GridColumn& column);
    // Follows the header when the user drags a column; no signal.
    void setColumnWidth(int index, int width);
    int fieldOf(int column) const { return column >= 0 && column < m_binding.size() ? m_binding[column] : -1; }
    // Width in GBK bytes of the text field a column shows; 0 when unlimited or not text.
    int fieldSize(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The editor's way in: a failure is reported once and the row stays as it was being edited.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Makes `row` the query's current record (writing the one left) and sets the cell. Throws.
    void setValue(int row, int column, const QVariant& value);

    // Between these, row changes collect: rows appended are announced in one block and changed
    // rows in one dataChanged at the end, so a long paste costs the view nothing per row.
    void beginBatch();
    void endBatch();
    bool inBatch() const { return m_batch > 0; }

signals:
    void columnsChanged();

private:
    bool isCell(const QModelIndex& index) const;
    void rebind();
    void onAboutToReset();
    void onResetDone();
    void onRowAboutToBeInserted(int row);
    void onRowInserted(int row);
    void onRowAboutToBeRemoved(int row);
    void onRowRemoved(int row);
    void onRowChanged(int row);
    int queryRowCount() const;

    QPointer<Query> m_query;
    QVector<GridColumn> m_columns;
    QVector<int> m_binding; // column -> field, -1 when the query lacks it
    bool m_defined = false;
    GridColumn m_lookTemplate; // look of default columns made afresh

    int m_lastCurrent = -1;

    int m_batch = 0;
    int m_published = 0; // rows the view knows of while batching
    int m_changedFirst = -1;
    int m_changedLast = -1;
    bool m_relayInsert = false;
    bool m_relayRemove = false;
};
