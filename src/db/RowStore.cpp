#include "db/RowStore.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <cstring>

namespace {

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

// Header: offset width (2 or 4 bytes), then the cell count in two bytes.
constexpr int HeaderSize = 3;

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
    if (n == 0)
        return;
    char bytes[8];
    int length = 0;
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
    quint64 u = (p[length - 1] & 0x80) ? ~quint64(0) : 0;
    for (int i = length - 1; i >= 0; --i)
        u = (u << 8) | quint8(p[i]);
    return qint64(u);
}

void appendPayload(QByteArray& out, Tag tag, const QVariant& v)
{
    switch (tag) {
    case Text: {
        // Straight into the buffer: no temporary block a cell.
        const QString& text = *static_cast<const QString*>(v.constData());
        QStringEncoder utf8(QStringEncoder::Utf8);
        const qsizetype at = out.size();
        out.resize(at + utf8.requiredSpace(text.size()));
        out.resize(utf8.appendToBuffer(out.data() + at, text) - out.constData());
        break;
    }
    case Integer:
        appendInteger(out, v.toLongLong());
        break;
    case Double: {
        const double d = v.toDouble();
        out.append(reinterpret_cast<const char*>(&d), sizeof d);
        break;
    }
    case Bytes:
        out += *static_cast<const QByteArray*>(v.constData());
        break;
    case Other: {
        QByteArray streamed;
        QDataStream s(&streamed, QIODevice::WriteOnly);
        s << v;
        out += streamed;
        break;
    }
    default:
        break;
    }
}

int offsetWidth(const QByteArray& packed)
{
    return quint8(packed[0]);
}

quint32 readOffset(const char* p, int width)
{
    if (width == 2)
        return quint8(p[0]) | quint32(quint8(p[1])) << 8;
    return quint8(p[0]) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 | quint32(quint8(p[3])) << 24;
}

void writeOffset(char* p, int width, quint32 v)
{
    for (int i = 0; i < width; ++i)
        p[i] = char(v >> (8 * i));
}

} // namespace

QByteArray RowStore::pack(const QVector<QVariant>& values)
{
    const int n = int(values.size());
    Q_ASSERT(n <= 0xffff);
    QVarLengthArray<Tag, 128> tags(n);
    QVarLengthArray<quint32, 128> ends(n);
    // One scratch buffer gathers the cells, so a row costs one exact allocation.
    thread_local QByteArray data;
    data.resize(0);
    for (int i = 0; i < n; ++i) {
        tags[i] = tagOf(values[i]);
        appendPayload(data, tags[i], values[i]);
        ends[i] = quint32(data.size());
    }
    const int width = data.size() <= 0xffff ? 2 : 4;
    const int tableSize = HeaderSize + n * (1 + width);
    QByteArray out(tableSize + data.size(), Qt::Uninitialized);
    char* p = out.data();
    p[0] = char(width);
    p[1] = char(n & 0xff);
    p[2] = char(n >> 8);
    for (int i = 0; i < n; ++i) {
        p[HeaderSize + i] = char(tags[i]);
        writeOffset(p + HeaderSize + n + i * width, width, ends[i]);
    }
    if (!data.isEmpty())
        std::memcpy(p + tableSize, data.constData(), data.size());
    return out;
}

int RowStore::cellCount(const QByteArray& packed)
{
    return quint8(packed[1]) | quint8(packed[2]) << 8;
}

QVariant RowStore::cell(const QByteArray& packed, int column)
{
    const int n = cellCount(packed);
    Q_ASSERT(column >= 0 && column < n);
    const int width = offsetWidth(packed);
    const char* p = packed.constData();
    const char* ends = p + HeaderSize + n;
    const quint32 begin = column == 0 ? 0 : readOffset(ends + (column - 1) * width, width);
    const int length = int(readOffset(ends + column * width, width) - begin);
    const char* data = p + HeaderSize + n * (1 + width) + begin;
    switch (Tag(p[HeaderSize + column])) {
    case Invalid:
        return QVariant();
    case EngineNull:
        return QVariant(QMetaType::fromType<QString>());
    case Text:
        return QVariant(QString::fromUtf8(data, length));
    case NullText:
        return QVariant(QString());
    case Integer:
        return QVariant(qlonglong(integerFrom(data, length)));
    case Double: {
        double d;
        std::memcpy(&d, data, sizeof d);
        return QVariant(d);
    }
    case Bytes:
        return QVariant(QByteArray(data, length));
    case Other:
        break;
    }
    QVariant v;
    QDataStream s(QByteArray::fromRawData(data, length));
    s >> v;
    return v;
}

QVector<QVariant> RowStore::row(int row) const
{
    const QByteArray& packed = m_rows[row];
    const int n = cellCount(packed);
    QVector<QVariant> values(n);
    for (int i = 0; i < n; ++i)
        values[i] = cell(packed, i);
    return values;
}
