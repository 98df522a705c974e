#include "core/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Gbk {

QByteArray encode(const QString& text)
{
    // Not cached: an encoder keeps state between calls.
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

bool canEncode(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return decode(encode(text)) == text;
    return true;
}

int byteLength(const QString& text)
{
    // ASCII is the common case in a salary sheet: count it without the codec.
    int n = 0;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return int(encode(text).size());
        ++n;
    }
    return n;
}

QString truncate(const QString& text, int maxBytes)
{
    if (byteLength(text) <= maxBytes)
        return text;
    int bytes = 0;
    int i = 0;
    while (i < text.size()) {
        const int step = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const int width = int(encode(text.mid(i, step)).size());
        if (bytes + width > maxBytes)
            break;
        bytes += width;
        i += step;
    }
    return text.left(i);
}

} // namespace Gbk
