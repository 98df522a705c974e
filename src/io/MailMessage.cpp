/*
 * Turns a MailMessage into a multipart/mixed message ready for SMTP, and checks recipient
 * addresses. headerText() chooses between plain ASCII and UTF-8 encoded words. base64Lines() wraps
 * the body and the attachment into 76-character lines. randomToken() supplies the boundary and the
 * Message-ID. toBytes() writes the headers, the text part and the attachment part in that order.
 */
#include "io/MailMessage.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

namespace {
const QByteArray Crlf = "\r\n";

bool plainAscii(const QString& text)
{
    // Only printable ASCII passes, so a control character or any non-ASCII character forces
    // encoding.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// RFC 2047 encoded words of at most 75 characters, never splitting a character across two.
QByteArray encodedWords(const QString& text, const QByteArray& separator)
{
    constexpr int MaxBytes = 45; // 60 characters of base64 inside "=?UTF-8?B?...?="
    QList<QByteArray> words;
    QByteArray chunk;
    // A character that would push the chunk past 45 bytes starts a new word, and a surrogate pair
    // is taken whole. Chinese characters take 3 UTF-8 bytes each, so 15 of them fill one word.
    for (int i = 0; i < text.size();) {
        const int width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray ch = text.mid(i, width).toUtf8();
        if (chunk.size() + ch.size() > MaxBytes) {
            words << chunk;
            chunk.clear();
        }
        chunk += ch;
        i += width;
    }
    if (!chunk.isEmpty() || words.isEmpty())
        words << chunk;
    QList<QByteArray> encoded;
    for (const QByteArray& w : words)
        encoded << "=?UTF-8?B?" + w.toBase64() + "?=";
    return encoded.join(separator);
}

// A header's text, folded between encoded words; inside a quoted parameter they stay on one line.
QByteArray headerText(QString text, const QByteArray& separator = Crlf + " ")
{
    // Line breaks and tabs collapse to a space, so a value cannot start a new header line.
    text.replace(QRegularExpression(QStringLiteral("[\\r\\n\\t]+")), QStringLiteral(" "));
    // Quotes force encoding because the attachment name is written inside a quoted parameter;
    // texts over 70 characters are encoded so they can be folded between words.
    if (plainAscii(text) && text.size() <= 70 && !text.contains(QLatin1Char('"')))
        return text.toLatin1();
    return encodedWords(text, separator);
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // Two bytes of CRLF for each full 76-character line, plus room for the last line.
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (int i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + Crlf;
    return out;
}

QByteArray randomToken()
{
    quint32 r[4];
    QRandomGenerator::global()->fillRange(r);
    // 16 random bytes give 32 hex characters.
    return QByteArray(reinterpret_cast<const char*>(r), sizeof r).toHex();
}

QByteArray domainOf(const QString& address)
{
    const int at = address.lastIndexOf(QLatin1Char('@'));
    const QString domain = at >= 0 ? address.mid(at + 1) : QString();
    // An address without a domain falls back to "localhost"; an internationalised domain is
    // written in its ACE form.
    return domain.isEmpty() ? QByteArray("localhost") : QUrl::toAce(domain);
}
} // namespace

QByteArray MailMessage::toBytes() const
{
    const QByteArray boundary = "=_slip_" + randomToken();
    QString body = this->body;
    // CRLF is first reduced to LF and then every LF becomes CRLF, so both kinds of line end come
    // out as a single CRLF.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // A blank separator keeps the name's encoded words on one line inside the quotes.
    const QByteArray name = headerText(attachmentName, " ");
    const QByteArray percentName = QUrl::toPercentEncoding(attachmentName);

    QByteArray m;
    m += "From: " + from.toUtf8() + Crlf;
    m += "To: " + to.toUtf8() + Crlf;
    m += "Subject: " + headerText(subject) + Crlf;
    m += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + Crlf;
    m += "Message-ID: <" + randomToken() + "@" + domainOf(from) + ">" + Crlf;
    m += "MIME-Version: 1.0" + Crlf;
    // A boundary that begins with "=_" cannot occur in base64 lines, whose only "=" is the
    // trailing padding; the quotes are required because "=" is a MIME special character.
    m += "Content-Type: multipart/mixed;" + Crlf + " boundary=\"" + boundary + "\"" + Crlf;
    m += Crlf;
    m += "--" + boundary + Crlf;
    m += "Content-Type: text/plain; charset=UTF-8" + Crlf;
    m += "Content-Transfer-Encoding: base64" + Crlf + Crlf;
    m += base64Lines(body.toUtf8());
    m += "--" + boundary + Crlf;
    // The encoded-word form is what most mail programs read; RFC 2231's form is the standard one and wins
    // where it is understood.
    m += "Content-Type: " + attachmentType + ";" + Crlf + " name=\"" + name + "\"" + Crlf;
    m += "Content-Disposition: attachment;" + Crlf + " filename=\"" + name + "\";" + Crlf + " filename*=UTF-8''"
        + percentName + Crlf;
    m += "Content-Transfer-Encoding: base64" + Crlf + Crlf;
    m += base64Lines(attachment);
    // The closing delimiter carries the trailing "--".
    m += "--" + boundary + "--" + Crlf;
    return m;
}

namespace MailAddress {

bool isPlausible(const QString& address)
{
    // Any non-ASCII character is rejected before the pattern is tried.
    for (QChar c : address)
        if (c.unicode() > 0x7E)
            return false;
    static const QRegularExpression form(
        QStringLiteral("^[^@\\s<>()\\[\\],;:\"\\\\]+@[^@\\s<>()\\[\\],;:\"\\\\]+\\.[^@\\s<>()\\[\\],;:\"\\\\.]+$"));
    return address.size() <= 254 && form.match(address).hasMatch();
}

} // namespace MailAddress
