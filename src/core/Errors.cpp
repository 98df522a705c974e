/*
 * Turns text into integers by one shared rule and raises ConvertError with the clerk's texts when
 * it fails; parseInteger narrows the 64-bit result to int and fails again when it falls outside
 * int's range.
 */
#include "core/Errors.h"

namespace {
bool parsePlainInteger(const QString& text, qint64& out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int pos = 0;
    bool negative = false;
    if (t[0] == '+' || t[0] == '-') {
        negative = t[0] == '-';
        pos = 1;
    }
    // A sign with no digits after it, such as "-", is refused.
    if (pos >= t.size())
        return false;
    qint64 value = 0;
    for (; pos < t.size(); ++pos) {
        const QChar c = t[pos];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c.unicode() - '0');
        // Reading stops once the magnitude passes 2^40, so the product never overflows;
        // "9999999999999" (about 10^13) is refused, not wrapped.
        if (value > (qint64(1) << 40))
            return false;
    }
    out = negative ? -value : value;
    return true;
}
} // namespace

qint64 parseInteger64(const QString& text)
{
    qint64 v = 0;
    if (!parsePlainInteger(text, v))
        throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

int parseInteger(const QString& text)
{
    const qint64 v = parseInteger64(text);
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return int(v);
}

void throwListIndexError(int index)
{
    throw ConvertError(QStringLiteral("List index out of bounds (%1)").arg(index));
}
