/*
 * Checks a name pattern and password rule against a batch, then works out one SplitRow per record:
 * a safe, unique file name and a password, or a problem that keeps the row from being written. pdf
 * renders one record on its own. writeFiles hands the rows without a problem to the nested Writer,
 * which draws them in runs of sixteen, cuts each run's document into per-record files and commits
 * a run's files together. Writer's counters are atomics shared by the worker threads; the calling
 * thread reports progress and passes a cancel on through stop.
 */
#include "io/SlipSplit.h"

#include "core/AtomicFile.h"
#include "core/Errors.h"
#include "io/FileNames.h"
#include "io/PdfSplitter.h"
#include "io/PlaceholderText.h"
#include "report/PdfExport.h"

#include <QDir>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

const QString SlipSplit::DefaultNamePattern = QStringLiteral("{姓名}_{年}年{月}月工资条.pdf");

namespace {
QString braced(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        out << QLatin1Char('{') + n + QLatin1Char('}');
    return out.join(QLatin1Char(' '));
}
} // namespace

SlipSplit::SlipSplit(const SlipBatch& batch, const QString& namePattern, const PasswordRule& rule)
    : m_batch(batch)
{
    if (namePattern.trimmed().isEmpty())
        throw AppError(QStringLiteral("请填写文件名。"));
    const PlaceholderText pattern(namePattern);
    const QStringList unknown = pattern.unknown(batch.placeholderNames());
    // Every unknown placeholder is listed in braces, together with all the names the batch offers.
    if (!unknown.isEmpty())
        throw AppError(QStringLiteral("文件名中的 %1 不是本帐套的项目。可用的有：%2")
                           .arg(braced(unknown), braced(batch.placeholderNames())));
    if (rule.mode == PasswordRule::Mode::Fixed && rule.fixed.isEmpty())
        throw AppError(QStringLiteral("请填写打开密码。"));
    if (rule.mode == PasswordRule::Mode::Item && !batch.captions.contains(rule.caption))
        throw AppError(QStringLiteral("本帐套没有项目“%1”，无法取得打开密码。").arg(rule.caption));

    UniqueFileNames names;
    const int count = batch.count();
    m_rows.reserve(count);
    for (int record = 0; record < count; ++record) {
        SplitRow row;
        row.record = record;
        row.employee = batch.employeeName(record);
        QString name = pattern.expand([&](const QString& n) { return batch.value(record, n); });
        // A pattern expanding to "slip" becomes "slip.pdf"; "slip.PDF" is kept as it is, since the
        // test ignores case.
        if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            name += QLatin1String(".pdf");
        // The fallback name is numbered from 1, and names.take keeps names unique within this
        // split.
        row.fileName = names.take(FileNames::safe(name, QStringLiteral("工资条%1").arg(record + 1)));
        if (rule.mode == PasswordRule::Mode::Fixed) {
            row.password = rule.fixed;
        } else if (rule.mode == PasswordRule::Mode::Item) {
            const QString value = batch.value(record, rule.caption);
            // With last = 4, a value "A1B2C3" gives "B2C3"; a value shorter than 4 is used whole.
            // An empty result makes the row a problem, so it is never written.
            row.password = rule.last > 0 ? value.right(rule.last) : value;
            if (row.password.isEmpty())
                row.problem = QStringLiteral("密码项目“%1”为空，未生成文件").arg(rule.caption);
        }
        m_rows.append(row);
    }
}

int SlipSplit::problemCount() const
{
    int n = 0;
    for (const SplitRow& row : m_rows)
        n += row.problem.isEmpty() ? 0 : 1;
    return n;
}

QString SlipSplit::titleOf(const SplitRow& row) const
{
    return QStringLiteral("工资条 %1 %2年%3月 %4").arg(m_batch.setName, m_batch.year, m_batch.month, row.employee);
}

QByteArray SlipSplit::pdf(int index) const
{
    const SplitRow& row = m_rows.at(index);
    // The record is drawn into its own document, so its slip is page index 0, the same indexing
    // writeRun uses with i - first.
    PdfSplitter pages(PdfExport(m_batch.pages->recordPages(row.record)).toBytes());
    return pages.page(0, titleOf(row), row.password);
}

// One thread more than the cores it uses: while a thread waits for the disk to take its run's files, the
// spare one keeps the core busy (measured on two cores: 5 to 8 % less time, 5 MB more memory).
int SlipSplit::defaultThreads()
{
    // Example: one core gives 2 threads; eight cores give 3.
    return qBound(1, QThread::idealThreadCount(), 2) + 1;
}

// Qt embeds each font anew for every document, and builds its reverse map over all 65,536 code points
// as it does: a document per slip costs four times the slip itself. So slips are drawn sixteen at a time
// into one document that is then cut into pages (a file's fonts carry the glyphs of its run, about 20 %
// more bytes), and the files of a run wait for the disk together.
class SlipSplit::Writer
{
public:
    static constexpr int RunLength = 16;

    Writer(SlipSplit& split, const QString& folder)
        : m_split(split)
        , m_dir(folder)
    {
        // Rows with a problem are never queued and count as done from the start. Example: 40 rows
        // with 3 problems give 37 queued, (37 + 15) / 16 = 3 runs, and m_done starting at 3.
        for (int i = 0; i < split.m_rows.size(); ++i)
            if (split.m_rows[i].problem.isEmpty())
                m_todo << i;
        m_runs = int((m_todo.size() + RunLength - 1) / RunLength);
        m_done = int(split.m_rows.size() - m_todo.size());
    }

    int done() const { return m_done; }
    bool finished() const { return m_finishedWorkers == m_workers; }
    void stop() { m_stopped = true; }

    // Takes runs until none is left or the writer is stopped; `after` is told of each row written.
    void work(const std::function<bool()>& after = {})
    {
        // The atomic post-increment hands each run number to one thread only.
        for (int run = m_nextRun++; run < m_runs && !m_stopped; run = m_nextRun++)
            writeRun(run, after);
    }

    void runOnThreads(int threads, const Progress& progress)
    {
        m_workers = threads;
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([this] {
                // A worker's callback only wakes the waiting caller and never stops the work;
                // cancelling comes from the caller's progress check.
                work([this] {
                    m_wake.notify_all();
                    return true;
                });
                // The count is raised before the notify, so the waiting loop sees finished() when
                // it wakes.
                ++m_finishedWorkers;
                m_wake.notify_all();
            });
        const int total = int(m_split.m_rows.size());
        int told = -1;
        while (true) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // Wakes when a row is done or the last worker ends, and otherwise every 100 ms.
                m_wake.wait_for(lock, std::chrono::milliseconds(100), [&] { return finished() || m_done != told; });
            }
            // over is read before m_done, so the last pass still reports the final count before
            // leaving.
            const bool over = finished();
            told = m_done;
            // Once stopped, progress is not asked again, but the loop keeps waiting until every
            // worker has ended.
            if (!m_stopped && !progress(told, total))
                stop();
            if (over)
                break;
        }
        for (std::thread& w : workers)
            w.join();
    }

private:
    void writeRun(int run, const std::function<bool()>& after)
    {
        const int first = run * RunLength;
        // The last run may be short: with 37 queued, run 2 covers positions 32 to 36.
        const int last = int(qMin<qsizetype>(first + RunLength, m_todo.size()));
        try {
            PreparedReport pages;
            for (int i = first; i < last; ++i) {
                // Records are appended in queue order, so splitter page i - first belongs to row
                // m_todo[i].
                const PreparedReport one = m_split.m_batch.pages->recordPages(m_split.m_rows[m_todo[i]].record);
                for (const PageTemplate& t : one.templates())
                    pages.append(t);
            }
            PdfSplitter splitter(PdfExport(pages).toBytes());
            AtomicFileBatch files;
            QVector<int> added;
            for (int i = first; i < last && !m_stopped; ++i) {
                SplitRow& row = m_split.m_rows[m_todo[i]];
                try {
                    files.add(m_dir.filePath(row.fileName),
                              splitter.page(i - first, m_split.titleOf(row), row.password));
                    added << m_todo[i];
                } catch (const AppError& e) {
                    row.problem = e.text();
                    ++m_done;
                }
            }
            // Rows are marked written only after the whole run commits. If the commit throws, the
            // handler below gives each row of the run that is neither written nor failed the same
            // reason.
            files.commit();
            for (int index : added) {
                m_split.m_rows[index].written = true;
                ++m_done;
                if (after && !after())
                    stop();
            }
        } catch (const std::exception& e) {
            // An AppError gives its own text; any other exception gives what() decoded in the
            // local encoding.
            const QString why = dynamic_cast<const AppError*>(&e) ? static_cast<const AppError&>(e).text()
                                                                  : QString::fromLocal8Bit(e.what());
            for (int i = first; i < last; ++i) {
                SplitRow& row = m_split.m_rows[m_todo[i]];
                if (!row.written && row.problem.isEmpty()) {
                    row.problem = why;
                    ++m_done;
                }
            }
        }
    }

    SlipSplit& m_split;
    const QDir m_dir;
    QVector<int> m_todo;
    int m_runs = 0;
    std::atomic<int> m_nextRun{ 0 };
    std::atomic<int> m_done{ 0 };
    std::atomic<bool> m_stopped{ false };
    int m_workers = 1;
    std::atomic<int> m_finishedWorkers{ 0 };
    std::mutex m_mutex;
    std::condition_variable m_wake;
};

bool SlipSplit::writeFiles(const QString& folder, const Progress& progress, int threads)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("无法创建文件夹“%1”。").arg(QDir::toNativeSeparators(folder)));
    Writer writer(*this, folder);
    const int total = int(m_rows.size());
    bool cancelled = false;
    const Progress tell = [&](int done, int all) {
        // No progress callback counts as never cancelling; cancelled keeps the last answer for the
        // return value.
        cancelled = progress && !progress(done, all);
        return !cancelled;
    };
    // With one thread the caller does the work itself and is told after each written row.
    if (threads <= 1)
        writer.work([&] { return tell(writer.done(), total); });
    else
        writer.runOnThreads(threads, tell);
    return !cancelled;
}
