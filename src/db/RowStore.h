#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVector>

// The rows of an opened result, each packed into one byte block: a header, a type tag and end offset a
// cell, then the cells' bytes (text as UTF-8, integers in as few bytes as they need). Values come back
// with the type, null state and content they went in with; a few hundred bytes a row instead of a
// variant a cell.
class RowStore
{
public:
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    void clear() { m_rows.clear(); }
    void reserve(int rows) { m_rows.reserve(rows); }

    void append(const QVector<QVariant>& row) { m_rows.append(pack(row)); }
    void remove(int row) { m_rows.remove(row); }
    void setRow(int row, const QVector<QVariant>& values) { m_rows[row] = pack(values); }
    QVector<QVariant> row(int row) const;
    QVariant value(int row, int column) const { return cell(m_rows[row], column); }
    // A row as one block, to put back later.
    QByteArray packed(int row) const { return m_rows[row]; }
    void setPacked(int row, const QByteArray& packed) { m_rows[row] = packed; }
    void insertPacked(int row, const QByteArray& packed) { m_rows.insert(row, packed); }

    static QByteArray pack(const QVector<QVariant>& values);
    static int cellCount(const QByteArray& packed);
    static QVariant cell(const QByteArray& packed, int column);

private:
    QVector<QByteArray> m_rows;
};
