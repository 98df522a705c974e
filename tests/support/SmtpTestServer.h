#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <QtTest>

struct SmtpTestServerOptions
{
    QStringList refuseOnce; // recipients refused the first time they are named
    QString tls = QStringLiteral("none"); // none, starttls or ssl
    QString certificate;
    QString key;
    QString user;
    QString password;
};

// A real SMTP server (aiosmtpd) on 127.0.0.1 for as long as this object lives; it keeps each message it
// accepts, as its own parser reads it, in a folder of its own.
class SmtpTestServer
{
public:
    using Options = SmtpTestServerOptions;

    explicit SmtpTestServer(const Options& options = Options())
    {
        QStringList args{ QStringLiteral(TEST_SUPPORT_DIR "/smtp_server.py"), m_folder.path(), QStringLiteral("--tls"),
                          options.tls };
        for (const QString& r : options.refuseOnce)
            args << QStringLiteral("--refuse-once") << r;
        if (!options.certificate.isEmpty())
            args << QStringLiteral("--cert") << options.certificate << QStringLiteral("--key") << options.key;
        if (!options.user.isEmpty())
            args << QStringLiteral("--user") << options.user << QStringLiteral("--password") << options.password;
        // Debian's own interpreter, where python3-aiosmtpd is installed.
        m_process.start(QStringLiteral("/usr/bin/python3"), args);
        // The server prints its port once it listens; a bounded wait, not a guess.
        QElapsedTimer waited;
        waited.start();
        while (!m_process.canReadLine() && waited.elapsed() < 20000 && m_process.state() != QProcess::NotRunning)
            m_process.waitForReadyRead(200);
        m_port = m_process.readLine().trimmed().toInt();
        if (m_port == 0)
            qWarning("SMTP test server did not start: %s", m_process.readAllStandardError().constData());
    }

    ~SmtpTestServer()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }

    int port() const { return m_port; }
    QString folder() const { return m_folder.path(); }

    // The messages accepted so far, in the order they came.
    QVector<QJsonObject> messages() const
    {
        QVector<QJsonObject> list;
        for (int n = 1;; ++n) {
            QFile f(m_folder.filePath(QStringLiteral("%1.json").arg(n)));
            if (!f.open(QIODevice::ReadOnly))
                return list;
            list << QJsonDocument::fromJson(f.readAll()).object();
        }
    }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
};

// A certificate for 127.0.0.1 signed by itself, and its key, in `folder`: the test trusts it by naming it.
inline bool makeSelfSignedCertificate(const QString& folder)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                    "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", folder + "/key.pem", "-out",
                    folder + "/cert.pem" });
    return openssl.waitForFinished(60000) && openssl.exitCode() == 0;
}
