#pragma once
// CCaptionExtentCache: the extents of the caption texts measured lately, by font and text, so
// that a pane's captions, laid out again for every picture, measure only the text that
// changed (the status line's frame number). The least recently used entry goes first; the
// owner clears it whenever its fonts change (a font handle may name another font once the
// first is deleted).

#include "CString.h"

#include <windows.h>

#include <cstddef>
#include <vector>

class CCaptionExtentCache
{
public:
    static constexpr std::size_t kCapacity = 16;

    // TRUE, and the extent, when the text was measured in the font lately.
    BOOL Find(HFONT hFont, const CString& strText, SIZE& size);
    void Add(HFONT hFont, const CString& strText, const SIZE& size);
    void Clear() { m_entries.clear(); }
    std::size_t GetCount() const { return m_entries.size(); }

private:
    struct Entry
    {
        HFONT hFont;
        CString strText;
        SIZE size;
    };
    std::vector<Entry> m_entries; // least recently used first
};
