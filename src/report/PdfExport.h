#pragma once

#include "report/PageStream.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// Writes prepared pages to a PDF file. The file appears under its name only when every page is written:
// pages go to a temporary file beside it that is renamed at the end, so a cancelled or failed export
// leaves an earlier file of that name as it was and no half-written one. Each page's box is the exact paper.
class PdfExport
{
public:
    explicit PdfExport(const PreparedReport& report);

    void setRange(int from, int to) { m_stream.setRange(from, to); }
    void setProgress(PageStream::Progress progress) { m_progress = std::move(progress); }
    void setTitle(const QString& title) { m_title = title; }

    // False when cancelled; AppError when the file cannot be written.
    bool exportTo(const QString& path);
    // The whole PDF in memory, for a file that is changed before it is written (encrypted); empty when
    // cancelled.
    QByteArray toBytes();

private:
    enum class Outcome
    {
        Done,
        Cancelled,
        Refused
    };
    Outcome write(QIODevice* target, QString& refusal);

    PageStream m_stream;
    PageStream::Progress m_progress;
    QString m_title;
};
