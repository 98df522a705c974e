#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

struct PdfEncryption;

// Cuts a finished PDF into one PDF per page, each encrypted with its own password when one is given
// (AES-256: the password opens it and allows printing and copying text, not changing; the owner password
// is random and told to no one). A page keeps its paper and everything it draws with.
class PdfSplitter
{
public:
    // Raises AppError when qpdf cannot read the PDF.
    explicit PdfSplitter(const QByteArray& pdf);
    ~PdfSplitter();
    PdfSplitter(const PdfSplitter&) = delete;
    PdfSplitter& operator=(const PdfSplitter&) = delete;

    int pageCount() const;
    // Page `index` (from 0) as a PDF of its own, titled `title`. Not for two threads at once.
    QByteArray page(int index, const QString& title, const QString& password = QString());
    // The same, encrypted with values made beforehand.
    QByteArray page(int index, const QString& title, const PdfEncryption& encryption);

private:
    QByteArray write(int index, const QString& title, const PdfEncryption* encryption);

    struct Private;
    std::unique_ptr<Private> d;
};
