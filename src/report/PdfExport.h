#pragma once

#include "report/PageStream.h"

#include <QString>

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

private:
    PageStream m_stream;
    PageStream::Progress m_progress;
    QString m_title;
};
