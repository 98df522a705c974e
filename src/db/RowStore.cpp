/*
 * Packs each result row into one malloc'd block and reads cells back from that block in place.
 * packInScratch builds a row in thread-local buffers: tags and payloads first, then the offset
 * table. copyOf gives the row a heap block of exactly its size. Packed decodes the header to find
 * any cell's tag and bytes without unpacking the rest. RowStore owns a vector of these blocks and
 * frees each one it replaces, removes or clears; contains searches a row's stored bytes directly,
 * turning only non-text cells back into variants.
 */
#include "db/RowStore.h"

#include "core/TextNeedle.h"
#include "db/Query.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Each tag is stored in four bits, so every tag value must stay below 16 to fit its nibble.
enum Tag : quint8
{
    Invalid, // QVariant()
    EngineNull, // a NULL read from the engine: a null variant of type QString
    Text,
    NullText, // a set, non-null variant holding a null QString: it binds as NULL, "" does not
    Integer,
    Double,
    Bytes,
    Other // anything else, through QDataStream
};

// The tags that carry bytes; the others are whole in their tag.
bool hasValue(quint8 tag)
{
    // Integer, Double, Bytes and Other are all at or above Integer. A zero integer still counts as
    // valued, with a value of zero bytes.
    return tag == Text || tag >= Integer;
}

// Layout: flags (bit 0: four-byte offsets, else two), cell count and valued-cell count in two bytes
// each; a bit a cell, set when it has a value; four bits of tag a cell; the end offset of each valued
// cell; the values' bytes.
constexpr int HeaderSize = 5;

// Little-endian: the low byte comes first, in both the header counts and the two-byte offsets.
quint16 read16(const uchar* p)
{
    return quint16(p[0] | p[1] << 8);
}

// Null integers, doubles and byte arrays go the streamed way as Other, so no fixed payload ever
// has to stand for a null. A QString variant holding a null string is kept apart from "" because
// the two bind differently.
Tag tagOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return Invalid;
    case QMetaType::QString:
        if (v.isNull())
            return EngineNull;
        return static_cast<const QString*>(v.constData())->isNull() ? NullText : Text;
    case QMetaType::LongLong:
        return v.isNull() ? Other : Integer;
    case QMetaType::Double:
        return v.isNull() ? Other : Double;
    case QMetaType::QByteArray:
        return v.isNull() || static_cast<const QByteArray*>(v.constData())->isNull() ? Other : Bytes;
    default:
        return Other;
    }
}

// Integers keep only the bytes that carry their value; the sign extends from the top byte kept.
void appendInteger(QByteArray& out, qint64 n)
{
    // Zero is stored as no bytes at all; integerFrom reads an empty value back as 0.
    if (n == 0)
        return;
    char bytes[8];
    int length = 0;
    // Low byte first, stopping once the bits left are only the sign the last byte already shows.
    // 200 (0xC8) has its top bit set, so 00 follows and it takes two bytes. -1 is the one byte FF,
    // 127 the one byte 7F, and no value takes more than eight.
    for (qint64 rest = n; length < 8;) {
        bytes[length++] = char(rest & 0xff);
        rest >>= 8;
        const bool signBit = bytes[length - 1] & 0x80;
        if ((rest == 0 && !signBit) || (rest == -1 && signBit))
            break;
    }
    out.append(bytes, length);
}

qint64 integerFrom(const char* p, int length)
{
    if (length == 0)
        return 0;
    // Starts from all ones when the top stored byte is negative, then shifts the bytes in from the
    // top: C8 00 gives 200 and FF gives -1. With eight bytes, the starting value is shifted out
    // entirely.
    quint64 u = (p[length - 1] & 0x80) ? ~quint64(0) : 0;
    for (int i = length - 1; i >= 0; --i)
        u = (u << 8) | quint8(p[i]);
    return qint64(u);
}

void appendPayload(QByteArray& out, Tag tag, const QVariant& v)
{
    switch (tag) {
    case Text: {
        // Straight into the buffer: no temporary block a cell. Amounts and codes are ASCII, a byte each.
        const QString& text = *static_cast<const QString*>(v.constData());
        const qsizetype at = out.size();
        const qsizetype n = text.size();
        out.resize(at + n);
        const char16_t* from = reinterpret_cast<const char16_t*>(text.constData());
        char* to = out.data() + at;
        qsizetype i = 0;
        // ASCII characters are copied a byte each, which is also their UTF-8 form.
        while (i < n && from[i] < 0x80) {
            to[i] = char(from[i]);
            ++i;
        }
        // From the first non-ASCII character on, the buffer grows to the encoder's worst case for
        // the rest, then is cut back to where the encoder stopped.
        if (i < n) {
            QStringEncoder utf8(QStringEncoder::Utf8);
            out.resize(at + i + utf8.requiredSpace(n - i));
            out.resize(utf8.appendToBuffer(out.data() + at + i, QStringView(text).mid(i)) - out.constData());
        }
        break;
    }
    case Integer:
        appendInteger(out, v.toLongLong());
        break;
    case Double: {
        const double d = v.toDouble();
        // The eight bytes are stored in the machine's own order, and Packed::value copies them
        // back the same way.
        out.append(reinterpret_cast<const char*>(&d), sizeof d);
        break;
    }
    case Bytes:
        out += *static_cast<const QByteArray*>(v.constData());
        break;
    case Other: {
        QByteArray streamed;
        QDataStream s(&streamed, QIODevice::WriteOnly);
        // The variant is stored in its own QDataStream form, type included, and Packed::value
        // streams it back.
        s << v;
        out += streamed;
        break;
    }
    // Invalid, EngineNull and NullText carry nothing beyond the tag.
    default:
        break;
    }
}

// Packs into a buffer kept for the next row, so that storing a row costs one exact allocation.
const QByteArray& packInScratch(const QVector<QVariant>& values)
{
    const int n = int(values.size());
    Q_ASSERT(n <= 0xffff);
    QVarLengthArray<quint8, 128> tags(n);
    QVarLengthArray<quint32, 128> ends;
    // Both scratch buffers keep their capacity between calls on a thread. The reference returned
    // stays good only until the next pack on the same thread.
    thread_local QByteArray data;
    data.resize(0);
    for (int i = 0; i < n; ++i) {
        tags[i] = tagOf(values[i]);
        if (!hasValue(tags[i]))
            continue;
        appendPayload(data, Tag(tags[i]), values[i]);
        // Each end is the offset just past its value in the data part, so a value's length is its
        // end minus the previous end.
        ends.append(quint32(data.size()));
    }
    const int valued = int(ends.size());
    // Offsets take two bytes unless the values together pass 65535 bytes; bit 0 of byte 0 tells
    // readers which width is used.
    const int width = data.size() <= 0xffff ? 2 : 4;
    const int bitBytes = (n + 7) / 8;
    const int tagBytes = (n + 1) / 2;
    // Example: the cells "AB", a NULL from the engine and the integer 5 give tags 2, 1, 4, data
    // "AB" 05 and ends 2 and 3. The table is 5 header bytes + 1 bit byte + 2 tag bytes + 2×2
    // offset bytes = 12, so the block is 15 bytes.
    const int tableSize = HeaderSize + bitBytes + tagBytes + valued * width;
    thread_local QByteArray out;
    out.resize(tableSize + data.size());
    uchar* p = reinterpret_cast<uchar*>(out.data());
    // Bits and nibbles are set by OR, so the table must start zeroed.
    std::memset(p, 0, size_t(tableSize));
    p[0] = width == 4 ? 1 : 0;
    p[1] = uchar(n & 0xff);
    p[2] = uchar(n >> 8);
    p[3] = uchar(valued & 0xff);
    p[4] = uchar(valued >> 8);
    uchar* bits = p + HeaderSize;
    uchar* tagNibbles = bits + bitBytes;
    uchar* endBytes = tagNibbles + tagBytes;
    for (int i = 0; i < n; ++i) {
        if (hasValue(tags[i]))
            bits[i >> 3] |= uchar(1u << (i & 7));
        // Even cells take the low nibble and odd cells the high one; in the example the tag bytes
        // are 0x12 and 0x04 and the bit byte is 0x05.
        tagNibbles[i >> 1] |= uchar(tags[i] << ((i & 1) * 4));
    }
    for (int s = 0; s < valued; ++s)
        for (int b = 0; b < width; ++b)
            endBytes[s * width + b] = uchar(ends[s] >> (8 * b));
    if (!data.isEmpty())
        std::memcpy(p + tableSize, data.constData(), size_t(data.size()));
    return out;
}

// A packed row read in place.
struct Packed
{
    const uchar* p;
    int cells;
    int valued;
    int width;
    const uchar* bits;
    const uchar* tags;
    const uchar* ends;
    const char* data;

    // Reads only the header; every pointer follows from the cell and valued counts by the same
    // sums packInScratch used.
    explicit Packed(const char* row)
        : p(reinterpret_cast<const uchar*>(row))
        , cells(read16(p + 1))
        , valued(read16(p + 3))
        , width(p[0] & 1 ? 4 : 2)
        , bits(p + HeaderSize)
        , tags(bits + (cells + 7) / 8)
        , ends(tags + (cells + 1) / 2)
        , data(reinterpret_cast<const char*>(ends + valued * width))
    {
    }

    quint8 tag(int column) const { return (tags[column >> 1] >> ((column & 1) * 4)) & 0xf; }

    quint32 end(int slot) const
    {
        const uchar* e = ends + slot * width;
        if (width == 2)
            return read16(e);
        return e[0] | quint32(e[1]) << 8 | quint32(e[2]) << 16 | quint32(e[3]) << 24;
    }

    // The valued cells before `column`.
    int slot(int column) const
    {
        // Counts the set bits in the whole bytes, then the low bits of the column's own byte. For
        // column 2 of the example only bit 0 is set before it, so its value sits in slot 1.
        int n = 0;
        const int whole = column >> 3;
        for (int i = 0; i < whole; ++i)
            n += qPopulationCount(bits[i]);
        if (column & 7)
            n += qPopulationCount(quint8(bits[whole] & ((1u << (column & 7)) - 1)));
        return n;
    }

    QByteArrayView bytes(int column) const
    {
        const int s = slot(column);
        // Slot 0 begins at the start of the data; every other slot begins where the one before it
        // ended.
        const quint32 begin = s == 0 ? 0 : end(s - 1);
        return QByteArrayView(data + begin, qsizetype(end(s) - begin));
    }

    // Every value's bytes, back to back.
    QByteArrayView allBytes() const { return QByteArrayView(data, valued == 0 ? 0 : qsizetype(end(valued - 1))); }

    // The table's size plus the last end offset gives the block's whole length, which packed()
    // copies.
    qsizetype size() const { return (data - reinterpret_cast<const char*>(p)) + allBytes().size(); }

    QVariant value(int column) const
    {
        Q_ASSERT(column >= 0 && column < cells);
        const quint8 t = tag(column);
        switch (Tag(t)) {
        // Cells without bytes are answered from the tag alone, with no slot counting.
        case Invalid:
            return QVariant();
        case EngineNull:
            // A null variant typed QString, as the engine gives NULL, so both the type and the
            // null state survive the round trip.
            return QVariant(QMetaType::fromType<QString>());
        case NullText:
            return QVariant(QString());
        default:
            break;
        }
        const QByteArrayView b = bytes(column);
        switch (Tag(t)) {
        case Text:
            return QVariant(QString::fromUtf8(b));
        case Integer:
            return QVariant(qlonglong(integerFrom(b.data(), int(b.size()))));
        case Double: {
            double d;
            std::memcpy(&d, b.data(), sizeof d);
            return QVariant(d);
        }
        case Bytes:
            return QVariant(b.toByteArray());
        default:
            break;
        }
        QVariant v;
        // fromRawData lets the stream read the stored bytes without copying them.
        QDataStream s(QByteArray::fromRawData(b.data(), b.size()));
        s >> v;
        return v;
    }
};

} // namespace

RowStore::~RowStore()
{
    clear();
}

// The source's vector is emptied so that its destructor frees none of the moved blocks.
RowStore::RowStore(RowStore&& other) noexcept
    : m_rows(std::move(other.m_rows))
{
    other.m_rows.clear();
}

RowStore& RowStore::operator=(RowStore&& other) noexcept
{
    if (this != &other) {
        // This store frees its own blocks before taking the other's.
        clear();
        m_rows = std::move(other.m_rows);
        other.m_rows.clear();
    }
    return *this;
}

void RowStore::clear()
{
    for (char* row : m_rows)
        std::free(row);
    m_rows.clear();
}

char* RowStore::copyOf(const QByteArray& packed)
{
    // The block is exactly the packed size, which packed() later measures again; a failed malloc
    // throws bad_alloc instead of storing null.
    char* row = static_cast<char*>(std::malloc(size_t(packed.size())));
    if (!row)
        throw std::bad_alloc();
    std::memcpy(row, packed.constData(), size_t(packed.size()));
    return row;
}

void RowStore::append(const QVector<QVariant>& row)
{
    char* packed = copyOf(packInScratch(row));
    try {
        // If the vector cannot grow, the new block is freed so it does not leak.
        m_rows.push_back(packed);
    } catch (...) {
        std::free(packed);
        throw;
    }
}

void RowStore::appendEmpty(int cells)
{
    // The cached empty row is repacked only when the cell count differs from the last call. Every
    // cell in it is Invalid, so the block holds no values.
    if (m_empty.isEmpty() || Packed(m_empty.constData()).cells != cells)
        m_empty = pack(QVector<QVariant>(cells));
    char* packed = copyOf(m_empty);
    try {
        m_rows.push_back(packed);
    } catch (...) {
        std::free(packed);
        throw;
    }
}

void RowStore::remove(int row)
{
    // There is no bounds check: row must lie between 0 and size()-1.
    std::free(m_rows[row]);
    m_rows.erase(m_rows.begin() + row);
}

void RowStore::setRow(int row, const QVector<QVariant>& values)
{
    // The new block is made before the old one is freed, so a failed allocation leaves the row as
    // it was.
    char* packed = copyOf(packInScratch(values));
    std::free(m_rows[row]);
    m_rows[row] = packed;
}

QByteArray RowStore::packed(int row) const
{
    return QByteArray(m_rows[row], Packed(m_rows[row]).size());
}

void RowStore::setPacked(int row, const QByteArray& packed)
{
    // The copy is made first, so a failed allocation leaves the stored row in place.
    char* copy = copyOf(packed);
    std::free(m_rows[row]);
    m_rows[row] = copy;
}

void RowStore::insertPacked(int row, const QByteArray& packed)
{
    char* copy = copyOf(packed);
    try {
        m_rows.insert(m_rows.begin() + row, copy);
    } catch (...) {
        std::free(copy);
        throw;
    }
}

QVariant RowStore::value(int row, int column) const
{
    return Packed(m_rows[row]).value(column);
}

QVector<QVariant> RowStore::row(int row) const
{
    const Packed packed(m_rows[row]);
    QVector<QVariant> values(packed.cells);
    for (int i = 0; i < packed.cells; ++i)
        values[i] = packed.value(i);
    return values;
}

bool RowStore::contains(int row, const QVector<int>& columns, const TextNeedle& needle) const
{
    const Packed packed(m_rows[row]);
    // When every cell asked about holds text, its bytes are in the row's: one look rules the row out.
    bool allText = true;
    for (int c : columns) {
        const quint8 t = packed.tag(c);
        allText = allText && (t == Text || !hasValue(t));
    }
    if (allText && !needle.mayBeInUtf8(packed.allBytes()))
        return false;
    for (int c : columns) {
        switch (packed.tag(c)) {
        case Text:
            if (needle.inUtf8(packed.bytes(c)))
                return true;
            break;
        case Integer: {
            const QByteArrayView b = packed.bytes(c);
            // The integer is turned back into decimal text before the search, because its stored
            // bytes are binary.
            if (needle.inUtf8(QByteArray::number(qlonglong(integerFrom(b.data(), int(b.size()))))))
                return true;
            break;
        }
        case Double:
        case Bytes:
        case Other:
            // These cells are turned back into variants and matched as the text Query::asText
            // gives them.
            if (needle.in(Query::asText(packed.value(c))))
                return true;
            break;
        // Cells that hold no value never match.
        default: // no text
            break;
        }
    }
    return false;
}

QByteArray RowStore::pack(const QVector<QVariant>& values)
{
    const QByteArray& packed = packInScratch(values);
    // The row is copied out of the scratch buffer, which the next pack on this thread overwrites.
    return QByteArray(packed.constData(), packed.size());
}

int RowStore::cellCount(const QByteArray& packed)
{
    return Packed(packed.constData()).cells;
}

QVariant RowStore::cell(const QByteArray& packed, int column)
{
    return Packed(packed.constData()).value(column);
}
