#pragma once

#include <QImage>
#include <QList>
#include <QPair>

// The few pages drawn last, so that scrolling back and forth does not draw them again. Bounded by count
// and by bytes: at a high zoom one page image alone can take tens of megabytes.
class PageImageCache
{
public:
    explicit PageImageCache(int capacity = 8, qsizetype maxBytes = 64 * 1024 * 1024)
        : m_capacity(capacity)
        , m_maxBytes(maxBytes)
    {
    }

    // A null image when the page is not held.
    QImage find(int page);
    void insert(int page, const QImage& image);
    void clear() { m_entries.clear(); }
    int size() const { return int(m_entries.size()); }

private:
    qsizetype bytes() const;

    int m_capacity;
    qsizetype m_maxBytes;
    QList<QPair<int, QImage>> m_entries; // most recent first
};
