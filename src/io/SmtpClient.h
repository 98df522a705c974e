#pragma once

#include "db/MailSettings.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

// Hands messages to the clerk's mail server over SMTP (libcurl), keeping the connection between them.
// STARTTLS and SSL verify the server's certificate against the system's authorities, or the file the
// settings name: nothing is sent to a server that cannot prove who it is.
class SmtpClient
{
public:
    SmtpClient(const SmtpServer& server, const QString& password);
    ~SmtpClient();
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    // Sends one message from `from` to `to`; answers why not in a sentence with the server's own words,
    // or nothing when it was accepted. `cancelled` is asked while the transfer runs.
    QString send(const QString& from, const QString& to, const QByteArray& message,
                 const std::function<bool()>& cancelled = {});

    // The URL libcurl is given: smtp://host:port, smtps:// for SSL.
    static QString url(const SmtpServer& server);

private:
    struct Transfer;
    SmtpServer m_server;
    QByteArray m_password;
    void* m_curl = nullptr;
};
