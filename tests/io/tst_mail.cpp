/*
 * Tests the mail path end to end against a local SMTP test server. init builds a temporary
 * database with the staff from threeStaff(), stored slips for January 2026, a SlipSplit that
 * writes one password-protected PDF per person into an out folder, and a DeliveryPlan made from
 * that split and the mail templates. sendAll runs a MailSender over chosen deliveries and settles
 * each plan row from the sender's delivered signal, so the plan's status, failures and summary
 * follow what the server did. The test server records each message it accepts as a JSON object,
 * and the tests check it field by field, opening the attachments with the slip passwords.
 */
#include "ReportFixture.h"
#include "SmtpTestServer.h"
#include "StaffFixture.h"

#include "io/DeliveryPlan.h"
#include "io/MailSender.h"
#include "io/SlipSplit.h"
#include "io/StoredSlips.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Connection settings for the test server's port on the loopback address. The other fields are
// left as SmtpServer sets them.
SmtpServer localServer(const SmtpTestServer& server)
{
    SmtpServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    return s;
}

// Sends the plan's waiting messages in the background and waits, bounded, for the sender to finish.
bool sendAll(DeliveryPlan& plan, const SmtpServer& server, const QVector<int>& which, const QString& password = {})
{
    // The sender is a local object, so the bounded wait below must end before it goes out of
    // scope. The pause between messages is set to zero.
    MailSender sender(server, password, QStringLiteral("hr@example.com"));
    sender.setPauseMilliseconds(0);
    // Each delivered signal settles the plan row named by job.row with the failure text, so the
    // plan is updated as each message goes.
    QObject::connect(&sender, &MailSender::delivered,
                     [&](int, const MailJob& job, const QString& failure) { plan.settle(job.row, failure); });
    QSignalSpy finished(&sender, &MailSender::finished);
    QVector<MailJob> jobs;
    // which holds indexes into deliveries(); jobs are copied from those deliveries in the order
    // given.
    for (int i : which)
        jobs << plan.deliveries()[i].job;
    sender.start(jobs);
    // True only if finished is emitted within 60 seconds, so a sender that hangs fails the test
    // instead of blocking it.
    return finished.wait(60000);
}
} // namespace

class TestMail : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The members are built in dependency order here, and cleanup resets them in the reverse
        // order.
        m_db = std::make_unique<TempDatabase>();
        addStaff(*m_db, threeStaff());
        m_slips = std::make_unique<StoredSlips>(QStringLiteral("clerk"), QStringLiteral("一月"), 2026, 1);
        PasswordRule rule;
        // Item mode with last = 6 takes the last six characters of the 身份证号 item as the PDF
        // password, which gives the 011234 and 02567X used below.
        rule.mode = PasswordRule::Mode::Item;
        rule.caption = QStringLiteral("身份证号");
        rule.last = 6;
        m_split = std::make_unique<SlipSplit>(m_slips->batch(), SlipSplit::DefaultNamePattern, rule);
        m_out = m_db->folder() + QStringLiteral("out");
        QVERIFY(m_split->writeFiles(m_out));
        const MailTemplates templates{ QStringLiteral("邮箱"), QStringLiteral("{姓名}：{年}年{月}月工资条"),
                                       QStringLiteral("{姓名}您好，附件是您的工资条，打开密码是身份证号后六位。") };
        // The plan is given m_out, the folder where writeFiles just put the slips.
        m_plan = std::make_unique<DeliveryPlan>(*m_split, templates, m_out);
    }
    void cleanup()
    {
        m_plan.reset();
        m_split.reset();
        m_slips.reset();
        m_db.reset();
    }

    // What an independent parser (Python's) reads from the messages as they arrived.
    void messagesArriveWithTheirSlips()
    {
        SmtpTestServer server;
        QVERIFY(server.port() > 0);
        // Rows 0 and 1 wait to be sent; row 2 has no address and is left out of pending.
        QCOMPARE(m_plan->pending(), (QVector<int>{ 0, 1 }));
        QCOMPARE(m_plan->deliveries()[2].status, Delivery::Status::NoAddress);
        QVERIFY(sendAll(*m_plan, localServer(server), m_plan->pending()));
        // allSent stays false because the row without an address was never sent, even though
        // nothing failed.
        QVERIFY2(m_plan->allSent() == false && m_plan->failed().isEmpty(), qPrintable(m_plan->summary()));
        QCOMPARE(m_plan->summary(), QStringLiteral("已发送 2 封；无邮箱 1 人：王五"));

        const QVector<QJsonObject> messages = server.messages();
        QCOMPARE(messages.size(), 2);
        const QStringList names{ QStringLiteral("张三"), QStringLiteral("李四") };
        const QStringList passwords{ QStringLiteral("011234"), QStringLiteral("02567X") };
        for (int i = 0; i < 2; ++i) {
            const QJsonObject m = messages[i];
            QCOMPARE(m["mail_from"].toString(), QStringLiteral("hr@example.com"));
            // Each recipient is the fourth field of the matching staff fixture row.
            QCOMPARE(m["rcpt_tos"].toArray().first().toString(), threeStaff()[i][3]);
            QCOMPARE(m["subject"].toString(), names[i] + QStringLiteral("：2026年1月工资条"));
            QVERIFY(m["body"].toString().startsWith(names[i] + QStringLiteral("您好")));
            QVERIFY2(m["defects"].toArray().isEmpty(), qPrintable(QJsonDocument(m).toJson()));
            const QJsonArray attachments = m["attachments"].toArray();
            QCOMPARE(attachments.size(), 1);
            const QJsonObject file = attachments.first().toObject();
            QCOMPARE(file["filename"].toString(), names[i] + QStringLiteral("_2026年1月工资条.pdf"));
            QCOMPARE(file["type"].toString(), QStringLiteral("application/pdf"));
            const QString path = file["path"].toString();
            // Each attachment must open with its owner's password, have exactly one page and
            // contain the owner's name in its text.
            const QString info = runTool(QStringLiteral("pdfinfo"), { "-upw", passwords[i], path });
            QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
            QVERIFY(runTool(QStringLiteral("pdftotext"), { "-upw", passwords[i], path, "-" }).contains(names[i]));
        }
    }

    // A recipient the server refuses is reported with the server's words; sent again, it arrives.
    void refusedRecipientFailsAndIsResent()
    {
        SmtpTestServer::Options options;
        // The server refuses this address on the first try only, so the resend below can succeed.
        options.refuseOnce << QStringLiteral("li@example.com");
        SmtpTestServer server(options);
        QVERIFY(sendAll(*m_plan, localServer(server), m_plan->pending()));
        QCOMPARE(m_plan->failed(), QVector<int>{ 1 });
        const QString reason = m_plan->deliveries()[1].reason;
        QVERIFY2(reason.contains(QStringLiteral("拒收此收件人")) && reason.contains(QStringLiteral("550")),
                 qPrintable(reason));
        // Only the first employee's message was accepted on the first run.
        QCOMPARE(server.messages().size(), 1);
        QVERIFY(m_plan->summary().contains(QStringLiteral("失败 1 封：李四")));

        // Resending only the failed rows sends one message, so the server holds two in all.
        QVERIFY(sendAll(*m_plan, localServer(server), m_plan->failed()));
        QVERIFY(m_plan->failed().isEmpty());
        QCOMPARE(server.messages().size(), 2);
        QCOMPARE(server.messages()[1]["rcpt_tos"].toArray().first().toString(), QStringLiteral("li@example.com"));

        m_plan->writeCsv(m_out + QStringLiteral("/发送结果.csv"));
        QFile csv(m_out + QStringLiteral("/发送结果.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // spreadsheets read it as UTF-8 then
        const QString text = QString::fromUtf8(bytes.mid(3));
        // Every line ends in CRLF, the header included.
        QVERIFY(text.startsWith(QStringLiteral("序号,姓名,邮箱,文件,结果\r\n")));
        // Row numbers start at 1. A row with no address has an empty address field and the 无邮箱
        // result.
        QVERIFY2(text.contains(QStringLiteral("2,李四,li@example.com,李四_2026年1月工资条.pdf,已发送\r\n"))
                     && text.contains(QStringLiteral("3,王五,,王五_2026年1月工资条.pdf,无邮箱\r\n")),
                 qPrintable(text));
    }

    // Encrypted connections check the server's certificate: the test's own one is trusted by naming it.
    void encryptedConnections_data()
    {
        QTest::addColumn<QString>("tls");
        QTest::addColumn<bool>("trustCertificate");
        QTest::addColumn<bool>("login");
        QTest::addColumn<QString>("failure");
        QTest::newRow("STARTTLS with login") << "starttls" << true << true << QString();
        QTest::newRow("SSL") << "ssl" << true << false << QString();
        QTest::newRow("STARTTLS, certificate not trusted")
            << "starttls" << false << false << QStringLiteral("证书未通过验证");
    }
    void encryptedConnections()
    {
        QFETCH(QString, tls);
        QFETCH(bool, trustCertificate);
        QFETCH(bool, login);
        QFETCH(QString, failure);
        QTemporaryDir keys;
        // Each row makes a fresh self-signed pair; the client trusts the certificate when caFile
        // names it, and refuses it otherwise, as the third row shows.
        QVERIFY(makeSelfSignedCertificate(keys.path()));
        SmtpTestServer::Options options;
        options.tls = tls;
        options.certificate = keys.filePath("cert.pem");
        options.key = keys.filePath("key.pem");
        if (login) {
            options.user = QStringLiteral("clerk");
            options.password = QStringLiteral("s3cret");
        }
        SmtpTestServer server(options);
        SmtpServer settings = localServer(server);
        // The server option and the client setting come from the same tls string, so both sides
        // expect the same kind of encryption.
        settings.security = tls == "ssl" ? SmtpServer::Security::Ssl : SmtpServer::Security::StartTls;
        if (trustCertificate)
            settings.caFile = keys.filePath("cert.pem");
        // A user is set only when the server expects a login; the password is passed through
        // sendAll.
        if (!options.user.isEmpty())
            settings.user = options.user;
        // Only delivery 0 is sent, so the server gets one message or none.
        QVERIFY(sendAll(*m_plan, settings, { 0 }, options.password));
        const Delivery& d = m_plan->deliveries()[0];
        if (failure.isEmpty()) {
            QCOMPARE(d.status, Delivery::Status::Sent);
            QCOMPARE(server.messages().size(), 1);
            QVERIFY(server.messages()[0]["tls"].toBool());
            QCOMPARE(server.messages()[0]["authenticated"].toBool(), login);
        } else {
            QCOMPARE(d.status, Delivery::Status::Failed);
            QVERIFY2(d.reason.contains(failure), qPrintable(d.reason));
            // With an untrusted certificate the sender fails before any message is handed over.
            QCOMPARE(server.messages().size(), 0);
        }
    }

    void addressesThatCannotBeUsed()
    {
        TempDatabase db;
        // 甲's address has no dot after the @, 乙's holds a line break followed by a header, and 丙's
        // has blanks around a valid address.
        addStaff(db,
                 { { QStringLiteral("甲"), {}, {}, QStringLiteral("jia@example") },
                   { QStringLiteral("乙"), {}, {}, QStringLiteral("a@b.cn\r\nBcc: x@y.cn") },
                   { QStringLiteral("丙"), {}, {}, QStringLiteral(" bing@example.com ") } });
        StoredSlips slips(QStringLiteral("clerk"), QStringLiteral("一月"), 2026, 1);
        SlipSplit split(slips.batch(), SlipSplit::DefaultNamePattern, PasswordRule());
        // An empty output folder is enough here, as nothing is sent.
        const DeliveryPlan plan(split, { QStringLiteral("邮箱"), QStringLiteral("工资条"), QString() }, QString());
        // Unusable addresses are marked failed while the plan is built, before any sending.
        QCOMPARE(plan.failed(), (QVector<int>{ 0, 1 }));
        QVERIFY(plan.deliveries()[1].reason.contains(QStringLiteral("无效")));
        // The blanks are trimmed and the trimmed address is used as the recipient.
        QCOMPARE(plan.deliveries()[2].job.to, QStringLiteral("bing@example.com"));
        // A subject placeholder that no item supplies makes the constructor throw, and the message
        // names the placeholder and where it is.
        QVERIFY(errorTextOf([&] {
                    DeliveryPlan(split, { QStringLiteral("邮箱"), QStringLiteral("{工号}"), QString() }, QString());
                }).contains(QStringLiteral("主题中的 {工号}")));
    }

private:
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<StoredSlips> m_slips;
    std::unique_ptr<SlipSplit> m_split;
    std::unique_ptr<DeliveryPlan> m_plan;
    QString m_out;
};

QTEST_MAIN(TestMail)
#include "tst_mail.moc"
