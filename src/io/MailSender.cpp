/*
 * Sends a list of MailJobs on a worker thread through one SmtpClient and reports each outcome.
 * start() runs run() on a new QThread. run() builds the client, then sends jobs one by one through
 * sendNow(), waiting in pause() between them. cancel() sets the atomic flag under the mutex and
 * wakes the pause. The thread's finished signal becomes finished(m_cancelled), and the destructor
 * cancels, then waits for the thread.
 */
#include "io/MailSender.h"

#include "core/Errors.h"
#include "io/MailMessage.h"
#include "io/SmtpClient.h"

#include <QFile>
#include <QThread>
#include <memory>

MailSender::MailSender(const SmtpServer& server, const QString& password, const QString& from, QObject* parent)
    : QObject(parent)
    , m_server(server)
    , m_password(password)
    , m_from(from)
{
    // delivered is emitted on the worker thread, so MailJob must be registered to be queued to
    // receivers on other threads.
    qRegisterMetaType<MailJob>();
}

MailSender::~MailSender()
{
    cancel();
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

bool MailSender::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void MailSender::start(const QVector<MailJob>& jobs)
{
    if (isRunning())
        throw AppError(QStringLiteral("邮件正在发送。"));
    // Deletes a previous thread, which the check above shows has stopped.
    delete m_thread;
    m_cancelled = false;
    // The jobs are captured by value, so the caller's vector may change once start() returns.
    m_thread = QThread::create([this, jobs] { run(jobs); });
    connect(m_thread, &QThread::finished, this, [this] { emit finished(m_cancelled); });
    m_thread->start();
}

void MailSender::cancel()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The flag is set under the mutex, so a pause() that has tested its predicate but not yet
        // slept cannot miss the notification.
        m_cancelled = true;
    }
    m_wake.notify_all();
}

bool MailSender::pause()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate makes wait_for return true on cancellation, so pause() gives false then and
    // true when the time runs out.
    return !m_wake.wait_for(lock, std::chrono::milliseconds(m_pauseMs), [this] { return m_cancelled.load(); });
}

QString MailSender::sendNow(SmtpClient& client, const QString& from, const MailJob& job,
                            const std::function<bool()>& cancelled)
{
    MailMessage message;
    message.from = from;
    message.to = job.to;
    message.subject = job.subject;
    message.body = job.body;
    message.attachmentName = job.attachmentName;
    message.attachment = job.attachment;
    // A read failure is returned as the failure text, not thrown, so the other jobs still go out.
    if (message.attachment.isEmpty()) {
        QFile file(job.attachmentPath);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("无法读取附件“%1”：%2").arg(job.attachmentPath, file.errorString());
        message.attachment = file.readAll();
    }
    return client.send(from, job.to, message.toBytes(), cancelled);
}

void MailSender::run(const QVector<MailJob>& jobs)
{
    const auto cancelled = [this] { return m_cancelled.load(); };
    std::unique_ptr<SmtpClient> client;
    try {
        client = std::make_unique<SmtpClient>(m_server, m_password);
    } catch (const AppError& e) {
        // When the client cannot be built, every job is reported with that error.
        for (int i = 0; i < jobs.size(); ++i)
            emit delivered(i, jobs[i], e.text());
        return;
    }
    for (int i = 0; i < jobs.size() && !cancelled(); ++i) {
        // There is no pause before the first message.
        if (i > 0 && m_pauseMs > 0 && !pause())
            break;
        const QString failure = sendNow(*client, m_from, jobs[i], cancelled);
        // A message stopped half-way was not sent: it stays unsent rather than failed.
        if (cancelled() && !failure.isEmpty())
            break;
        emit delivered(i, jobs[i], failure);
    }
}
