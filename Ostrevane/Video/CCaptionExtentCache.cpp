/*
 * Keeps a small array ordered by use: a hit in Find moves its entry to the end, and Add drops the
 * front entry when the array is full. Add does not look for an equal entry, so callers ask Find
 * first and add only after a miss.
 */
#include "CCaptionExtentCache.h"

#include <algorithm>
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
        // RemoveAt shifts later entries over this slot, hence the copy; it then goes into the
        // freed last place.
        RemoveAt(i);
        m_entries[m_nCount++] = used;
        return TRUE;
    }
    return FALSE;
}

void CCaptionExtentCache::Add(HFONT hFont, const CString& strText, const SIZE& size)
{
    const int nLength = strText.GetLength();
    if (nLength > kLongestText)
        return;
    // With 16 entries, dropping index 0 leaves 15 and the new one lands at index 15.
    if (m_nCount == kCapacity)
        RemoveAt(0);
    Entry& entry = m_entries[m_nCount++];
    entry.hFont = hFont;
    entry.nLength = nLength;
    std::memcpy(entry.text, static_cast<const char*>(strText), static_cast<std::size_t>(nLength));
    entry.text[nLength] = '\0';
    entry.size = size;
}

void CCaptionExtentCache::RemoveAt(std::size_t nIndex)
{
    std::copy(m_entries.begin() + static_cast<std::ptrdiff_t>(nIndex + 1),
              m_entries.begin() + static_cast<std::ptrdiff_t>(m_nCount),
              m_entries.begin() + static_cast<std::ptrdiff_t>(nIndex));
    --m_nCount;
}
