#pragma once

#include "db/MailSettings.h"
#include "io/SlipBatch.h"

#include <QVector>
#include <functional>

// What opens an employee's file: nothing, one text for all, or the value of an item (its last N characters).
struct PasswordRule
{
    using Mode = MailSettings::PasswordMode;
    Mode mode = Mode::None;
    QString fixed;
    QString caption;
    int last = 0; // 0: the whole value
};

// One employee's file: its name and password, or why it is not written.
struct SplitRow
{
    int record = 0;
    QString employee;
    QString fileName;
    QString password; // empty: not encrypted
    QString problem; // set when the file is not written
    bool written = false;
};

// One PDF per salary row, each holding that row's slip alone, on the same paper and in the same style as
// printing; encrypted when a password applies. Names come from a pattern and are made safe and unique;
// a row whose password item is empty gets no file and says so.
class SlipSplit
{
public:
    // Told after each row from the thread that called writeFiles; answering false cancels.
    using Progress = std::function<bool(int done, int total)>;

    // Raises AppError for a pattern naming no item, or a rule that cannot give a password.
    SlipSplit(const SlipBatch& batch, const QString& namePattern, const PasswordRule& rule);

    const SlipBatch& batch() const { return m_batch; }
    const QVector<SplitRow>& rows() const { return m_rows; }
    int problemCount() const;

    // The bytes of a row's file.
    QByteArray pdf(int row) const;
    // Writes every row without a problem into the folder (made when missing), each file whole or not at
    // all; a file that cannot be written becomes that row's problem. False when cancelled: the files
    // written so far stay, and no half-written one. Works on `threads` threads (1: the caller's own);
    // the data set is only read meanwhile.
    bool writeFiles(const QString& folder, const Progress& progress = {}, int threads = defaultThreads());

    static int defaultThreads();
    static const QString DefaultNamePattern;

private:
    class Writer;
    QString titleOf(const SplitRow& row) const;

    SlipBatch m_batch;
    QVector<SplitRow> m_rows;
};
