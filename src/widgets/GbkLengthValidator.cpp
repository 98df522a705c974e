/*
 * Trims text that would exceed a byte limit, cutting the end of the text just before the cursor,
 * and always reports Acceptable.
 */
#include "widgets/GbkLengthValidator.h"

#include "core/Gbk.h"

GbkLengthValidator::GbkLengthValidator(int maxBytes, QObject* parent)
    : QValidator(parent)
    , m_maxBytes(maxBytes)
{
}

QValidator::State GbkLengthValidator::validate(QString& input, int& pos) const
{
    if (Gbk::byteLength(input) <= m_maxBytes)
        return Acceptable;
    // The characters just entered stand before the cursor: drop them from the end of that run.
    const QString before = input.left(pos);
    const QString after = input.mid(pos);
    // Example: limit 10, text after the cursor 4 bytes: the part before the cursor is cut to 6
    // bytes; if the text after the cursor is already over the limit, the whole text is cut
    // instead.
    const int room = m_maxBytes - Gbk::byteLength(after);
    if (room < 0) {
        input = Gbk::truncate(input, m_maxBytes);
        pos = qMin(pos, int(input.size()));
        return Acceptable;
    }
    const QString kept = Gbk::truncate(before, room);
    input = kept + after;
    pos = int(kept.size());
    return Acceptable;
}

void GbkLengthValidator::fixup(QString& input) const
{
    input = Gbk::truncate(input, m_maxBytes);
}
