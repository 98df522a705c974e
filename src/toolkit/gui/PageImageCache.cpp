/*
 * Keeps the most recently used page images first and trims the list from its end once it exceeds
 * its capacity.
 */
#include "toolkit/gui/PageImageCache.h"

QImage PageImageCache::find(int page)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first == page) {
            // A hit moves to the front.
            m_entries.move(i, 0);
            return m_entries.first().second;
        }
    }
    return {};
}

void PageImageCache::insert(int page, const QImage& image)
{
    m_entries.prepend({ page, image });
    // The oldest entries are dropped.
    while (m_entries.size() > m_capacity)
        m_entries.removeLast();
}
