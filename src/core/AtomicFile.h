#pragma once

#include <QFileDevice>
#include <QString>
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
