/*
 * Whole-or-nothing file writing comes in two forms here. AtomicFile writes one file through a
 * QSaveFile with CheckedDevice in between, so writers that only take a QIODevice are checked too;
 * open must come before write, device or commit, and every failure cancels and throws AppError.
 * AtomicFileBatch writes each file under a hidden temporary name beside its target and leaves the
 * disk sync and the renames to one commit. Both count their bytes in one process-wide counter that
 * failWritesAfter sets against a limit, making writes come up short once it is passed.
 */
#include "core/AtomicFile.h"

#include "core/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Files for each employee are written on several threads at once.
std::atomic<qint64> g_failAfter{ -1 };
// Counts bytes from AtomicFile and AtomicFileBatch alike against g_failAfter; failWritesAfter
// resets it.
std::atomic<qint64> g_written{ 0 };
} // namespace

// Passes writes on to the temporary file and remembers the first one that did not go through whole.
class AtomicFile::CheckedDevice : public QIODevice
{
public:
    explicit CheckedDevice(QSaveFile& file)
        : m_file(file)
    {
        // Opened here, so a writer handed device() can write at once without opening it itself.
        QIODevice::open(QIODevice::WriteOnly);
    }

    QString failure() const { return m_failure; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // After the first failure every further write is refused, so failure() keeps the first
        // reason.
        if (!m_failure.isEmpty())
            return -1;
        qint64 allowed = size;
        // With the seam set, only what is left under the limit goes through: limit 100, 90 written
        // and 30 asked gives 10, and the short write fails.
        if (g_failAfter >= 0)
            allowed = qBound<qint64>(0, g_failAfter - g_written, size);
        const qint64 written = allowed > 0 ? m_file.write(data, allowed) : 0;
        if (written > 0)
            g_written += written;
        if (written != size) {
            // A QSaveFile error with a negative result gives that error's text; a short write with
            // no error is reported as a full disk.
            m_failure = m_file.error() != QFileDevice::NoError && written < 0 ? m_file.errorString()
                                                                              : QStringLiteral("磁盘空间不足");
            setErrorString(m_failure);
            return -1;
        }
        return written;
    }

private:
    QSaveFile& m_file;
    QString m_failure;
};

AtomicFile::AtomicFile(const QString& path)
    : m_path(path)
    , m_permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther)
{
}

AtomicFile::~AtomicFile()
{
    if (!m_committed)
        cancel();
}

void AtomicFile::failWritesAfter(qint64 bytes)
{
    // Resets the counter as well, so the limit counts from this call on.
    g_failAfter = bytes;
    g_written = 0;
}

void AtomicFile::fail(const QString& why)
{
    // The temporary file is dropped before the throw, so the old target stays as it was.
    cancel();
    throw AppError(QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(m_path), why));
}

void AtomicFile::open()
{
    m_file = std::make_unique<QSaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly))
        fail(m_file->errorString());
    if (m_setPermissions)
        m_file->setPermissions(m_permissions);
    // The device holds a reference to m_file, so it must go first; cancel resets it before the
    // file.
    m_device = std::make_unique<CheckedDevice>(*m_file);
}

QIODevice* AtomicFile::device()
{
    return m_device.get();
}

bool AtomicFile::failed() const
{
    // False before open, when there is no device yet.
    return m_device && !m_device->failure().isEmpty();
}

void AtomicFile::write(const QByteArray& bytes)
{
    if (m_device->write(bytes) != bytes.size())
        fail(m_device->failure());
}

void AtomicFile::commit()
{
    // A writer using device() may ignore a refused write, so a failure recorded there is checked
    // before anything is committed.
    if (failed())
        fail(m_device->failure());
    if (!m_file->flush() || m_file->error() != QFileDevice::NoError)
        fail(m_file->errorString());
    if (!m_file->commit())
        fail(m_file->errorString());
    m_committed = true;
}

void AtomicFile::cancel()
{
    // Device first, as it refers to m_file; after a commit only the device goes and the file
    // stays.
    m_device.reset();
    if (m_file && !m_committed) {
        m_file->cancelWriting();
        m_file.reset();
    }
}

namespace {
[[noreturn]] void failBatch(const QString& path, const QString& why)
{
    throw AppError(QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), why));
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Everything written to the folder's file system reaches the disk, the folder's entries too.
bool syncFolder(const QString& folder, bool wholeFileSystem)
{
    // A folder opened read-only: fsync on it makes its entries durable, and with wholeFileSystem,
    // syncfs on Linux or sync elsewhere flushes file data as well.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
#ifdef Q_OS_LINUX
    bool ok = !wholeFileSystem || ::syncfs(fd) == 0;
#else
    bool ok = !wholeFileSystem || (::sync(), true);
#endif
    // fsync runs even when the file-system sync failed; either failure makes the result false.
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    return ok;
}
} // namespace

AtomicFileBatch::~AtomicFileBatch()
{
    for (const Pending& p : m_pending)
        QFile::remove(p.temporary);
}

void AtomicFileBatch::add(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    // A hidden name beside the target, /out/a.pdf giving /out/.a.pdf. plus six characters
    // QTemporaryFile fills in, so the later rename stays within one folder.
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!file.open())
        failBatch(path, file.errorString());
    // Kept on close: the file must live until commit renames it or the destructor removes it.
    file.setAutoRemove(false);
    const QString temporary = file.fileName();
    // Owner writes, everyone reads: what a file the program writes gets (AtomicFile's default).
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    qint64 allowed = bytes.size();
    // The same seam and byte counter as CheckedDevice uses.
    if (g_failAfter >= 0)
        allowed = qBound<qint64>(0, g_failAfter - g_written, bytes.size());
    const qint64 written = allowed > 0 ? file.write(bytes.constData(), allowed) : 0;
    if (written > 0)
        g_written += written;
    const bool flushed = written == bytes.size() && file.flush();
    // With no file error, a short write or failed flush is reported as a full disk.
    const QString why = file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("磁盘空间不足");
    file.close();
    if (!flushed) {
        QFile::remove(temporary);
        failBatch(path, why);
    }
    m_pending.append({ temporary, target.absoluteFilePath() });
}

void AtomicFileBatch::commit()
{
    // A set, so a folder that holds many targets is synced only once.
    QSet<QString> folders;
    for (const Pending& p : m_pending)
        folders.insert(QFileInfo(p.target).absolutePath());
    // Data first, on disk under the temporary names; only then may a final name point at it.
    for (const QString& folder : folders)
        if (!syncFolder(folder, true))
            failBatch(folder, systemError());
    while (!m_pending.isEmpty()) {
        // Taken off the list before renaming, so after a failed rename the destructor removes only
        // temporaries not yet tried.
        const Pending p = m_pending.takeFirst();
        if (::rename(QFile::encodeName(p.temporary).constData(), QFile::encodeName(p.target).constData()) != 0) {
            const QString why = systemError();
            QFile::remove(p.temporary);
            failBatch(p.target, why);
        }
    }
    // This pass only fsyncs the folders, which makes the new names durable.
    for (const QString& folder : folders)
        if (!syncFolder(folder, false))
            failBatch(folder, systemError());
}
