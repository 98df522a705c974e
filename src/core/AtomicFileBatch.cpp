/*
 * Each file goes under a hidden temporary name beside its target, is written and flushed in add,
 * and is recorded as a pair. commit syncs the file system of each folder involved once, renames
 * every temporary into place in order and then fsyncs the folders again. The destructor removes
 * the temporaries still pending, and every failure throws AppError naming the path and the reason.
 */
#include "core/AtomicFileBatch.h"

#include "core/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
[[noreturn]] void fail(const QString& path, const QString& why)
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
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
#ifdef Q_OS_LINUX
    bool ok = !wholeFileSystem || ::syncfs(fd) == 0;
#else
    bool ok = !wholeFileSystem || (::sync(), true);
#endif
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
    // The temporary sits in the target's folder, so the rename in commit stays within one folder.
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!file.open())
        fail(path, file.errorString());
    // Not removed on close: commit renames it or the destructor deletes it.
    file.setAutoRemove(false);
    const QString temporary = file.fileName();
    // Owner writes, everyone reads: what a file the program writes gets (AtomicFile's default).
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    const qint64 written = file.write(bytes);
    const bool flushed = written == bytes.size() && file.flush();
    // With no file error, a short write or failed flush is reported as a full disk.
    const QString why = file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("磁盘空间不足");
    file.close();
    if (!flushed) {
        QFile::remove(temporary);
        fail(path, why);
    }
    m_pending.append({ temporary, target.absoluteFilePath() });
}

void AtomicFileBatch::commit()
{
    // A set, so each folder is synced once however many targets it holds.
    QSet<QString> folders;
    for (const Pending& p : m_pending)
        folders.insert(QFileInfo(p.target).absolutePath());
    // Data first, on disk under the temporary names; only then may a final name point at it.
    for (const QString& folder : folders)
        if (!syncFolder(folder, true))
            fail(folder, systemError());
    while (!m_pending.isEmpty()) {
        // Removed from the list before renaming, so after a failure the destructor deletes only
        // the ones never tried.
        const Pending p = m_pending.takeFirst();
        if (::rename(QFile::encodeName(p.temporary).constData(), QFile::encodeName(p.target).constData()) != 0) {
            const QString why = systemError();
            QFile::remove(p.temporary);
            fail(p.target, why);
        }
    }
    // Only the folders this time, making the renamed entries durable.
    for (const QString& folder : folders)
        if (!syncFolder(folder, false))
            fail(folder, systemError());
}
