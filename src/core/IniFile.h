#pragma once

#include <QFileDevice>
#include <QString>

// A settings file in the INI form that the Windows private-profile functions write
// ("[Section]\r\nKey=Value\r\n"), texts in GBK. Sections and keys match without regard to case.
class IniFile
{
public:
    explicit IniFile(const QString& path);

    QString path() const { return m_path; }
    bool exists() const;

    // A missing file, section or key reads as defaultValue.
    QString readString(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    // Creates the file if needed and keeps every other section and key; raises AppError when it cannot write.
    void writeString(const QString& section, const QString& key, const QString& value);

    // The sign-in settings file: c:\LoginInfo.ini on Windows, $HOME/LoginInfo.ini elsewhere.
    static QString loginSettingsPath();

private:
    QString m_path;
    // It may hold a password digest that signs in as is: owner only.
    QFileDevice::Permissions m_permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
};
