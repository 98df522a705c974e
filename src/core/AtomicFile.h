#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QVector>
#include <memory>

class QIODevice;
class QSaveFile;

// Writes a file whole or not at all. Bytes go to a temporary file beside the target; every write and the
// final flush are checked (Qt 6.4's QSaveFile::commit alone misses a failed last write on a full disk),
// and any failure drops the temporary file and leaves the old one as it was.
class AtomicFile
{
public:
    explicit AtomicFile(const QString& path);
    ~AtomicFile(); // drops everything unless committed

    // Without this a new file gets the usual permissions and a replaced one keeps its own.
    void setPermissions(QFileDevice::Permissions permissions)
    {
        m_permissions = permissions;
        m_setPermissions = true;
    }

    // Each raises AppError "无法写入文件“…”：reason".
    void open();
    void write(const QByteArray& bytes);
    void commit();
    void cancel();

    // For writers that take a device (QPdfWriter): what they write there is checked the same way.
    QIODevice* device();
    bool failed() const;

    // Test seam: writes fail, as on a full disk, once this many bytes went through in a process; -1 ends it.
    static void failWritesAfter(qint64 bytes);

private:
    class CheckedDevice;
    [[noreturn]] void fail(const QString& why);

    QString m_path;
    QFileDevice::Permissions m_permissions;
    bool m_setPermissions = false;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<CheckedDevice> m_device;
    bool m_committed = false;
};

// Writes a group of files, each whole or not at all, with one wait for the disk for the whole group:
// bytes go to temporary files beside their targets, and commit() flushes them together and renames each
// into place. Thousands of small files would otherwise wait for the disk one by one (AtomicFile flushes
// every file on its own).
class AtomicFileBatch
{
public:
    AtomicFileBatch() = default;
    ~AtomicFileBatch(); // drops whatever was not committed
    AtomicFileBatch(const AtomicFileBatch&) = delete;
    AtomicFileBatch& operator=(const AtomicFileBatch&) = delete;

    // Raises AppError "无法写入文件“…”：reason" for this file alone; those added before stay in the batch.
    void add(const QString& path, const QByteArray& bytes);
    // Raises AppError when the group cannot be flushed or a file not be renamed: the files renamed before
    // that keep their new content, the rest keep their old one.
    void commit();

private:
    struct Pending
    {
        QString temporary;
        QString target;
    };
    QVector<Pending> m_pending;
};
