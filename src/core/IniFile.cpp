/*
 * Keeps a settings file as a list of decoded lines. The constructor reads it once, if it is a
 * regular file within MaxSize, or records in m_problem why it did not. readString scans those
 * lines, and writeStrings edits them through set and writes the whole list back through AtomicFile
 * as GBK with CRLF endings. Every write is refused while m_problem is set, and if the file cannot
 * be written the lines in memory go back to what they were.
 */
#include "core/IniFile.h"

#include "core/AtomicFile.h"
#include "core/Errors.h"
#include "core/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

const QString Crlf = QStringLiteral("\r\n");

// Decoding comes before turning CRLF into LF, so lone LFs break lines too; the empty piece after a
// final break is dropped, so "a\r\nb\r\n" gives two lines, not three.
QStringList splitLines(const QByteArray& bytes)
{
    QString text = Gbk::decode(bytes);
    text.replace(Crlf, QStringLiteral("\n"));
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The section name of a "[name]" line, or a null string for any other line.
QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith('['))
        return QString();
    const int close = t.indexOf(']');
    // A "[name" line with no closing bracket still counts as a section, named by everything after
    // the bracket.
    return close < 0 ? t.mid(1).trimmed() : t.mid(1, close - 1).trimmed();
}

bool isKeyLine(const QString& line, const QString& key)
{
    // eq > 0 rules out a line that starts with "=", which has no key.
    const int eq = line.indexOf('=');
    return eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString& s)
{
    return s.contains('\r') || s.contains('\n');
}

} // namespace

IniFile::IniFile(const QString& path)
    : m_path(path)
{
    const QFileInfo info(path);
    // A missing file is no problem: it reads as empty with m_problem left empty; a dangling link
    // does not exist yet is a link, so it falls through to the check below.
    if (!info.exists() && !info.isSymLink())
        return;
    const QString shown = QDir::toNativeSeparators(path);
    if (info.isSymLink() || !info.isFile()) {
        m_problem
            = QStringLiteral("设置文件“%1”不是普通文件（可能是链接、文件夹或设备），不会读取或改写它。").arg(shown);
        return;
    }
    if (info.size() > MaxSize) {
        m_problem = QStringLiteral("设置文件“%1”过大（超过 64 KB），不会读取或改写它。").arg(shown);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_problem = QStringLiteral("无法读取设置文件“%1”：%2").arg(shown, file.errorString());
        return;
    }
    // Read no further than the limit, even if the file grew after it was looked at.
    m_lines = splitLines(file.read(MaxSize + 1));
}

bool IniFile::exists() const
{
    return QFileInfo(m_path).isFile();
}

QString IniFile::loginSettingsPath()
{
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\LoginInfo.ini");
#else
    return QDir::homePath() + QStringLiteral("/LoginInfo.ini");
#endif
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    bool inSection = false;
    for (const QString& line : m_lines) {
        const QString name = sectionName(line);
        if (!name.isNull()) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        // Blanks around the value go, as the private-profile reader drops them; quotes stay, so a
        // remembered user id comes back as it was typed.
        if (inSection && isKeyLine(line, key))
            return line.mid(line.indexOf('=') + 1).trimmed();
    }
    return defaultValue;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    writeStrings(section, { { key, value } });
}

void IniFile::writeStrings(const QString& section, const QVector<QPair<QString, QString>>& entries)
{
    const auto fail = [this](const QString& why) {
        throw AppError(QStringLiteral("无法写入设置文件“%1”：%2").arg(QDir::toNativeSeparators(m_path), why));
    };
    // Never replace a file we could not read: its other entries would be lost.
    if (!m_problem.isEmpty())
        fail(m_problem);
    for (const auto& [key, value] : entries) {
        // A line break would split the entry and corrupt the file.
        if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) || key.contains('='))
            fail(QStringLiteral("内容含有换行符或等号"));
    }
    // Kept so that a failed write leaves m_lines as the file still holds them.
    const QStringList before = m_lines;
    for (const auto& [key, value] : entries)
        set(section, key, value);
    try {
        AtomicFile out(m_path);
        out.setPermissions(m_permissions);
        out.open();
        out.write(Gbk::encode(m_lines.join(Crlf) + Crlf));
        out.commit();
    } catch (const AppError& e) {
        m_lines = before;
        // Only what follows the first full-width colon of the caught text is kept as the reason,
        // and fail puts this file's own message in front of it.
        fail(e.text().section(QStringLiteral("："), 1));
    }
}

void IniFile::set(const QString& section, const QString& key, const QString& value)
{
    QStringList& lines = m_lines;
    const QString entry = key + '=' + value;
    int sectionLine = -1;
    int lastEntry = -1; // last non-blank line of the section
    int keyLine = -1;
    // The scan stops at the header after the matching section or at the first line with the key,
    // so a key is only ever found inside its own section.
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines[i]);
        if (!name.isNull()) {
            if (sectionLine >= 0)
                break;
            if (name.compare(section, Qt::CaseInsensitive) == 0)
                sectionLine = lastEntry = i;
            continue;
        }
        if (sectionLine < 0)
            continue;
        if (!lines[i].trimmed().isEmpty())
            lastEntry = i;
        if (isKeyLine(lines[i], key)) {
            keyLine = i;
            break;
        }
    }
    if (keyLine >= 0) {
        lines[keyLine] = entry;
    } else if (sectionLine >= 0) {
        // Inserting after the last non-blank line keeps trailing blank lines after the new entry;
        // with header and entries at 0..2 and a blank at 3, the entry goes in at 3 and the blank
        // moves to 4.
        lines.insert(lastEntry + 1, entry);
    } else {
        // A new section is appended at the end, after one blank line unless the list is empty or
        // already ends with a blank line.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << '[' + section + ']' << entry;
    }
}
