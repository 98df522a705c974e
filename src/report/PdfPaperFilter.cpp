/*
 * Rewrites the /MediaBox arrays of a PDF as it passes through, keeping every byte count unchanged.
 * writeData() appends to a held buffer, and process() scans that buffer for the box key. Each
 * complete box is rewritten by rewriteBox(), and all other bytes go to the target unchanged. Only
 * a box that may end in a later write, or a tail that may begin the key, is held back. close()
 * runs process() one last time and holds nothing. Boxes are numbered in the order they are met,
 * and that number is what paperOf is asked about.
 */
#include "report/PdfPaperFilter.h"

#include <QList>
#include <QPageLayout>

namespace {
const QByteArray BoxKey = QByteArrayLiteral("/MediaBox [");
// Qt writes "[0 0 683.000000 264.000000]"; anything much longer after the key is not a page's box.
constexpr qsizetype MaxBoxLength = 96;

// Hundredths of a point: a thousandth of a millimetre off at most, far finer than any printer.
QByteArray pdfNumber(double value)
{
    // Near-zero values print as "0", so a tiny negative never prints as "-0.00".
    if (qAbs(value) < 0.005)
        return QByteArrayLiteral("0");
    QByteArray text = QByteArray::number(value, 'f', 2);
    // Trailing zeros and a bare point are dropped: 264.50 gives "264.5" and 683.00 gives "683".
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text;
}
} // namespace

PdfPaperFilter::PdfPaperFilter(QIODevice* target, PaperOf paperOf, QObject* parent)
    : QIODevice(parent)
    , m_target(target)
    , m_paperOf(std::move(paperOf))
{
}

QSizeF PdfPaperFilter::exactPoints(const QPageLayout& layout)
{
    const QPageSize page = layout.pageSize();
    QSizeF size;
    switch (page.definitionUnits()) {
    case QPageSize::Point:
        size = page.definitionSize();
        break;
    case QPageSize::Inch:
        // Sizes defined in points are used as they are and inches are multiplied by 72. Any other
        // unit goes through millimetres: 241 mm gives 683.15 pt.
        size = page.definitionSize() * 72;
        break;
    default:
        size = page.size(QPageSize::Millimeter) * (72 / 25.4);
        break;
    }
    // The definition is portrait, so a landscape sheet swaps width and height.
    if (layout.orientation() == QPageLayout::Landscape)
        size.transpose();
    return size;
}

void PdfPaperFilter::close()
{
    if (isOpen())
        process(true);
    QIODevice::close();
}

qint64 PdfPaperFilter::readData(char*, qint64)
{
    // The filter is write-only: any read fails.
    return -1;
}

qint64 PdfPaperFilter::writeData(const char* data, qint64 size)
{
    if (m_failed)
        return -1;
    m_held.append(data, size);
    process(false);
    return m_failed ? -1 : size;
}

void PdfPaperFilter::pass(const char* data, qint64 size)
{
    // Once a write has failed, nothing more reaches the target.
    if (m_failed || size <= 0)
        return;
    // A short write counts as a failure: the rest of the PDF would land at the wrong offsets.
    if (m_target->write(data, size) != size)
        m_failed = true;
}

void PdfPaperFilter::process(bool final)
{
    qsizetype done = 0;
    qsizetype keep = 0;
    for (;;) {
        const qsizetype key = m_held.indexOf(BoxKey, done);
        if (key < 0)
            break;
        // Points at the '[' that ends the key.
        const qsizetype open = key + BoxKey.size() - 1;
        const qsizetype close = m_held.indexOf(']', open);
        // Held from the key onward when the closing bracket may still arrive within MaxBoxLength.
        if (close < 0 && !final && m_held.size() - open <= MaxBoxLength) {
            // The box ends in a later write.
            keep = m_held.size() - key;
            break;
        }
        // No bracket at the end, or one too far away: the bytes up to the '[' pass unchanged, and
        // the search resumes after the key.
        if (close < 0 || close - open > MaxBoxLength) {
            pass(m_held.constData() + done, open - done);
            done = open;
            continue;
        }
        QByteArray box = m_held.mid(open, close - open + 1);
        rewriteBox(box);
        // The bytes before the '[' pass first, then the box at its original length.
        pass(m_held.constData() + done, open - done);
        pass(box.constData(), box.size());
        done = close + 1;
    }
    if (!final && keep == 0) {
        // The last bytes may begin the key.
        for (qsizetype k = qMin(BoxKey.size() - 1, m_held.size() - done); k > 0; --k) {
            if (m_held.endsWith(BoxKey.left(k))) {
                keep = k;
                break;
            }
        }
    }
    pass(m_held.constData() + done, m_held.size() - keep - done);
    // Everything passed on is dropped; only the kept tail stays for the next write.
    m_held.remove(0, m_held.size() - keep);
}

bool PdfPaperFilter::rewriteBox(QByteArray& box)
{
    const QList<QByteArray> parts = box.mid(1, box.size() - 2).simplified().split(' ');
    // Only a box whose lower-left corner is 0 0 is rewritten.
    if (parts.size() != 4 || parts[0] != "0" || parts[1] != "0")
        return false;
    bool wideOk = false;
    bool highOk = false;
    const double wide = parts[2].toDouble(&wideOk);
    const double high = parts[3].toDouble(&highOk);
    if (!wideOk || !highOk)
        return false;
    const QSizeF exact = m_paperOf ? m_paperOf(m_pages) : QSizeF();
    // Every well-formed box advances the page count, even one that is then left as it was.
    ++m_pages;
    // Only a box within 1 pt of the exact paper is changed: Qt's 683 against an exact 683.15
    // qualifies.
    if (exact.isEmpty() || qAbs(exact.width() - wide) >= 1 || qAbs(exact.height() - high) >= 1)
        return false;
    // The lower edge is raised so the top stays at Qt's height: 264 high against an exact 263.62
    // gives "[0 0.38 683.15 264]".
    QByteArray fixed = '[' + pdfNumber(0) + ' ' + pdfNumber(high - exact.height()) + ' ' + pdfNumber(exact.width())
        + ' ' + pdfNumber(high) + ']';
    if (fixed.size() > box.size())
        return false;
    // Spaces before the ']' pad the new box to the old length, so later offsets stay where they
    // were.
    fixed.insert(fixed.size() - 1, QByteArray(box.size() - fixed.size(), ' '));
    box = fixed;
    return true;
}
