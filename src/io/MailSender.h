#pragma once

#include "db/MailSettings.h"

#include <QObject>
#include <QVector>
#include <atomic>
#include <condition_variable>
#include <mutex>

class QThread;

// One employee's message: where it goes, what it says and the file it carries (read from the path when
// `attachment` is empty).
struct MailJob
{
    int row = -1; // the caller's own index
    QString to;
    QString subject;
    QString body;
    QString attachmentName;
    QString attachmentPath;
    QByteArray attachment;
};

// Sends messages on a thread of its own, one after the other with a pause between them, so the window
// stays usable. Each outcome is reported as it happens; cancel() stops before the next message (or
// during the one being sent) and is honoured during the pause.
class MailSender : public QObject
{
    Q_OBJECT
public:
    MailSender(const SmtpServer& server, const QString& password, const QString& from, QObject* parent = nullptr);
    ~MailSender() override; // cancels and waits

    void setPauseMilliseconds(int ms) { m_pauseMs = ms; }
    void start(const QVector<MailJob>& jobs);
    void cancel();
    bool isRunning() const;

    // Builds and sends one message on the caller's thread; the failure's reason, or nothing once accepted.
    static QString sendNow(class SmtpClient& client, const QString& from, const MailJob& job,
                           const std::function<bool()>& cancelled = {});

signals:
    // `failure` is empty when the server accepted the message.
    void delivered(int index, const MailJob& job, const QString& failure);
    void finished(bool cancelled);

private:
    void run(const QVector<MailJob>& jobs);
    // Waits out the pause; false when cancelled meanwhile.
    bool pause();

    SmtpServer m_server;
    QString m_password;
    QString m_from;
    int m_pauseMs = 1000;
    QThread* m_thread = nullptr;
    std::atomic<bool> m_cancelled{ false };
    std::mutex m_mutex;
    std::condition_variable m_wake;
};
