#pragma once

#include <QFileDevice>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// A settings file in the INI form that the Windows private-profile functions write
// ("[Section]\r\nKey=Value\r\n"), texts in GBK. Sections and keys match without regard to case. The
// file is read once, when the object is made, and written whole by each write.
class IniFile
{
public:
    // Larger files are not settings files of ours: they are neither read nor replaced.
    static constexpr qint64 MaxSize = 64 * 1024;

    explicit IniFile(const QString& path);

    QString path() const { return m_path; }
    bool exists() const;
    // Why the file was not read (a link, a folder, a device, too large, unreadable); empty when it was.
    QString problem() const { return m_problem; }

    // A missing file, section or key, or a file with a problem, reads as defaultValue.
    QString readString(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    // Keeps every other section and key; raises AppError when it cannot write, leaving the file as it was.
    void writeString(const QString& section, const QString& key, const QString& value);
    // Several keys of one section in one write.
    void writeStrings(const QString& section, const QVector<QPair<QString, QString>>& entries);

    // The sign-in settings file: c:\LoginInfo.ini on Windows, $HOME/LoginInfo.ini elsewhere.
    static QString loginSettingsPath();

private:
    void set(const QString& section, const QString& key, const QString& value);

    QString m_path;
    QString m_problem;
    QStringList m_lines;
    // It may hold a password digest that signs in as is: owner only.
    QFileDevice::Permissions m_permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
};
