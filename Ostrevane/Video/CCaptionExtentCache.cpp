#include "CCaptionExtentCache.h"

#include <cstring>

BOOL CCaptionExtentCache::Find(HFONT hFont, const CString& strText, SIZE& size)
{
    const int nLength = strText.GetLength();
    if (nLength > kLongestText)
        return FALSE;
    const char* pszText = strText;
    for (std::size_t i = m_nCount; i-- > 0;)
    {
        const Entry& entry = m_entries[i];
        if (entry.hFont != hFont || entry.nLength != nLength ||
            std::memcmp(entry.text, pszText, static_cast<std::size_t>(nLength)) != 0)
            continue;
        size = entry.size;
        // The most recently used goes last.
        const Entry used = entry;
        for (std::size_t j = i; j + 1 < m_nCount; ++j)
            m_entries[j] = m_entries[j + 1];
        m_entries[m_nCount - 1] = used;
        return TRUE;
    }
    return FALSE;
}

void CCaptionExtentCache::Add(HFONT hFont, const CString& strText, const SIZE& size)
{
    const int nLength = strText.GetLength();
    if (nLength > kLongestText)
        return;
    if (m_nCount == kCapacity)
    {
        for (std::size_t j = 0; j + 1 < m_nCount; ++j)
            m_entries[j] = m_entries[j + 1];
        --m_nCount;
    }
    Entry& entry = m_entries[m_nCount++];
    entry.hFont = hFont;
    entry.nLength = nLength;
    std::memcpy(entry.text, static_cast<const char*>(strText), static_cast<std::size_t>(nLength));
    entry.text[nLength] = '\0';
    entry.size = size;
}
