#pragma once
// CCaptionExtentCache: the extents of the caption texts measured lately, by font and text, so
// that a pane's captions, laid out again for every picture, measure only the text that
// changed (the status line's frame number). The least recently used entry goes first; the
// owner clears it whenever its fonts change (a font handle may name another font once the
// first is deleted). The texts are kept in the cache itself, so it allocates nothing; a text
// longer than kLongestText is measured every time.

#include "CString.h"

#include <windows.h>

#include <array>
#include <cstddef>

class CCaptionExtentCache
{
public:
    static constexpr std::size_t kCapacity = 16;
    static constexpr int kLongestText = 63;

    // TRUE, and the extent, when the text was measured in the font lately.
    BOOL Find(HFONT hFont, const CString& strText, SIZE& size);
    void Add(HFONT hFont, const CString& strText, const SIZE& size);
    void Clear() { m_nCount = 0; }
    std::size_t GetCount() const { return m_nCount; }

private:
    struct Entry
    {
        HFONT hFont;
        int nLength;
        char text[kLongestText + 1];
        SIZE size;
    };
    // Closes the gap the entry at nIndex leaves.
    void RemoveAt(std::size_t nIndex);

    std::array<Entry, kCapacity> m_entries{}; // the first m_nCount, least recently used first
    std::size_t m_nCount = 0;
};
