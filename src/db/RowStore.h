#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVector>
#include <vector>

class TextNeedle;

// The rows of an opened result, each packed into one block: a header, which cells hold a value, a type
// tag a cell, the end offset of each value, then the values' bytes (text as UTF-8, integers in as few
// bytes as they need). NULL cells take half a byte. Values come back with the type, null state and
// content they went in with; a few hundred bytes a row instead of a variant a cell.
class RowStore
{
public:
    RowStore() = default;
    ~RowStore();
    RowStore(RowStore&& other) noexcept;
    RowStore& operator=(RowStore&& other) noexcept;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    void clear();
    void reserve(int rows) { m_rows.reserve(rows); }

    void append(const QVector<QVariant>& row);
    // A row of `cells` cells holding nothing (QVariant()).
    void appendEmpty(int cells);
    void remove(int row);
    void setRow(int row, const QVector<QVariant>& values);
    QVector<QVariant> row(int row) const;
    QVariant value(int row, int column) const;

    // A row as one block, to put back later.
    QByteArray packed(int row) const;
    void setPacked(int row, const QByteArray& packed);
    void insertPacked(int row, const QByteArray& packed);

    // True when the text of one of `columns` in `row`, as Query::asText gives it, holds the needle. Texts
    // are looked at in their stored bytes; a row that cannot hold the needle is passed over whole.
    bool contains(int row, const QVector<int>& columns, const TextNeedle& needle) const;

    static QByteArray pack(const QVector<QVariant>& values);
    static int cellCount(const QByteArray& packed);
    static QVariant cell(const QByteArray& packed, int column);

private:
    static char* copyOf(const QByteArray& packed);

    std::vector<char*> m_rows; // each from malloc, exactly its packed size
    QByteArray m_empty; // the last empty row packed, for the next
};
