/*
 * Creates halftone palettes and counts palette entries, borrowing the screen DC when no DC is
 * given.
 */
#include "CPalette.h"

#include "CDC.h"

IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

BOOL CPalette::CreateHalftonePalette(CDC* pDC)
{
    HDC hDC = pDC != NULL ? pDC->m_hDC : ::GetDC(NULL);
    const BOOL created = Attach(::CreateHalftonePalette(hDC));
    if (pDC == NULL)
        ::ReleaseDC(NULL, hDC);
    return created;
}

int CPalette::GetEntryCount() const
{
    // For a palette, GetObject yields just a WORD count.
    WORD nEntries = 0;
    if (m_hObject == NULL || GetObject(sizeof nEntries, &nEntries) == 0)
        return 0;
    return nEntries;
}
