/*
 * Wraps one libcurl easy handle per client: construction initialises libcurl once for the process
 * and creates the handle. Each send resets the handle's options and sets them again for one sender
 * and one recipient, then streams the message from memory through Transfer's read callback, which
 * also carries the cancel check that libcurl's progress callback polls. A failure becomes a
 * Chinese reason followed by libcurl's error buffer, or its standard text for the code.
 */
#include "io/SmtpClient.h"

#include "core/Errors.h"

#include <QUrl>
#include <cstring>
#include <curl/curl.h>
#include <mutex>

namespace {
constexpr long ConnectTimeoutSeconds = 30;
// A server that takes nothing for this long is given up on.
constexpr long StalledSeconds = 60;

void initialiseOnce()
{
    static std::once_flag once;
    // call_once keeps clients created on several threads from running the global initialisation
    // twice.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString reasonFor(CURLcode code, const char* detail)
{
    QString why;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        why = QStringLiteral("找不到邮件服务器");
        break;
    case CURLE_COULDNT_CONNECT:
        why = QStringLiteral("无法连接邮件服务器");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        why = QStringLiteral("邮件服务器没有响应");
        break;
    case CURLE_LOGIN_DENIED:
        why = QStringLiteral("邮件服务器不接受用户名或密码");
        break;
    case CURLE_USE_SSL_FAILED:
        why = QStringLiteral("邮件服务器不支持 STARTTLS");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        why = QStringLiteral("邮件服务器的证书未通过验证");
        break;
    case CURLE_SSL_CONNECT_ERROR:
        why = QStringLiteral("无法与邮件服务器建立加密连接");
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("已停止");
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        // The error buffer's text decides which: one naming RCPT blames this recipient, anything
        // else the message.
        why = std::strstr(detail, "RCPT") ? QStringLiteral("邮件服务器拒收此收件人")
                                          : QStringLiteral("邮件服务器拒收此邮件");
        break;
    default:
        why = QStringLiteral("发送失败");
        break;
    }
    // An empty error buffer falls back to curl_easy_strerror for the code.
    const QString engine = *detail ? QString::fromUtf8(detail) : QString::fromUtf8(curl_easy_strerror(code));
    return QStringLiteral("%1（%2）").arg(why, engine.trimmed());
}
} // namespace

struct SmtpClient::Transfer
{
    const QByteArray& message;
    qsizetype sent = 0;
    const std::function<bool()>& cancelled;

    static size_t read(char* buffer, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        // Example: a 100-byte message with 60 sent, and room for 64, copies 40; the next call
        // returns 0, which ends the upload.
        const size_t n = std::min(size * count, size_t(t->message.size() - t->sent));
        std::memcpy(buffer, t->message.constData() + t->sent, n);
        t->sent += qsizetype(n);
        return n;
    }
    static int progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto* t = static_cast<Transfer*>(self);
        // A non-zero answer makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which reasonFor
        // turns into 已停止.
        return t->cancelled && t->cancelled() ? 1 : 0;
    }
};

SmtpClient::SmtpClient(const SmtpServer& server, const QString& password)
    : m_server(server)
    , m_password(password.toUtf8())
{
    initialiseOnce();
    m_curl = curl_easy_init();
    if (!m_curl)
        throw AppError(QStringLiteral("无法初始化邮件发送。"));
}

SmtpClient::~SmtpClient()
{
    curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

QString SmtpClient::url(const SmtpServer& server)
{
    QUrl url;
    // SSL uses the smtps scheme; STARTTLS and plain both use smtp, and send asks for STARTTLS
    // separately.
    url.setScheme(server.security == SmtpServer::Security::Ssl ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    url.setHost(server.host.trimmed());
    url.setPort(server.port);
    return url.toString(QUrl::FullyEncoded);
}

QString SmtpClient::send(const QString& from, const QString& to, const QByteArray& message,
                         const std::function<bool()>& cancelled)
{
    auto* curl = static_cast<CURL*>(m_curl);
    // The reset clears the previous message's options but keeps the handle's open connection, so a
    // server can be reused across sends.
    curl_easy_reset(curl);
    Transfer transfer{ message, 0, cancelled };
    // libcurl writes its detail here; zero-filled, so reasonFor sees an empty text when nothing
    // was written.
    char detail[CURL_ERROR_SIZE] = {};
    const QByteArray url = SmtpClient::url(m_server).toUtf8();
    const QByteArray mailFrom = "<" + from.toUtf8() + ">";
    const QByteArray rcpt = "<" + to.toUtf8() + ">";
    const QByteArray user = m_server.user.toUtf8();
    const QByteArray caFile = m_server.caFile.toLocal8Bit();
    curl_slist* recipients = curl_slist_append(nullptr, rcpt.constData());

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Only smtp and smtps URLs are accepted.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps libcurl from using signals, which multithreaded use requires.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // A transfer below 1 byte per second for 60 seconds ends as CURLE_OPERATION_TIMEDOUT, reported
    // as 邮件服务器没有响应.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, StalledSeconds);
    if (m_server.security == SmtpServer::Security::StartTls)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    // Credentials are set only when a user name is configured; otherwise no login is attempted.
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Transfer::read);
    curl_easy_setopt(curl, CURLOPT_READDATA, &transfer);
    // The progress callback runs only with NOPROGRESS switched off, so this is what lets cancelled
    // be polled.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    return code == CURLE_OK ? QString() : reasonFor(code, detail);
}
