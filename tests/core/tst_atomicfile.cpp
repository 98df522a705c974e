/*
 * Tests that AtomicFile and AtomicFileBatch replace target files whole or not at all. Failures are
 * injected with failWritesAfter, and the old content must then survive while AppError carries a
 * message. Also tests that IniFile rejects settings paths that are symlinks, folders or oversized
 * files, neither reading nor replacing them. cleanup turns injection off and empties the shared
 * temporary folder after each test.
 */
#include "core/AtomicFile.h"
#include "core/Errors.h"
#include "core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    // A marker that can never equal the expected bytes, so a missing file fails the comparison
    // instead of matching empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

int modeOf(const QString& path)
{
    struct stat st = {};
    // lstat does not follow links; only the permission bits are kept, and a path that cannot be
    // read gives -1.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
} // namespace

class TestAtomicFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name = QStringLiteral("out.bin")) const { return m_dir.filePath(name); }

private slots:
    void cleanup()
    {
        // -1 turns failure injection off, so a test that fails part-way cannot make later tests
        // fail their writes.
        AtomicFile::failWritesAfter(-1);
        // Hidden entries are included so that no leftover file skews the file counts of the next
        // test.
        for (const QString& f : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(m_dir.filePath(f));
    }

    void replacesTheFileWhole()
    {
        put(path(), "old");
        AtomicFile out(path());
        out.open();
        out.write("new ");
        // Both write paths go to the same pending content, giving "new " followed by "content".
        out.device()->write("content");
        out.commit();
        QCOMPARE(contentOf(path()), QByteArray("new content"));
        // A count of one means no temporary file is left beside the target.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A group of files: the one that does not fit is named and not written, the others land whole at
    // commit, and nothing appears under a final name before it.
    void aBatchWritesWholeFilesOnly()
    {
        put(path("b.pdf"), "old b");
        AtomicFileBatch batch;
        batch.add(path("a.pdf"), QByteArray(100, 'a'));
        AtomicFile::failWritesAfter(50); // the disk fills half-way through b
        // The lambda gives an empty string when add does not throw, so the test can keep using the
        // same batch after the failure.
        const QString error = [&] {
            try {
                batch.add(path("b.pdf"), QByteArray(100, 'b'));
            } catch (const AppError& e) {
                return e.text();
            }
            return QString();
        }();
        // Injection is turned off before c is added, so c must succeed.
        AtomicFile::failWritesAfter(-1);
        // The message must carry the expected prefix and name the file that failed.
        QVERIFY2(error.contains(QStringLiteral("无法写入文件")) && error.contains(QStringLiteral("b.pdf")),
                 qPrintable(error));
        batch.add(path("c.pdf"), "c");
        // a was added first but may not appear under its final name before commit.
        QVERIFY(!QFile::exists(path("a.pdf")));
        batch.commit();
        QCOMPARE(contentOf(path("a.pdf")), QByteArray(100, 'a'));
        // b's failed add leaves its old content in place.
        QCOMPARE(contentOf(path("b.pdf")), QByteArray("old b"));
        QCOMPARE(contentOf(path("c.pdf")), QByteArray("c"));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
        {
            // A batch destroyed without commit must write nothing and leave no temporary file, so
            // the count stays at three.
            AtomicFileBatch dropped;
            dropped.add(path("d.pdf"), "d");
        }
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    // A disk that fills up at any point leaves the old file as it was, and says so.
    void aFailedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<qint64>("failAfter");
        QTest::addColumn<bool>("throughDevice");
        // The limit is the number of bytes allowed before writes fail: 0 fails at the first byte,
        // and 5 fails inside the ten-byte write.
        QTest::newRow("first byte") << qint64(0) << false;
        QTest::newRow("mid write") << qint64(5) << false;
        // This row writes through device() and leaves only commit to report the failure.
        QTest::newRow("device of a writer") << qint64(3) << true;
    }
    void aFailedWriteKeepsTheOldFile()
    {
        QFETCH(qint64, failAfter);
        QFETCH(bool, throughDevice);
        put(path(), "the earlier file");
        AtomicFile::failWritesAfter(failAfter);
        QString error;
        try {
            AtomicFile out(path());
            out.open();
            if (throughDevice) {
                // A writer that ignores write results (QPdfWriter) learns nothing; commit does.
                out.device()->write("0123456789");
                out.device()->write("more");
            } else {
                out.write("0123456789");
            }
            out.commit();
        } catch (const AppError& e) {
            error = e.text();
        }
        // Both expected phrases must appear, whichever write path failed.
        QVERIFY2(error.startsWith(QStringLiteral("无法写入文件")), qPrintable(error));
        QVERIFY(error.contains(QStringLiteral("磁盘空间不足")));
        QCOMPARE(contentOf(path()), QByteArray("the earlier file"));
        // Exactly one file remains, so no temporary file survives the failure.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void theSettingsFileSurvivesAFullDisk()
    {
        // Many more than 10 bytes, so the rewrite fails part-way through.
        const QByteArray before("[LoginInfo]\r\nUserID=old\r\n\r\n[Other]\r\nKey=1\r\n");
        put(path("LoginInfo.ini"), before);
        IniFile ini(path("LoginInfo.ini"));
        AtomicFile::failWritesAfter(10);
        QVERIFY_THROWS_EXCEPTION(AppError, ini.writeString("LoginInfo", "UserID", "new"));
        // The file keeps its exact bytes, CRLF breaks and blank line included.
        QCOMPARE(contentOf(path("LoginInfo.ini")), before);
        // The object still holds what the file holds.
        QCOMPARE(ini.readString("LoginInfo", "UserID"), QStringLiteral("old"));
    }

    // Links, folders and oversized files are not ours: neither read nor replaced.
    void settingsFilesThatAreNotOursAreLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("symlink") << "symlink";
        QTest::newRow("directory") << "directory";
        QTest::newRow("over 64 KB") << "large";
    }
    void settingsFilesThatAreNotOursAreLeftAlone()
    {
        QFETCH(QString, kind);
        const QString ini = path("LoginInfo.ini");
        const QString other = path("other.txt");
        const QByteArray otherBytes("[LoginInfo]\nUserID=victim\nline two\n");
        put(other, otherBytes);
        // A known mode, so modeOf can show that the target's permissions are unchanged.
        QVERIFY(::chmod(QFile::encodeName(other).constData(), 0644) == 0);
        if (kind == "symlink")
            QVERIFY(QFile::link(other, ini));
        else if (kind == "directory")
            QVERIFY(QDir().mkdir(ini));
        else
            put(ini, "[LoginInfo]\r\nUserID=big\r\n" + QByteArray(IniFile::MaxSize, ';'));
        // Only the oversized row keeps a copy, for the byte comparison below.
        const QByteArray iniBytes = kind == "large" ? contentOf(ini) : QByteArray();

        IniFile settings(ini);
        QVERIFY(!settings.problem().isEmpty());
        QVERIFY2(settings.problem().startsWith(QStringLiteral("设置文件")), qPrintable(settings.problem()));
        // The default comes back instead of the link target's value.
        QCOMPARE(settings.readString("LoginInfo", "UserID", "none"), QStringLiteral("none"));
        QVERIFY_THROWS_EXCEPTION(AppError, settings.writeString("LoginInfo", "Password", "DIGEST"));

        // The linked file keeps both its bytes and its mode.
        QCOMPARE(contentOf(other), otherBytes);
        QCOMPARE(modeOf(other), 0644);
        if (kind == "symlink")
            QVERIFY(QFileInfo(ini).isSymLink());
        if (kind == "directory")
            QVERIFY(QFileInfo(ini).isDir());
        if (kind == "large")
            QCOMPARE(contentOf(ini), iniBytes);
        // removeRecursively clears the folder row; QFile::remove clears the link and the large
        // file. cleanup removes files only.
        QDir(ini).removeRecursively();
        QFile::remove(ini);
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
