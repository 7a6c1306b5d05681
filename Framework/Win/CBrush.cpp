/*
 * Makes brushes through constructors that throw on failure and through CreatePatternBrush, which
 * returns FALSE instead.
 */
#include "CBrush.h"

#include "CBitmap.h"
#include "CResourceException.h"

IMPLEMENT_DYNAMIC(CBrush, CGdiObject)

CBrush::CBrush(COLORREF crColor)
{
    if (!CreateSolidBrush(crColor))
        AfxThrowResourceException();
}

CBrush::CBrush(int nIndex, COLORREF crColor)
{
    if (!CreateHatchBrush(nIndex, crColor))
        AfxThrowResourceException();
}

CBrush::CBrush(CBitmap* pBitmap)
{
    if (!CreatePatternBrush(pBitmap))
        AfxThrowResourceException();
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    // Checked before the handle is read; the pattern constructor turns this FALSE into an
    // exception.
    if (pBitmap == NULL || pBitmap->m_hObject == NULL)
        return FALSE;
    return Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->m_hObject)));
}
