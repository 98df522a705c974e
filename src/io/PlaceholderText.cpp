/*
 * Splits a template once into literal pieces and placeholder names. names() and unknown() inspect
 * the names, and expand() rebuilds the text from a caller's values. Literal text next to escaped
 * or unclosed braces is gathered into one piece.
 */
#include "io/PlaceholderText.h"

PlaceholderText::PlaceholderText(const QString& text)
{
    QString literal;
    int i = 0;
    while (i < text.size()) {
        const int open = text.indexOf(QLatin1Char('{'), i);
        const int close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open + 1);
        // "{a{b}" names b: the first brace is a literal one.
        const int reopen = open < 0 ? -1 : text.indexOf(QLatin1Char('{'), open + 1);
        // No brace, or no closing brace: the rest is literal, so "工资{年" stays as written.
        if (open < 0 || close < 0) {
            literal += text.mid(i);
            break;
        }
        // For "{a{b}" open is 0, reopen 2 and close 4: "{a" joins the literal and scanning resumes
        // at 2, where "{b}" becomes the name b.
        if (reopen >= 0 && reopen < close) {
            literal += text.mid(i, reopen - i);
            i = reopen;
            continue;
        }
        literal += text.mid(i, open - i);
        const QString name = text.mid(open + 1, close - open - 1).trimmed();
        // "{}" and "{ }" are kept literally.
        if (name.isEmpty()) {
            literal += text.mid(open, close - open + 1);
        } else {
            // Literal text is flushed only before a name, so neighbouring literal stretches merge.
            if (!literal.isEmpty())
                m_pieces.append({ literal, false });
            literal.clear();
            m_pieces.append({ name, true });
        }
        i = close + 1;
    }
    if (!literal.isEmpty())
        m_pieces.append({ literal, false });
}

QStringList PlaceholderText::names() const
{
    QStringList names;
    for (const Piece& p : m_pieces)
        if (p.placeholder && !names.contains(p.text))
            names << p.text;
    return names;
}

QStringList PlaceholderText::unknown(const QStringList& known) const
{
    QStringList missing;
    for (const QString& name : names())
        if (!known.contains(name))
            missing << name;
    return missing;
}

QString PlaceholderText::expand(const std::function<QString(const QString&)>& value) const
{
    QString out;
    for (const Piece& p : m_pieces)
        out += p.placeholder ? value(p.text) : p.text;
    return out;
}
