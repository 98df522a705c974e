/*
 * Tests IniFile. The first write creates a mode-0600 file with GBK values and CRLF lines. Reads of
 * missing files, sections or keys return the default and create nothing. Rewrites keep unrelated
 * sections, keys and comments. Failed writes raise AppError and leave the file as it was. Also
 * covers the HOME-based settings path, Strings::trim and Strings::quoted, and MachineInfo. init
 * removes the file before each test.
 */
#include "core/Errors.h"
#include "core/Gbk.h"
#include "core/IniFile.h"
#include "core/MachineInfo.h"
#include "core/Strings.h"

#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

class TestIniFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path() const { return m_dir.filePath(QStringLiteral("LoginInfo.ini")); }
    QByteArray bytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int mode() const
    {
        struct stat st = {};
        // stat follows links; only the permission bits are kept, and a missing file gives -1.
        return ::stat(QFile::encodeName(path()).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }
    void put(const QByteArray& content) const
    {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

private slots:
    // init runs before every test function and data row, so each one starts with no settings file.
    void init() { QFile::remove(path()); }

    void firstWriteCreatesPrivateGbkFile()
    {
        IniFile ini(path());
        QVERIFY(!ini.exists());
        ini.writeString("LoginInfo", "UserID", QStringLiteral("张三"));
        ini.writeString("LoginInfo", "Password", "D495655882F9D46F63A4F23FEACB0C09");

        // The section comes first, then the keys in the order written, each ending with CRLF, and
        // the Chinese value appears as GBK bytes.
        QCOMPARE(bytes(),
                 QByteArray("[LoginInfo]\r\nUserID=\xD5\xC5\xC8\xFD\r\n"
                            "Password=D495655882F9D46F63A4F23FEACB0C09\r\n"));
        QCOMPARE(mode(), 0600);
        // A fresh object decodes the GBK value back into the same text.
        QCOMPARE(IniFile(path()).readString("LoginInfo", "UserID"), QStringLiteral("张三"));
    }

    void missingFileOrKeyReadsDefaultAndCreatesNothing()
    {
        IniFile ini(path());
        QCOMPARE(ini.readString("LoginInfo", "UserID"), QString());
        QCOMPARE(ini.readString("LoginInfo", "UserID", "x"), QStringLiteral("x"));
        // Reading alone never creates the file.
        QVERIFY(!QFile::exists(path()));
        ini.writeString("LoginInfo", "UserID", "a");
        // After a write, a key or section that was never written still reads empty.
        QCOMPARE(ini.readString("LoginInfo", "Password"), QString());
        QCOMPARE(ini.readString("Other", "UserID"), QString());
    }

    // A file written by hand or by another program keeps everything that is not rewritten.
    void otherSectionsAndKeysSurvive()
    {
        // The comment, the lowercase section and key, and the 0644 mode test what a rewrite keeps.
        put("; kept\r\n[Window]\r\nLeft=10\r\n\r\n[logininfo]\r\nuserid=old\r\nTheme=blue\r\n\r\n[Last]\r\nX=1\r\n");
        QVERIFY(::chmod(QFile::encodeName(path()).constData(), 0644) == 0);
        IniFile ini(path());
        ini.writeString("LoginInfo", "UserID", "new");
        ini.writeString("LoginInfo", "Password", "");
        ini.writeString("Extra", "Key", QStringLiteral("值"));

        // The header keeps its [logininfo] spelling, but the rewritten key line takes the writer's
        // UserID. The new key goes at the end of its section, before the blank line, and the new
        // section is added after a blank line at the end of the file.
        QCOMPARE(bytes(),
                 QByteArray("; kept\r\n[Window]\r\nLeft=10\r\n\r\n[logininfo]\r\nUserID=new\r\nTheme=blue\r\n"
                            "Password=\r\n\r\n[Last]\r\nX=1\r\n\r\n[Extra]\r\nKey=\xD6\xB5\r\n"));
        // Section and key lookups ignore case.
        QCOMPARE(ini.readString("Window", "LEFT"), QStringLiteral("10"));
        // A rewrite leaves the file at 0600 even though it was 0644.
        QCOMPARE(mode(), 0600);
    }

    void readingFollowsTheProfileReader_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("value");
        // Blanks around the key and the value are trimmed; the inner space stays.
        QTest::newRow("blanks around") << QByteArray("[LoginInfo]\r\n UserID =  a b \r\n") << "a b";
        QTest::newRow("unix line ends") << QByteArray("[LoginInfo]\nUserID=abc\n") << "abc";
        // With a repeated key, the first value wins.
        QTest::newRow("first of two") << QByteArray("[LoginInfo]\r\nUserID=1\r\nUserID=2\r\n") << "1";
        // Quotes are not stripped from values.
        QTest::newRow("quotes kept") << QByteArray("[LoginInfo]\r\nUserID='o''b'\r\n") << "'o''b'";
        QTest::newRow("other section") << QByteArray("[Other]\r\nUserID=x\r\n[LoginInfo]\r\n") << "";
        // Only the first '=' splits the key from the value.
        QTest::newRow("value with =") << QByteArray("[LoginInfo]\r\nUserID=a=b\r\n") << "a=b";
    }
    void readingFollowsTheProfileReader()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, value);
        put(content);
        QCOMPARE(IniFile(path()).readString("LoginInfo", "UserID"), value);
    }

    void writeFailuresRaiseAndLeaveTheFile_data()
    {
        QTest::addColumn<bool>("parentIsFile");
        QTest::addColumn<QString>("value");
        QTest::newRow("folder cannot exist") << true << "a";
        // A value holding a line break is refused instead of being written across lines.
        QTest::newRow("line break in value") << false << "a\r\n[Evil]";
    }
    void writeFailuresRaiseAndLeaveTheFile()
    {
        QFETCH(bool, parentIsFile);
        QFETCH(QString, value);
        put("[LoginInfo]\r\nUserID=old\r\n");
        // A regular file as the folder fails even for root.
        IniFile ini(parentIsFile ? path() + QStringLiteral("/LoginInfo.ini") : path());
        try {
            ini.writeString("LoginInfo", "UserID", value);
            QFAIL("no error");
        } catch (const AppError& e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("无法写入设置文件")), qPrintable(e.text()));
        }
        // Either failure leaves the file's bytes untouched.
        QCOMPARE(bytes(), QByteArray("[LoginInfo]\r\nUserID=old\r\n"));
    }

    void settingsPathIsInHome()
    {
        const QByteArray home = qgetenv("HOME");
        // loginSettingsPath must follow HOME; the old value is restored afterwards.
        qputenv("HOME", m_dir.path().toLocal8Bit());
        QCOMPARE(IniFile::loginSettingsPath(), m_dir.path() + QStringLiteral("/LoginInfo.ini"));
        qputenv("HOME", home);
    }

    void trimAndQuote_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "demo"
                               << "demo"
                               << "'demo'";
        // trim removes spaces, tabs and control characters at both ends and keeps the inner space;
        // quoted wraps the text unchanged.
        QTest::newRow("blanks and controls")
            << QStringLiteral(" \t\x01 de mo\r\n") << "de mo" << QStringLiteral("' \t\x01 de mo\r\n'");
        // The ideographic space is not trimmed.
        QTest::newRow("ideographic space stays")
            << QStringLiteral("\u3000张三") << QStringLiteral("\u3000张三") << QStringLiteral("'\u3000张三'");
        // quoted doubles each single quote and wraps the text: o'brien' becomes 'o''brien'''.
        QTest::newRow("quotes doubled") << "o'brien'"
                                        << "o'brien'"
                                        << "'o''brien'''";
        QTest::newRow("empty") << ""
                               << ""
                               << "''";
    }
    void trimAndQuote()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QFETCH(QString, quoted);
        QCOMPARE(Strings::trim(text), trimmed);
        QCOMPARE(Strings::quoted(text), quoted);
    }

    void machineNameAndAddress()
    {
        const QString name = MachineInfo::computerName();
        // The name must be at most 15 characters, contain no dot and be upper case.
        QVERIFY(name.size() <= 15);
        QVERIFY(!name.contains('.'));
        QCOMPARE(name, name.toUpper());
        const QHostAddress ip(MachineInfo::localIpAddress());
        // The address must be IPv4.
        QCOMPARE(ip.protocol(), QAbstractSocket::IPv4Protocol);
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
