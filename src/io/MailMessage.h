#pragma once

#include <QByteArray>
#include <QString>

// One e-mail with a text and one attachment, as the wire carries it: headers in UTF-8 encoded words,
// the text and the file in base64, the file's name in both common encodings, lines ending CRLF.
struct MailMessage
{
    QString from;
    QString to;
    QString subject;
    QString body;
    QString attachmentName;
    QByteArray attachment;
    QByteArray attachmentType = "application/pdf";

    QByteArray toBytes() const;
};

namespace MailAddress {
// Whether a text can stand as one recipient: local part, "@", a domain with a dot, nothing that could
// break a header or an SMTP command.
bool isPlausible(const QString& address);
} // namespace MailAddress
