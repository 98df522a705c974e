#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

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
