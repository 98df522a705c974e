/*
 * Runs a PageStream into a QPdfWriter through a PdfPaperFilter, which corrects each page's box
 * from the stream's own sheet sizes, and reduces the result to done, cancelled or refused.
 * exportTo() writes through an AtomicFile and commits or cancels it by that result. toBytes()
 * writes into a memory buffer instead.
 */
#include "report/PdfExport.h"

#include "core/AtomicFile.h"
#include "core/Errors.h"
#include "report/PdfPaperFilter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPdfWriter>

PdfExport::PdfExport(const PreparedReport& report)
    : m_stream(report)
{
}

PdfExport::Outcome PdfExport::write(QIODevice* target, QString& refusal)
{
    const int first = m_stream.firstPage();
    const int last = m_stream.lastPage();
    PdfPaperFilter filter(target, [this, first, last](int page) {
        // Page k of the file is stream page first + k; past the last page the size is empty, and
        // the filter then leaves the box as Qt wrote it.
        return first + page <= last ? PdfPaperFilter::exactPoints(m_stream.sheet(first + page)) : QSizeF();
    });
    filter.open(QIODevice::WriteOnly);
    // QPdfWriter does not look at what its writes return: stop as soon as the file refuses one.
    m_stream.setProgress(
        [this, &filter](int done, int total) { return !filter.failed() && (!m_progress || m_progress(done, total)); });
    bool done = false;
    {
        // The writer lives in its own scope so that the filter's held-back bytes are passed on by
        // close() only after the writer is gone.
        QPdfWriter writer(&filter);
        writer.setCreator(QCoreApplication::applicationName());
        writer.setTitle(m_title);
        done = m_stream.run(writer);
    }
    filter.close();
    if (filter.failed()) {
        refusal = filter.errorString();
        return Outcome::Refused;
    }
    return done ? Outcome::Done : Outcome::Cancelled;
}

bool PdfExport::exportTo(const QString& path)
{
    AtomicFile file(path);
    file.open();
    QString refusal;
    const Outcome outcome = write(file.device(), refusal);
    if (outcome == Outcome::Cancelled) {
        file.cancel();
        return false;
    }
    // A refusal while the AtomicFile itself has not failed comes from the filter, so it is
    // reported here with the filter's reason.
    if (outcome == Outcome::Refused && !file.failed()) {
        file.cancel();
        throw AppError(QStringLiteral("无法写入文件“%1”：%2").arg(path, refusal));
    }
    // A refused write fails the commit with its reason; the earlier file stays as it was.
    file.commit();
    return true;
}

QByteArray PdfExport::toBytes()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString refusal;
    const Outcome outcome = write(&buffer, refusal);
    if (outcome == Outcome::Refused)
        throw AppError(QStringLiteral("无法生成 PDF：%1").arg(refusal));
    // A cancelled run yields an empty array rather than a partial PDF.
    return outcome == Outcome::Done ? bytes : QByteArray();
}
