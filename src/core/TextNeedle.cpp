#include "core/TextNeedle.h"

#include <QSet>
#include <algorithm>
#include <cstring>

namespace {

// Characters other characters fold onto ("k" for the Kelvin sign, "ß" for "ẞ"). Case folding is done
// within the first two planes; further planes hold no cased script.
const QSet<char32_t>& foldTargets()
{
    static const QSet<char32_t> targets = [] {
        QSet<char32_t> set;
        for (char32_t c = 0; c < 0x20000; ++c) {
            const char32_t folded = QChar::toCaseFolded(c);
            if (folded != c)
                set.insert(folded);
        }
        return set;
    }();
    return targets;
}

// Under case folding the text matches only itself: no character of it folds, and none is another's fold.
bool caseless(const QString& text)
{
    for (const char32_t c : text.toUcs4())
        if (QChar::toCaseFolded(c) != c || foldTargets().contains(c))
            return false;
    return true;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// glibc's memmem is vectorised; Qt's search hashes byte by byte.
bool holds(QByteArrayView haystack, const QByteArray& needle)
{
#if defined(__GLIBC__)
    return memmem(haystack.data(), size_t(haystack.size()), needle.constData(), size_t(needle.size())) != nullptr;
#else
    return haystack.indexOf(needle) >= 0;
#endif
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

} // namespace

TextNeedle::TextNeedle(const QString& text, Qt::CaseSensitivity cs)
    : m_text(text)
    , m_cs(cs)
    , m_utf8(text.toUtf8())
{
    m_bytesDecide = cs == Qt::CaseSensitive || caseless(text);
    if (!m_bytesDecide) {
        // Character by character, as QString compares without regard to case.
        QByteArray folded;
        for (const char32_t c : text.toUcs4()) {
            const char32_t f = QChar::toCaseFolded(c);
            if (f >= 0x80)
                return;
            folded += char(f);
        }
        m_asciiFolded = folded;
    }
}

bool TextNeedle::inUtf8(QByteArrayView utf8) const
{
    if (isEmpty() || utf8.size() < (m_bytesDecide ? m_utf8.size() : 1))
        return false;
    if (m_bytesDecide)
        return holds(utf8, m_utf8);
    if (!isAscii(utf8))
        return in(QString::fromUtf8(utf8));
    // ASCII folds to ASCII: only an ASCII needle can be in it.
    const qsizetype n = m_asciiFolded.size();
    if (n == 0 || n > utf8.size())
        return false;
    for (qsizetype i = 0; i + n <= utf8.size(); ++i) {
        qsizetype j = 0;
        while (j < n && lowerAscii(utf8[i + j]) == m_asciiFolded[j])
            ++j;
        if (j == n)
            return true;
    }
    return false;
}

bool TextNeedle::mayBeInUtf8(QByteArrayView bytes) const
{
    return !m_bytesDecide || holds(bytes, m_utf8);
}
