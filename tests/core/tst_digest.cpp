/*
 * Tests that digestPassword is the uppercase hex MD5 of the text's GBK bytes, with no trimming.
 * Also tests Gbk byte lengths and truncation on whole characters, parseInteger's strict parsing
 * and ConvertError message, and a connection string with the data source read back from it.
 */
#include "core/Errors.h"
#include "core/Gbk.h"
#include "core/Session.h"

#include <QtTest>

class TestDigest : public QObject
{
    Q_OBJECT
private slots:
    void rfc1321_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        // For ASCII input the GBK bytes are the ASCII bytes, so these fixed digests test the hash
        // itself.
        QTest::newRow("empty") << ""
                               << "D41D8CD98F00B204E9800998ECF8427E";
        QTest::newRow("a") << "a"
                           << "0CC175B9C0F1B6A831C399E269772661";
        QTest::newRow("abc") << "abc"
                             << "900150983CD24FB0D6963F7D28E17F72";
        QTest::newRow("message digest") << "message digest"
                                        << "F96B697D7CB7938D525A2F31AAF161D0";
        QTest::newRow("alphabet") << "abcdefghijklmnopqrstuvwxyz"
                                  << "C3FCD3D76192E4007DFB496CCA67E13B";
        QTest::newRow("alnum") << "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                               << "D174AB98D277D9F5A5611C2C9F419D9F";
        QTest::newRow("digits") << "12345678901234567890123456789012345678901234567890123456789012345678901234567890"
                                << "57EDF4A22BE3C955AC49DA2E2107B67A";
    }
    void rfc1321()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(digestPassword(text), digest);
    }

    void chineseIsDigestedFromGbkBytes()
    {
        const QString text = QStringLiteral("工资");
        const QByteArray gbk = Gbk::encode(text);
        // The encoder must give these exact bytes.
        QCOMPARE(gbk, QByteArray("\xB9\xA4\xD7\xCA"));
        QCOMPARE(digestPassword(text),
                 QString::fromLatin1(QCryptographicHash::hash(gbk, QCryptographicHash::Md5).toHex().toUpper()));
        // A digest of the UTF-8 bytes must differ, which shows that the encoding is part of the
        // result.
        QVERIFY(
            digestPassword(text)
            != QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper()));
    }

    // Leading blanks are digested, not trimmed away.
    void blanksCount() { QVERIFY(digestPassword(" abc") != digestPassword("abc")); }

    void gbkLengthAndTruncation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("truncated");
        QTest::newRow("ascii") << "abc" << 3 << 2 << "ab";
        // Each of these characters takes two bytes, eight in all. A limit of 5 keeps only two
        // characters (4 bytes), because the third would need bytes 5 and 6 and a character is
        // never split.
        QTest::newRow("chinese") << QStringLiteral("基本工资") << 8 << 5 << QStringLiteral("基本");
        // A takes one byte and the character two, which fills the limit of 3, so B is cut.
        QTest::newRow("mixed") << QStringLiteral("A工B") << 4 << 3 << QStringLiteral("A工");
        QTest::newRow("fits") << QStringLiteral("工资") << 4 << 4 << QStringLiteral("工资");
    }
    void gbkLengthAndTruncation()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QFETCH(int, limit);
        QFETCH(QString, truncated);
        QCOMPARE(Gbk::byteLength(text), bytes);
        QCOMPARE(Gbk::truncate(text, limit), truncated);
    }

    void strToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "241" << true << 241;
        QTest::newRow("signed") << "-5" << true << -5;
        // Only digits with an optional sign pass; grouping, parentheses, a fraction or empty text
        // throw.
        QTest::newRow("grouped") << "1,000" << false << 0;
        QTest::newRow("parenthesised") << "(5)" << false << 0;
        QTest::newRow("fraction") << "1.5" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }
    void strToInt()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        if (valid) {
            QCOMPARE(parseInteger(text), value);
            return;
        }
        try {
            parseInteger(text);
            QFAIL("no error");
        } catch (const ConvertError& e) {
            // The message quotes the input as it was given.
            QCOMPARE(e.text(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }

    void connectionString()
    {
        // The folder's trailing slash is not doubled when the file name is joined to it.
        const QString s = buildConnectionString("/opt/pay/");
        QCOMPARE(s,
                 QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/pay/SalaryData.mdb;"
                                "Persist Security Info=False;"));
        QCOMPARE(dataSourceOf(s), QStringLiteral("/opt/pay/SalaryData.mdb"));
    }
};

QTEST_GUILESS_MAIN(TestDigest)
#include "tst_digest.moc"
