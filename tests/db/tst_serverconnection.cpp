/*
 * Runs against a live database server to check how connection refusals are reported and how
 * signing in asks for a password. The suite creates a login role named after the process at start
 * and drops it at the end; the tests connect as that role through URLs from urlFor, which leave
 * the password out so that asking for it can be set up. The environment is first cleared of any
 * libpq password source, so only a password put in a URL, returned by the callback or set in
 * PGPASSWORD by a test reaches the server.
 */
#include "TestSupport.h"

#include "core/Errors.h"
#include "db/Connection.h"
#include "db/DatabaseLocation.h"
#include "db/Query.h"
#include "forms/ServerPasswordDialog.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QTcpServer>
#include <QtTest>

namespace {
// A URL for `user` on the test server's database `database`, without a password.
QString urlFor(const QString& user, const QString& database, int port = 0)
{
    // Starts from the test server's URL and replaces user, password and database; a non-zero port
    // replaces the port too.
    QUrl url(testServerUrl());
    url.setUserName(user);
    url.setPassword(QString());
    url.setPath('/' + database);
    if (port)
        url.setPort(port);
    return url.toString();
}

// Runs one statement with the test server URL as given; the suite creates and drops its role this
// way.
void asSuperuser(const QString& sql)
{
    Query q;
    q.setConnectionString(testServerUrl());
    q.setSQL(sql);
    q.exec();
}
} // namespace

class TestServerConnection : public QObject
{
    Q_OBJECT
    QString m_user = QStringLiteral("clerk_%1").arg(QCoreApplication::applicationPid());
    // PGPASSFILE points into this empty folder, so libpq finds no stored password there.
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // libpq finds no password of its own: not in the environment, not in a ~/.pgpass.
        qunsetenv("PGPASSWORD");
        qputenv("PGPASSFILE", m_home.filePath("pgpass").toUtf8());
        // The role gets a password, so a URL without one is refused until one is supplied.
        asSuperuser(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'secret'").arg(m_user));
    }
    // IF EXISTS lets cleanup run even when creating the role failed.
    void cleanupTestCase() { asSuperuser(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_user)); }

    void refusalsSayWhatAndWhere_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("message");
        // A port nobody listens on: taken for a moment, then given back.
        int port = 0;
        {
            // Listening picks a free local port; once probe is destroyed nothing listens there, so
            // connecting is refused.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            port = probe.serverPort();
        }
        // The unreachable and missing-database cases both fall under Other, while the two password
        // cases have refusal kinds of their own.
        QTest::newRow("unreachable") << urlFor(m_user, "postgres", port) << int(Connection::Refusal::Other)
                                     << QStringLiteral("无法连接数据库服务器 127.0.0.1:%1。").arg(port);
        QTest::newRow("no password") << urlFor(m_user, "postgres") << int(Connection::Refusal::PasswordNeeded)
                                     << QStringLiteral("要求用户“%1”的密码").arg(m_user);
        QUrl wrong(urlFor(m_user, "postgres"));
        wrong.setPassword("wrong");
        QTest::newRow("wrong password") << wrong.toString() << int(Connection::Refusal::PasswordWrong)
                                        << QStringLiteral("拒绝了用户“%1”的密码").arg(m_user);
        QUrl noDatabase(urlFor(m_user, "no_such_db"));
        noDatabase.setPassword("secret");
        QTest::newRow("no database") << noDatabase.toString() << int(Connection::Refusal::Other)
                                     << QStringLiteral("上没有数据库“no_such_db”");
    }
    void refusalsSayWhatAndWhere()
    {
        QFETCH(QString, url);
        QFETCH(int, refusal);
        QFETCH(QString, message);
        const DatabaseLocation::Attempt attempt = DatabaseLocation::tryServer(url);
        QCOMPARE(int(attempt.refusal), refusal);
        QVERIFY2(attempt.message.contains(message), qPrintable(attempt.message));
        // No message may echo a password taken from the URL.
        QVERIFY(!attempt.message.contains("wrong") && !attempt.message.contains("secret"));

        // The statement layer says the same when a query cannot connect.
        Query q;
        q.setConnectionString(url);
        q.setSQL("select 1");
        const QString failure = errorTextOf([&] { q.open(); });
        QVERIFY2(failure.contains(message), qPrintable(failure));
    }

    void passwordIsAskedForUntilTheServerTakesIt()
    {
        // Captures message boxes so the test can check that none was shown.
        MessageBox::ScopedAnswerer boxes;
        QStringList problems;
        const QStringList typed = { "wrong", "secret" };
        const QString connection
            = ServerSignIn::connect(urlFor(m_user, "postgres"), [&](const QString& place, const QString& problem) {
                  [&] { QVERIFY2(place.contains("127.0.0.1") && place.contains(m_user), qPrintable(place)); }();
                  problems << problem;
                  // The n-th request gets the n-th typed password: first the wrong one, then the
                  // right one.
                  return std::optional<QString>(typed.value(problems.size() - 1));
              });
        QCOMPARE(problems.size(), 2);
        // The first request carries no problem text; the second carries the server's refusal of
        // the wrong password.
        QVERIFY(problems[0].isEmpty());
        QVERIFY2(problems[1].contains(QStringLiteral("拒绝了用户“%1”的密码").arg(m_user)), qPrintable(problems[1]));
        QVERIFY(boxes.shown().isEmpty());

        // The returned connection string must connect as the role.
        Query q;
        q.setConnectionString(connection);
        q.setSQL("select current_user");
        q.open();
        QCOMPARE(q.value(0, 0).toString(), m_user);
    }

    void givingUpOrAnUnreachableServerEndsTheStart()
    {
        MessageBox::ScopedAnswerer boxes;
        // Giving up, an empty optional, returns an empty string and shows no box.
        QCOMPARE(ServerSignIn::connect(urlFor(m_user, "postgres"),
                                       [](const QString&, const QString&) { return std::optional<QString>(); }),
                 QString());
        QVERIFY(boxes.shown().isEmpty());

        int port = 0;
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            port = probe.serverPort();
        }
        // An unreachable server ends the start even with a password at hand, and one box names the
        // address.
        QCOMPARE(ServerSignIn::connect(urlFor(m_user, "postgres", port),
                                       [](const QString&, const QString&) { return std::optional<QString>("secret"); }),
                 QString());
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts()[0].startsWith(QStringLiteral("无法连接数据库服务器 127.0.0.1:%1。").arg(port)),
                 qPrintable(boxes.texts()[0]));
    }

    void passwordFromTheUrlOrLibpqIsNotAskedFor()
    {
        QUrl withPassword(urlFor(m_user, "postgres"));
        withPassword.setPassword("secret");
        // Fails the test if called, so each connect below must succeed without asking.
        const auto never = [](const QString&, const QString&) {
            [] { QFAIL("asked for a password"); }();
            return std::optional<QString>();
        };
        // A URL that already carries the password is returned as it is.
        QCOMPARE(ServerSignIn::connect(withPassword.toString(), never), withPassword.toString());

        // With PGPASSWORD set, the URL without a password connects and comes back unchanged; the
        // variable is cleared again for the later tests.
        qputenv("PGPASSWORD", "secret");
        QCOMPARE(ServerSignIn::connect(urlFor(m_user, "postgres"), never), urlFor(m_user, "postgres"));
        qunsetenv("PGPASSWORD");
    }

    void configurationNamesTheServer()
    {
        QTemporaryDir exe;
        const QString folder = exe.path() + '/';
        // With no environment variable and no settings file, the configured URL is empty.
        qunsetenv(DatabaseLocation::EnvironmentVariable);
        QCOMPARE(DatabaseLocation::configuredServerUrl(folder), QString());

        QFile ini(folder + DatabaseLocation::SettingsFileName);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The settings file's Database section names the URL.
        ini.write("[Database]\r\nUrl=postgresql://office@db.example:5433/salaries\r\n");
        ini.close();
        QCOMPARE(DatabaseLocation::configuredServerUrl(folder),
                 QStringLiteral("postgresql://office@db.example:5433/salaries"));

        // The environment variable takes precedence over the settings file.
        qputenv(DatabaseLocation::EnvironmentVariable, "postgresql://other@127.0.0.1/x");
        QCOMPARE(DatabaseLocation::configuredServerUrl(folder), QStringLiteral("postgresql://other@127.0.0.1/x"));

        // A URL carrying a password is refused, and the refusal must not echo it.
        qputenv(DatabaseLocation::EnvironmentVariable, "postgresql://:secret@127.0.0.1/");
        const QString refusal = errorTextOf([&] { DatabaseLocation::configuredServerUrl(folder); });
        QVERIFY2(refusal.startsWith(QStringLiteral("数据库地址")), qPrintable(refusal));
        QVERIFY(!refusal.contains("secret"));
        qunsetenv(DatabaseLocation::EnvironmentVariable);
    }
};

QTEST_MAIN(TestServerConnection)
#include "tst_serverconnection.moc"
