#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QSizeF>
#include <functional>

class QPageLayout;

// Sits between QPdfWriter and the file. Qt 6.4 writes each page's MediaBox in whole points, so a 241 × 93 mm
// slip comes out as 683 × 264 pt; this rewrites every MediaBox to the exact paper, in place and at the same
// length, so that the cross-reference offsets stay valid. The top edge stays at Qt's whole height, where the
// page contents hang from, so nothing on the page moves. Any write the file refuses marks the filter failed.
class PdfPaperFilter : public QIODevice
{
    Q_OBJECT
public:
    // The exact paper of the k-th page written (from 0), in points.
    using PaperOf = std::function<QSizeF(int page)>;

    PdfPaperFilter(QIODevice* target, PaperOf paperOf, QObject* parent = nullptr);

    bool isSequential() const override { return true; }
    void close() override; // writes what is held back

    bool failed() const { return m_failed; }
    int pageCount() const { return m_pages; }

    // The paper of a layout in points, from its own definition (QPageSize rounds its point size).
    static QSizeF exactPoints(const QPageLayout& layout);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void process(bool final);
    bool rewriteBox(QByteArray& box);
    void pass(const char* data, qint64 size);

    QIODevice* m_target;
    PaperOf m_paperOf;
    QByteArray m_held;
    int m_pages = 0;
    bool m_failed = false;
};
