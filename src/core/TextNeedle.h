#pragma once

#include <QByteArray>
#include <QString>

// A text looked for in many others, prepared once. It gives the answers of QString::contains, and where it
// can, it finds them in UTF-8 bytes as they are stored, without decoding them: always when the search
// heeds case or the text has no case at all (names in Chinese, amounts), and in pure ASCII otherwise.
class TextNeedle
{
public:
    TextNeedle(const QString& text, Qt::CaseSensitivity cs);

    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    bool in(QStringView haystack) const { return !isEmpty() && haystack.contains(m_text, m_cs); }
    bool inUtf8(QByteArrayView utf8) const;
    // False when no text stored in these bytes can hold the needle, wherever the texts start and end in
    // them: a look at a whole row before its cells. True tells nothing.
    bool mayBeInUtf8(QByteArrayView bytes) const;

private:
    QString m_text;
    Qt::CaseSensitivity m_cs;
    QByteArray m_utf8;
    bool m_bytesDecide = false; // a byte search answers for any haystack
    QByteArray m_asciiFolded; // the folded needle when it is ASCII: what an ASCII haystack must hold
};
