#include "io/PdfSplitter.h"

#include "core/Errors.h"
#include "io/PdfEncryption.h"

#include <QRandomGenerator>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

namespace {
// The owner's password is stretched as much as the user's, and in proportion to its length: twelve random
// characters keep the permissions and cost little.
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

QByteArray pdfString(const QByteArray& bytes)
{
    return '<' + bytes.toHex() + '>';
}

// An empty document carrying the values, whose key qpdf takes as given when the password is that key in hex:
// from it the writer copies them without deriving anything again.
QByteArray encryptedSkeleton(const PdfEncryption& e)
{
    const QByteArray objects[] = {
        "<</Type/Catalog/Pages 2 0 R>>",
        "<</Type/Pages/Kids[]/Count 0>>",
        "<</Filter/Standard/V 5/R 6/Length 256/CF<</StdCF<</AuthEvent/DocOpen/CFM/AESV3/Length 32>>>>"
        "/StmF/StdCF/StrF/StdCF/P "
            + QByteArray::number(e.permissions) + "/O" + pdfString(e.O) + "/U" + pdfString(e.U) + "/OE"
            + pdfString(e.OE) + "/UE" + pdfString(e.UE) + "/Perms" + pdfString(e.Perms) + ">>",
    };
    QByteArray pdf = "%PDF-1.7\n";
    QByteArray xref = "xref\n0 4\n0000000000 65535 f\r\n";
    int number = 1;
    for (const QByteArray& object : objects) {
        xref += QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n\r\n";
        pdf += QByteArray::number(number++) + " 0 obj\n" + object + "\nendobj\n";
    }
    QByteArray id(16, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(id.data()), 4);
    id = pdfString(id);
    return pdf + xref + "trailer\n<</Size 4/Root 1 0 R/Encrypt 3 0 R/ID[" + id + id + "]>>\nstartxref\n"
        + QByteArray::number(pdf.size()) + "\n%%EOF\n";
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
    if (password.isEmpty())
        return write(index, title, nullptr);
    const PdfEncryption encryption = PdfEncryption::make(password.toUtf8(), randomOwnerPassword());
    return write(index, title, &encryption);
}

QByteArray PdfSplitter::page(int index, const QString& title, const PdfEncryption& encryption)
{
    return write(index, title, &encryption);
}

QByteArray PdfSplitter::write(int index, const QString& title, const PdfEncryption* encryption)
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
        // Both live until the writer is done: qpdf reads the skeleton where it lies.
        QByteArray skeleton;
        QPDF source;
        if (encryption) {
            skeleton = encryptedSkeleton(*encryption);
            source.setSuppressWarnings(true);
            source.setPasswordIsHexKey(true);
            source.processMemoryFile("encryption", skeleton.constData(), size_t(skeleton.size()),
                                     encryption->key.toHex().constData());
            writer.copyEncryptionParameters(source);
        }
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& e) {
        fail(e);
    }
}
