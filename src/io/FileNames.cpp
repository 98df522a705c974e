/*
 * Makes text usable as a file name and keeps names unique within one batch. safe replaces control
 * and reserved characters and splits off a short suffix. It then trims spaces and dots, cuts the
 * stem to a UTF-8 byte budget and avoids Windows device names. UniqueFileNames::take numbers
 * repeated names, comparing them without regard to case.
 */
#include "io/FileNames.h"

#include <QRegularExpression>

namespace {
// Room for " (99999)" and the temporary suffix a file is written under before it takes its name.
constexpr int MaxStemBytes = 200;

QString cutToBytes(const QString& text, int bytes)
{
    QString out;
    int used = 0;
    for (int i = 0; i < text.size();) {
        // A surrogate pair is measured and kept or cut as one character, so no half pair is left.
        // With 4 bytes, "ab中" keeps "ab", since 中 takes 3.
        const int width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, width);
        used += ch.toUtf8().size();
        if (used > bytes)
            break;
        out += ch;
        i += width;
    }
    return out;
}

QString trimEnds(QString s)
{
    const auto loose = [](QChar c) { return c.isSpace() || c == QLatin1Char('.'); };
    while (!s.isEmpty() && loose(s.front()))
        s.remove(0, 1);
    while (!s.isEmpty() && loose(s.back()))
        s.chop(1);
    return s;
}

void splitSuffix(const QString& name, QString& stem, QString& suffix)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot among the last six characters starts the suffix, so "slip.xlsx" splits but "v1.2
    // report" keeps no suffix.
    if (dot >= 0 && name.size() - dot <= 6) {
        stem = name.left(dot);
        suffix = name.mid(dot);
    } else {
        stem = name;
        suffix.clear();
    }
}
} // namespace

namespace FileNames {

QString safe(const QString& name, const QString& fallback)
{
    static const QString unsafe = QStringLiteral("\\/:*?\"<>|");
    QString cleaned;
    cleaned.reserve(name.size());
    for (QChar c : name)
        cleaned += (c.unicode() < 0x20 || c.unicode() == 0x7F || unsafe.contains(c)) ? QLatin1Char('_') : c;
    QString stem, suffix;
    splitSuffix(cleaned, stem, suffix);
    // The stem is trimmed before the cut so the budget is not spent on spaces, and again after it
    // because the cut can leave a trailing space or dot.
    stem = trimEnds(cutToBytes(trimEnds(stem), MaxStemBytes));
    if (stem.isEmpty())
        stem = fallback;
    // Windows keeps these names for devices, whatever the suffix.
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[1-9]|lpt[1-9])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (device.match(stem).hasMatch())
        stem += QLatin1Char('_');
    return stem + suffix;
}

} // namespace FileNames

QString UniqueFileNames::take(const QString& name)
{
    QString stem, suffix;
    splitSuffix(name, stem, suffix);
    QString candidate = name;
    // Counts from 2: once "A.pdf" is taken, "a.pdf" becomes "a (2).pdf".
    for (int n = 2; m_taken.contains(candidate.toCaseFolded()); ++n)
        candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
    m_taken.insert(candidate.toCaseFolded());
    return candidate;
}
