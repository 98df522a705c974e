/*
 * Keeps page images in a most-recent-first list: find moves a hit to the front, and insert puts
 * the new page first and drops entries from the back while the count or the summed byte size is
 * over its bound.
 */
#include "widgets/PageImageCache.h"

QImage PageImageCache::find(int page)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first == page) {
            m_entries.move(i, 0);
            return m_entries.first().second;
        }
    }
    return {};
}

void PageImageCache::insert(int page, const QImage& image)
{
    m_entries.prepend({ page, image });
    // The page just drawn always stays, however large.
    while (m_entries.size() > 1 && (m_entries.size() > m_capacity || bytes() > m_maxBytes))
        m_entries.removeLast();
}

qsizetype PageImageCache::bytes() const
{
    qsizetype total = 0;
    for (const auto& entry : m_entries)
        total += entry.second.sizeInBytes();
    return total;
}
