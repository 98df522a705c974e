#include "io/PdfSplitter.h"

#include "core/Errors.h"

#include <QRandomGenerator>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

namespace {
// AES-256 stretches every password it stores, the owner's as much as the user's and in proportion to its
// length: twelve random characters keep the permissions and cost little.
QByteArray randomOwnerPassword()
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QByteArray password(12, Qt::Uninitialized);
    for (char& c : password)
        c = alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))];
    return password;
}

[[noreturn]] void fail(const std::exception& e)
{
    throw AppError(QStringLiteral("无法处理 PDF：%1").arg(QString::fromLocal8Bit(e.what())));
}
} // namespace

struct PdfSplitter::Private
{
    QByteArray bytes; // qpdf reads from here without a copy
    QPDF pdf;
    QPDFObjectHandle pageTree;
    std::vector<QPDFObjectHandle> pages;
};

PdfSplitter::PdfSplitter(const QByteArray& pdf)
    : d(std::make_unique<Private>())
{
    d->bytes = pdf;
    try {
        d->pdf.setSuppressWarnings(true);
        d->pdf.processMemoryFile("slips", d->bytes.constData(), size_t(d->bytes.size()));
        // Each page then carries its own paper and resources, whatever it inherited from the tree.
        d->pdf.pushInheritedAttributesToPage();
        d->pages = d->pdf.getAllPages();
        d->pageTree = d->pdf.getRoot().getKey("/Pages");
    } catch (const std::exception& e) {
        fail(e);
    }
}

PdfSplitter::~PdfSplitter() = default;

int PdfSplitter::pageCount() const
{
    return int(d->pages.size());
}

QByteArray PdfSplitter::page(int index, const QString& title, const QString& password)
{
    try {
        // The tree is pointed at the one page: the writer takes only what that page reaches, so nothing
        // of another page (content, annotations) goes into the file.
        d->pageTree.replaceKey("/Kids",
                               QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{ d->pages.at(size_t(index)) }));
        d->pageTree.replaceKey("/Count", QPDFObjectHandle::newInteger(1));
        QPDFObjectHandle trailer = d->pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        if (!info.isDictionary()) {
            info = d->pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title.toStdString()));

        QPDFWriter writer(d->pdf);
        writer.setOutputMemory();
        if (!password.isEmpty()) {
            const QByteArray user = password.toUtf8();
            const QByteArray owner = randomOwnerPassword();
            writer.setR6EncryptionParameters(user.constData(), owner.constData(), true, true, false, false, false,
                                             false, qpdf_r3p_full, true);
        }
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& e) {
        fail(e);
    }
}
