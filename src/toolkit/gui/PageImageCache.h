#pragma once

#include <QImage>
#include <QList>
#include <QPair>

// The few pages drawn last, so that scrolling back and forth does not draw them again.
class PageImageCache
{
public:
    explicit PageImageCache(int capacity = 8)
        : m_capacity(capacity)
    {
    }

    // A null image when the page is not held.
    QImage find(int page);
    void insert(int page, const QImage& image);
    void clear() { m_entries.clear(); }
    int size() const { return int(m_entries.size()); }

private:
    int m_capacity;
    QList<QPair<int, QImage>> m_entries; // most recent first
};
