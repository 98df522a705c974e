#include "report/PdfExport.h"

#include "core/AtomicFile.h"
#include "core/Errors.h"
#include "report/PdfPaperFilter.h"

#include <QCoreApplication>
#include <QPdfWriter>

PdfExport::PdfExport(const PreparedReport& report)
    : m_stream(report)
{
}

bool PdfExport::exportTo(const QString& path)
{
    AtomicFile file(path);
    file.open();
    const int first = m_stream.firstPage();
    const int last = m_stream.lastPage();
    PdfPaperFilter filter(file.device(), [this, first, last](int page) {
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
    if (!done && !filter.failed()) {
        file.cancel();
        return false;
    }
    if (filter.failed() && !file.failed()) {
        file.cancel();
        throw AppError(QStringLiteral("无法写入文件“%1”：%2").arg(path, filter.errorString()));
    }
    // A refused write fails the commit with its reason; the earlier file stays as it was.
    file.commit();
    return true;
}
