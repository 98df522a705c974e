#include "report/PdfExport.h"

#include "core/Errors.h"
#include "report/PdfPaperFilter.h"

#include <QCoreApplication>
#include <QPdfWriter>
#include <QSaveFile>

namespace {
AppError writeError(const QString& path, const QString& reason)
{
    return AppError(QStringLiteral("无法写入文件“%1”：%2").arg(path, reason));
}
} // namespace

PdfExport::PdfExport(const PreparedReport& report)
    : m_stream(report)
{
}

bool PdfExport::exportTo(const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw writeError(path, file.errorString());
    const int first = m_stream.firstPage();
    const int last = m_stream.lastPage();
    PdfPaperFilter filter(&file, [this, first, last](int page) {
        return first + page <= last ? PdfPaperFilter::exactPoints(m_stream.sheet(first + page)) : QSizeF();
    });
    filter.open(QIODevice::WriteOnly);
    // QPdfWriter does not look at what its writes return: stop as soon as the file refuses one.
    m_stream.setProgress(
        [this, &filter](int done, int total) { return !filter.failed() && (!m_progress || m_progress(done, total)); });
    bool done = false;
    {
        QPdfWriter writer(&filter);
        writer.setCreator(QCoreApplication::applicationName());
        writer.setTitle(m_title);
        done = m_stream.run(writer);
    }
    filter.close();
    // Qt 6.4's commit() does not report a failed final flush: ask for it first.
    if (filter.failed() || (done && !file.flush())) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw writeError(path, reason);
    }
    if (!done) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        throw writeError(path, file.errorString());
    return true;
}
