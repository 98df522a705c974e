#pragma once

#include <QString>

// The clerk's mail server. The password is no part of it: it is asked for and kept for the session only.
struct SmtpServer
{
    enum class Security
    {
        None,
        StartTls, // plain connection upgraded before anything is sent
        Ssl, // TLS from the first byte (usually port 465)
    };
    QString host;
    int port = 25;
    Security security = Security::None;
    QString user;
    QString caFile; // empty: the system's certificate authorities
};

// How a user last split and mailed slips, so that the next month starts from the same choices.
struct MailSettings
{
    SmtpServer server;
    QString fromAddress;
    QString outDir;
    QString namePattern;
    QString toCaption;
    QString subject;
    QString body;
    enum class PasswordMode
    {
        None,
        Fixed, // the text itself is never stored
        Item,
    };
    PasswordMode passwordMode = PasswordMode::None;
    QString passwordCaption;
    int passwordLast = 0; // 0: the whole value
    double pauseSeconds = 1;
};
