/*
 * Fills gradients, loads bitmap resources and hands out timer ids. The shorter DrawGradient only
 * adds the library's GradientFill entry and passes on to the longer one, which chooses between
 * that function and its own bands. The timer ids in use are kept as bits in properties of the
 * window itself, so SetFreeTimer and KillFreeTimer must be given the same window. IsTaken and
 * MarkTaken index their name table unchecked and rely on ids from kFirstFreeTimer to
 * kLastFreeTimer.
 */
#include "MenuGraphics.h"

#include "AfxGlobals.h"
#include "CBitmap.h"
#include "CDC.h"
#include "CImageMenuStyleManager.h"
#include "ImageMenuSystem.h"

void DrawGradient(CDC* pDC, const RECT* lpRect, COLORREF crFrom, COLORREF crTo, BOOL bHorizontal, BOOL bNearestColours,
                  GradientFillFn pfnGradientFill)
{
    const HDC hDC = pDC->m_hDC;
    if (MenuSystem().getNumColors(hDC) == -1)
        bNearestColours = FALSE;
    if (!bNearestColours && pfnGradientFill != NULL)
    {
        TRIVERTEX corners[2] = {};
        corners[0].x = lpRect->left;
        corners[0].y = lpRect->top;
        // COLOR16 channels hold the 8-bit value in their high byte, so 255 becomes 0xFF00.
        corners[0].Red = static_cast<COLOR16>(GetRValue(crFrom) << 8);
        corners[0].Green = static_cast<COLOR16>(GetGValue(crFrom) << 8);
        corners[0].Blue = static_cast<COLOR16>(GetBValue(crFrom) << 8);
        corners[1].x = lpRect->right;
        corners[1].y = lpRect->bottom;
        corners[1].Red = static_cast<COLOR16>(GetRValue(crTo) << 8);
        corners[1].Green = static_cast<COLOR16>(GetGValue(crTo) << 8);
        corners[1].Blue = static_cast<COLOR16>(GetBValue(crTo) << 8);
        // Indexes into corners: 0 is the upper left vertex, 1 the lower right.
        GRADIENT_RECT rect = {0, 1};
        pfnGradientFill(hDC, corners, 2, &rect, 1, bHorizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
        return;
    }

    auto fill = [&](const RECT& rc, COLORREF cr) {
        if (bNearestColours)
            cr = MenuSystem().getNearestColor(hDC, cr);
        HBRUSH hBrush = ::CreateSolidBrush(cr);
        ::FillRect(hDC, &rc, hBrush);
        ::DeleteObject(hBrush);
    };
    fill(*lpRect, crFrom);
    const int length = bHorizontal ? lpRect->right - lpRect->left : lpRect->bottom - lpRect->top;
    // The start of the last band when the length is even, so that band gets exactly crTo. A length
    // of 10 gives last = 8 and bands at 0, 2, 4, 6 and 8; a channel going from 0 to 255 is 128 at
    // step 4, as MulDiv rounds.
    const int last = length - 2;
    // Two pixels or less are all "from" (a length of 0 would make MulDiv answer -1).
    if (last <= 0)
        return;
    for (int step = 0; step <= last; step += 2)
    {
        auto channel = [&](int from, int to) {
            return static_cast<BYTE>((from + ::MulDiv(to - from, step, last)) & 0xFF);
        };
        const COLORREF cr =
            RGB(channel(GetRValue(crFrom), GetRValue(crTo)), channel(GetGValue(crFrom), GetGValue(crTo)),
                channel(GetBValue(crFrom), GetBValue(crTo)));
        RECT band = *lpRect;
        if (bHorizontal)
        {
            band.left = lpRect->left + step;
            band.right = band.left + 2;
        }
        else
        {
            band.top = lpRect->top + step;
            band.bottom = band.top + 2;
        }
        fill(band, cr);
    }
}

void DrawGradient(CDC* pDC, const RECT* lpRect, COLORREF crFrom, COLORREF crTo, BOOL bHorizontal, BOOL bNearestColours)
{
    DrawGradient(pDC, lpRect, crFrom, crTo, bHorizontal, bNearestColours, CImageMenuStyleManager::GradientFillEntry());
}

HBITMAP LoadColorBitmap(LPCTSTR lpszName, HINSTANCE hInstance, int* pnColors)
{
    if (hInstance == NULL)
        hInstance = AfxFindResourceHandle(lpszName, RT_BITMAP);
    HRSRC hRsrc = ::FindResourceA(hInstance, lpszName, RT_BITMAP);
    if (hRsrc == NULL)
        return NULL;
    // A bitmap resource has no file header and begins directly with the info header.
    const auto* pHeader = static_cast<const BITMAPINFOHEADER*>(::LockResource(::LoadResource(hInstance, hRsrc)));
    if (pHeader == NULL || ::SizeofResource(hInstance, hRsrc) < sizeof(BITMAPINFOHEADER))
        return NULL;
    int nColors = 0;
    // A count in the header takes precedence over the bit depth, so an 8-bit bitmap that states 16
    // colours is also loaded through the system-colour mapping below.
    if (pHeader->biClrUsed != 0)
        nColors = LOWORD(pHeader->biClrUsed);
    else if (pHeader->biBitCount == 1)
        nColors = 2;
    else if (pHeader->biBitCount == 4)
        nColors = 16;
    else if (pHeader->biBitCount == 8)
        nColors = 256;
    // Stored before loading, so it is set even if the load then fails. The earlier returns leave
    // *pnColors untouched.
    if (pnColors != NULL)
        *pnColors = nColors;
    if (nColors == 16)
        return AfxLoadSysColorBitmap(hInstance, hRsrc, FALSE);
    return ::LoadBitmapA(hInstance, lpszName);
}

namespace {

// The ids handed out on a window: one bit each, 32 to a property of the window (the system
// drops them with the window).
const char* const kTimerBits[] = {"OstrevaneMenuTimers0", "OstrevaneMenuTimers1", "OstrevaneMenuTimers2"};

bool IsTaken(HWND hWnd, UINT_PTR nID)
{
    // Id 70 is bit 39, kept as bit 7 of the second property. A property not yet set reads as NULL,
    // so its ids are free.
    const UINT_PTR bit = nID - kFirstFreeTimer;
    const auto bits = reinterpret_cast<ULONG_PTR>(::GetPropA(hWnd, kTimerBits[bit / 32]));
    return (bits >> (bit % 32)) & 1;
}

void MarkTaken(HWND hWnd, UINT_PTR nID, bool bTaken)
{
    const UINT_PTR bit = nID - kFirstFreeTimer;
    const char* name = kTimerBits[bit / 32];
    auto bits = reinterpret_cast<ULONG_PTR>(::GetPropA(hWnd, name));
    const ULONG_PTR mask = static_cast<ULONG_PTR>(1) << (bit % 32);
    // When the last bit goes, the property is removed rather than stored as 0.
    bits = bTaken ? (bits | mask) : (bits & ~mask);
    if (bits != 0)
        ::SetPropA(hWnd, name, reinterpret_cast<HANDLE>(bits));
    else
        ::RemovePropA(hWnd, name);
}

} // namespace

UINT_PTR SetFreeTimer(HWND hWnd, UINT nElapse)
{
    if (!::IsWindow(hWnd))
        return 0;
    for (UINT_PTR nID = kFirstFreeTimer; nID <= kLastFreeTimer; ++nID)
    {
        // SetTimer with an id already running on the window would replace that timer, so taken ids
        // are skipped. An id is marked only once its timer has started; if starting fails, the
        // next one is tried.
        if (IsTaken(hWnd, nID))
            continue;
        if (::SetTimer(hWnd, nID, nElapse, NULL) != 0)
        {
            MarkTaken(hWnd, nID, true);
            return nID;
        }
    }
    return 0;
}

BOOL KillFreeTimer(HWND hWnd, UINT_PTR nIDEvent)
{
    // The range test must come before IsTaken, where an id below 31 would wrap around in the
    // unsigned subtraction and index past the names.
    if (nIDEvent < kFirstFreeTimer || nIDEvent > kLastFreeTimer || !::IsWindow(hWnd) || !IsTaken(hWnd, nIDEvent))
        return FALSE;
    // The id is free again even if KillTimer then reports failure.
    MarkTaken(hWnd, nIDEvent, false);
    return ::KillTimer(hWnd, nIDEvent);
}
