#include "CCaptionExtentCache.h"

#include <utility>

BOOL CCaptionExtentCache::Find(HFONT hFont, const CString& strText, SIZE& size)
{
    for (std::size_t i = m_entries.size(); i-- > 0;)
    {
        if (m_entries[i].hFont != hFont || m_entries[i].strText != strText)
            continue;
        size = m_entries[i].size;
        if (i + 1 != m_entries.size())
        {
            Entry used = std::move(m_entries[i]);
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            m_entries.push_back(std::move(used));
        }
        return TRUE;
    }
    return FALSE;
}

void CCaptionExtentCache::Add(HFONT hFont, const CString& strText, const SIZE& size)
{
    if (m_entries.size() >= kCapacity)
        m_entries.erase(m_entries.begin());
    m_entries.push_back(Entry{hFont, strText, size});
}
