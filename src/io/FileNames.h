#pragma once

#include <QSet>
#include <QString>

namespace FileNames {
// A name any file system takes, Windows' included: \ / : * ? " < > | and control characters become "_",
// blanks and dots at either end go, and the stem is cut to leave room under the 255-byte limit. An empty
// stem becomes `fallback`, and a device name of Windows ("CON") gains a "_". The suffix (".pdf") is kept.
QString safe(const QString& name, const QString& fallback);
} // namespace FileNames

// Hands out each name once, without regard to case (the files may be copied to Windows): a second
// "张三.pdf" becomes "张三 (2).pdf".
class UniqueFileNames
{
public:
    QString take(const QString& name);

private:
    QSet<QString> m_taken; // case-folded
};
