#include "ReportFixture.h"

#include "io/PdfEncryption.h"
#include "io/PdfSplitter.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QByteArray onePagePdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(QPointF(100, 100), QStringLiteral("6000.00"));
    painter.end();
    return bytes;
}

struct ToolRun
{
    int exitCode = -1;
    QString output; // standard output and error
};

ToolRun qpdf(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("qpdf"), arguments);
    process.waitForFinished(60000);
    return { process.exitCode(), QString::fromUtf8(process.readAll()) };
}

const QStringList Permissions = {
    "P = -1324",
    "extract for accessibility: allowed",
    "extract for any purpose: allowed",
    "print low resolution: allowed",
    "print high resolution: allowed",
    "modify document assembly: not allowed",
    "modify forms: not allowed",
    "modify annotations: not allowed",
    "modify other: not allowed",
    "stream encryption method: AESv3",
};

QString missingFrom(const QString& output, const QStringList& lines)
{
    for (const QString& line : lines)
        if (!output.contains(line))
            return line + QStringLiteral(" not in:\n") + output;
    return QString();
}
} // namespace

class TestPdfEncryption : public QObject
{
    Q_OBJECT
private slots:
    // Read back by qpdf and poppler, which derive everything themselves: each password opens the file as
    // what it is, with the key the content was encrypted with, the rights read back as made, and nothing
    // else opens it.
    void passwordsOpenTheFile_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QStringList>("wrong");
        QTest::newRow("last six of an ID")
            << QStringLiteral("02567X") << QStringLiteral("Kq7mZp3xTw9a") << QStringList{ "", "02567x", "2567X" };
        QTest::newRow("Chinese with a space, one-letter owner")
            << QStringLiteral("工资 2026") << QStringLiteral("x") << QStringList{ "", "工资2026", "X" };
        QTest::newRow("one character, Chinese owner")
            << QStringLiteral("7") << QStringLiteral("主管密码") << QStringList{ "", "主管", "77" };
        // Both count up to their 127th byte, which falls inside a character; a byte or more short is wrong.
        QTest::newRow("longer than 127 bytes")
            << QString(50, QChar(0x957F)) << QString(130, QLatin1Char('o'))
            << QStringList{ "", QString(42, QChar(0x957F)), QString(126, QLatin1Char('o')) };
    }
    void passwordsOpenTheFile()
    {
        QFETCH(QString, user);
        QFETCH(QString, owner);
        QFETCH(QStringList, wrong);
        const PdfEncryption encryption = PdfEncryption::make(user.toUtf8(), owner.toUtf8());
        PdfSplitter splitter(onePagePdf());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("slip.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(splitter.page(0, QStringLiteral("工资条"), encryption));
        file.close();

        const QString key = QStringLiteral("Encryption key = ") + QString::fromLatin1(encryption.key.toHex());
        const ToolRun asUser = qpdf({ "--show-encryption", "--show-encryption-key", "--password=" + user, path });
        const QString userMissing = missingFrom(
            asUser.output, QStringList{ "R = 6", "Supplied password is user password", key } + Permissions);
        QVERIFY2(userMissing.isEmpty(), qPrintable(userMissing));
        const ToolRun asOwner = qpdf({ "--show-encryption", "--show-encryption-key", "--password=" + owner, path });
        const QString ownerMissing = missingFrom(asOwner.output, { "Supplied password is owner password", key });
        QVERIFY2(ownerMissing.isEmpty(), qPrintable(ownerMissing));
        // --check also decrypts every stream and compares /Perms with /P.
        const ToolRun check = qpdf({ "--check", "--password=" + user, path });
        QVERIFY2(check.exitCode == 0, qPrintable(check.output));
        // poppler's command-line tools keep only 32 bytes of a password.
        if (user.toUtf8().size() <= 32)
            QVERIFY(runTool(QStringLiteral("pdftotext"), { "-upw", user, path, "-" }).contains("6000.00"));
        if (owner.toUtf8().size() <= 32)
            QVERIFY(runTool(QStringLiteral("pdftotext"), { "-opw", owner, path, "-" }).contains("6000.00"));
        QCOMPARE(qpdf({ "--requires-password", path }).exitCode, 0);
        for (const QString& password : wrong) {
            const ToolRun refused = qpdf({ "--check", "--password=" + password, path });
            QVERIFY2(refused.exitCode == 2 && refused.output.contains("invalid password"),
                     qPrintable(password + ": " + refused.output));
        }
    }

    // A file key shared between two employees' files would let either open the other's with their own.
    void eachFileHasItsOwnKeyAndSalts()
    {
        const PdfEncryption a = PdfEncryption::make("02567X", "owner");
        const PdfEncryption b = PdfEncryption::make("02567X", "owner");
        QCOMPARE(a.key.size(), 32);
        QVERIFY(a.key != b.key);
        QVERIFY(a.U != b.U && a.O != b.O && a.Perms != b.Perms);
    }
};

QTEST_MAIN(TestPdfEncryption)
#include "tst_pdfencryption.moc"
