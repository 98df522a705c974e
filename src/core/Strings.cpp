/*
 * Helpers for trimming text by code point rather than by Unicode white space, and for SQL string
 * literals: O'Brien becomes 'O''Brien'.
 */
#include "core/Strings.h"

namespace Strings {

QString trim(const QString& text)
{
    int from = 0;
    int to = int(text.size());
    while (from < to && text[from].unicode() <= 32)
        ++from;
    while (to > from && text[to - 1].unicode() <= 32)
        --to;
    return text.mid(from, to - from);
}

QString quoted(const QString& text)
{
    QString inner = text;
    inner.replace('\'', QStringLiteral("''"));
    return '\'' + inner + '\'';
}

} // namespace Strings
