/*
 * Ties CDC objects to Windows device contexts and forwards drawing, mapping, text and printing
 * calls to GDI. Attach records the object in a handle map, which FromHandle uses to get from an
 * HDC back to its CDC; Detach undoes both. The Create calls go through Attach and then set
 * m_bOwnsDC, which decides whether the destructor deletes the DC or merely lets go of it. Calls
 * that change the DC use m_hDC, while most queries use m_hAttribDC; Attach sets both to the same
 * handle. The window DC classes detach in their own destructors and give the handle back to
 * Windows themselves.
 */
#include "CDC.h"

#include <cstdlib>

#include "AfxPerThread.h"
#include "CHandleMap.h"
#include "CWnd.h"

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

CHandleMap<CDC, HDC>& DcMap()
{
    // Deriving a local type gives the map a default constructor that supplies its two callbacks:
    // one makes a temporary wrapper for a handle, the other destroys it.
    struct ThreadMap : CHandleMap<CDC, HDC>
    {
        ThreadMap() : CHandleMap(
        [](HDC h) {
            CDC* p = new CDC;
            // Set directly rather than through Attach, which would register the wrapper as the
            // permanent owner of the handle.
            p->m_hDC = p->m_hAttribDC = h;
            return p;
        },
        [](CDC* p) {
            // With the handle cleared, ~CDC finds nothing to detach and does not go back into the
            // map; the HDC itself stays alive.
            p->m_hDC = p->m_hAttribDC = NULL;
            delete p;
        }) {}
    };
    return AfxPerThread<ThreadMap>::Get();
}

// TransparentBlt and AlphaBlend live in msimg32.dll, loaded the first time one is used.
using TransparentBltProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);
using AlphaBlendProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

HMODULE ImageLibrary()
{
    // The static is initialised once, so a failed load is remembered as well and not tried again.
    static const HMODULE hLibrary = ::LoadLibraryA("msimg32.dll");
    return hLibrary;
}

template <class Proc>
Proc ImageLibraryProc(LPCSTR lpszName)
{
    HMODULE hLibrary = ImageLibrary();
    if (hLibrary == NULL)
        return nullptr;
    // Through the generic function pointer type, which converts to any other.
    using GenericProc = void (*)();
    // A name the library does not export comes out as a null pointer, which callers must test
    // before calling.
    return reinterpret_cast<Proc>(reinterpret_cast<GenericProc>(::GetProcAddress(hLibrary, lpszName)));
}

} // namespace

void AfxDeleteTempDcMap()
{
    DcMap().DeleteTemporaries();
}

CDC::CDC() : m_hDC(NULL), m_hAttribDC(NULL), m_bOwnsDC(FALSE) {}

CDC::~CDC()
{
    // DeleteDC also detaches, so either branch removes this object from the map.
    if (m_bOwnsDC)
        DeleteDC();
    else
        Detach();
}

CDC* CDC::FromHandle(HDC hDC)
{
    return DcMap().FromHandle(hDC);
}

BOOL CDC::Attach(HDC hDC)
{
    ASSERT(m_hDC == NULL);
    // The Create calls pass their result straight in, so a failed creation shows up here as FALSE.
    if (hDC == NULL)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    // Ownership is not taken here: m_bOwnsDC stays FALSE unless a Create call sets it afterwards.
    DcMap().SetPermanent(hDC, this);
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    // The entry is removed only if it names this object; a temporary wrapper is not the permanent
    // owner and leaves the map alone.
    if (h != NULL && DcMap().LookupPermanent(h) == this)
        DcMap().RemoveHandle(h);
    m_hDC = m_hAttribDC = NULL;
    m_bOwnsDC = FALSE;
    return h;
}

CWnd* CDC::GetWindow() const
{
    return m_hDC != NULL ? CWnd::FromHandle(::WindowFromDC(m_hDC)) : NULL;
}

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData)
{
    if (!Attach(::CreateDCA(lpszDriverName, lpszDeviceName, lpszOutput, static_cast<const DEVMODEA*>(lpInitData))))
        return FALSE;
    // Set only after Attach succeeds, so the destructor deletes just a DC that was really created.
    m_bOwnsDC = TRUE;
    return TRUE;
}

BOOL CDC::CreateIC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData)
{
    if (!Attach(::CreateICA(lpszDriverName, lpszDeviceName, lpszOutput, static_cast<const DEVMODEA*>(lpInitData))))
        return FALSE;
    m_bOwnsDC = TRUE;
    return TRUE;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    if (!Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : NULL)))
        return FALSE;
    m_bOwnsDC = TRUE;
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == NULL)
        return FALSE;
    // Detach runs first, as the argument, so the map no longer holds the handle when Windows
    // destroys it and may reuse its value. It also clears m_bOwnsDC, which prevents a second
    // deletion.
    return ::DeleteDC(Detach());
}

// ---- objects ----------------------------------------------------------------------------

CGdiObject* CDC::SelectGdiObject(CGdiObject* pObject)
{
    // NULL selects nothing and returns NULL, so passing back a NULL result from an earlier call is
    // harmless.
    if (pObject == NULL)
        return NULL;
    HGDIOBJ hPrevious = ::SelectObject(m_hDC, pObject->m_hObject);
    // GDI returns the replaced object of the same kind, which is what lets the typed SelectObject
    // overloads in the header cast this result.
    return hPrevious == HGDI_ERROR ? NULL : CGdiObject::FromHandle(hPrevious);
}

int CDC::SelectObject(CRgn* pRgn)
{
    // For a region, GDI returns a region type in place of the previous handle, so the result is
    // converted to a number instead of being wrapped.
    HGDIOBJ result = ::SelectObject(m_hDC, pRgn ? pRgn->m_hObject : NULL);
    if (result == NULL || result == HGDI_ERROR)
        return ERROR;
    return static_cast<int>(reinterpret_cast<INT_PTR>(result));
}

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    HPALETTE hPrevious = ::SelectPalette(m_hDC, pPalette ? static_cast<HPALETTE>(pPalette->m_hObject) : NULL,
                                         bForceBackground);
    return CPalette::FromHandle(hPrevious);
}

CPoint CDC::GetBrushOrg() const
{
    // The zeroed local means that a failed call returns (0, 0) rather than stray values; the
    // origin, extent and position methods below do the same.
    POINT point = {0, 0};
    ::GetBrushOrgEx(m_hDC, &point);
    return CPoint(point);
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    POINT previous = {0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

// ---- mapping ----------------------------------------------------------------------------

CPoint CDC::GetViewportOrg() const
{
    POINT point = {0, 0};
    ::GetViewportOrgEx(m_hAttribDC, &point);
    return CPoint(point);
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT previous = {0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    POINT previous = {0, 0};
    ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &previous);
    return CPoint(previous);
}

CSize CDC::GetViewportExt() const
{
    SIZE size = {0, 0};
    ::GetViewportExtEx(m_hAttribDC, &size);
    return CSize(size);
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    SIZE previous = {0, 0};
    ::SetViewportExtEx(m_hDC, cx, cy, &previous);
    return CSize(previous);
}

CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    SIZE previous = {0, 0};
    ::ScaleViewportExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &previous);
    return CSize(previous);
}

CPoint CDC::GetWindowOrg() const
{
    POINT point = {0, 0};
    ::GetWindowOrgEx(m_hAttribDC, &point);
    return CPoint(point);
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT previous = {0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    POINT previous = {0, 0};
    ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &previous);
    return CPoint(previous);
}

CSize CDC::GetWindowExt() const
{
    SIZE size = {0, 0};
    ::GetWindowExtEx(m_hAttribDC, &size);
    return CSize(size);
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    SIZE previous = {0, 0};
    ::SetWindowExtEx(m_hDC, cx, cy, &previous);
    return CSize(previous);
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    SIZE previous = {0, 0};
    ::ScaleWindowExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &previous);
    return CSize(previous);
}

void CDC::DPtoLP(LPSIZE lpSize) const
{
    const CSize windowExt = GetWindowExt();
    const CSize viewportExt = GetViewportExt();
    // With a window extent of 1000 and a viewport extent of 500, 50 device units become 50 * 1000
    // / 500 = 100 logical units. MulDiv keeps a 64-bit intermediate and rounds to nearest; abs
    // drops the sign of a flipped axis, so a size keeps its own sign.
    lpSize->cx = ::MulDiv(lpSize->cx, std::abs(windowExt.cx), std::abs(viewportExt.cx));
    lpSize->cy = ::MulDiv(lpSize->cy, std::abs(windowExt.cy), std::abs(viewportExt.cy));
}

void CDC::LPtoDP(LPSIZE lpSize) const
{
    const CSize windowExt = GetWindowExt();
    const CSize viewportExt = GetViewportExt();
    // The inverse ratio: with the same extents, 100 logical units become 100 * 500 / 1000 = 50
    // device units.
    lpSize->cx = ::MulDiv(lpSize->cx, std::abs(viewportExt.cx), std::abs(windowExt.cx));
    lpSize->cy = ::MulDiv(lpSize->cy, std::abs(viewportExt.cy), std::abs(windowExt.cy));
}

// ---- clipping ---------------------------------------------------------------------------

int CDC::SelectClipRgn(CRgn* pRgn)
{
    return ::SelectClipRgn(m_hDC, pRgn ? static_cast<HRGN>(pRgn->m_hObject) : NULL);
}

int CDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    // Windows accepts a NULL region here only with RGN_COPY, which resets the clipping.
    return ::ExtSelectClipRgn(m_hDC, pRgn ? static_cast<HRGN>(pRgn->m_hObject) : NULL, nMode);
}

// ---- lines ------------------------------------------------------------------------------

CPoint CDC::GetCurrentPosition() const
{
    POINT point = {0, 0};
    ::GetCurrentPositionEx(m_hAttribDC, &point);
    return CPoint(point);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT previous = {0, 0};
    ::MoveToEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

// ---- shapes -----------------------------------------------------------------------------

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // ExtTextOut with ETO_OPAQUE and no text fills the rectangle in the background colour, so that
    // colour is borrowed for the call and then put back.
    const COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, NULL, 0, NULL);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Right and bottom are exclusive, as usual for a RECT: x = 2 and cx = 3 cover columns 2 to 4.
    const RECT rc = {x, y, x + cx, y + cy};
    FillSolidRect(&rc, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // For a 10 by 5 rectangle at (0, 0), the top covers columns 0 to 8 and the left rows 0 to 3;
    // the right then fills column 9 and the bottom row 4.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);          // top, short of the top-right corner
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);          // left, short of the bottom-left corner
    FillSolidRect(x + cx - 1, y, 1, cy, clrBottomRight); // right
    FillSolidRect(x, y + cy - 1, cx, 1, clrBottomRight); // bottom
}

BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush)
{
    // The image type is added here, so callers pass just the DSS_ state in nFlags.
    return ::DrawStateA(m_hDC, hBrush, NULL, reinterpret_cast<LPARAM>(hBitmap), 0, pt.x, pt.y, size.cx, size.cy,
                        nFlags | DST_BITMAP);
}

BOOL CDC::DrawState(CPoint pt, CSize size, CBitmap* pBitmap, UINT nFlags, HBRUSH hBrush)
{
    // pBitmap is dereferenced and must not be NULL, unlike pBrush in the CBrush overloads, where
    // NULL means no brush.
    return DrawState(pt, size, static_cast<HBITMAP>(pBitmap->m_hObject), nFlags, hBrush);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush)
{
    return ::DrawStateA(m_hDC, hBrush, NULL, reinterpret_cast<LPARAM>(hIcon), 0, pt.x, pt.y, size.cx, size.cy,
                        nFlags | DST_ICON);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, CBrush* pBrush)
{
    return DrawState(pt, size, hBitmap, nFlags, pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : HBRUSH(NULL));
}

BOOL CDC::DrawState(CPoint pt, CSize size, CBitmap* pBitmap, UINT nFlags, CBrush* pBrush)
{
    return DrawState(pt, size, static_cast<HBITMAP>(pBitmap->m_hObject), nFlags, pBrush);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, CBrush* pBrush)
{
    return DrawState(pt, size, hIcon, nFlags, pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : HBRUSH(NULL));
}

BOOL CDC::DrawState(CPoint pt, CSize size, LPCTSTR lpszText, UINT nFlags, BOOL bPrefixText, int nTextLen,
                    HBRUSH hBrush)
{
    // The text pointer travels as the data argument and its length as the WPARAM; a length of 0
    // makes Windows measure up to the NUL.
    return ::DrawStateA(m_hDC, hBrush, NULL, reinterpret_cast<LPARAM>(lpszText), static_cast<WPARAM>(nTextLen), pt.x,
                        pt.y, size.cx, size.cy, nFlags | (bPrefixText ? DST_PREFIXTEXT : DST_TEXT));
}

BOOL CDC::DrawState(CPoint pt, CSize size, const CString& str, UINT nFlags, BOOL bPrefixText, int nTextLen,
                    HBRUSH hBrush)
{
    // For a five-character string, nTextLen 0 becomes 5, while 3 draws just the first three
    // characters.
    return DrawState(pt, size, str.GetString(), nFlags, bPrefixText, nTextLen ? nTextLen : str.GetLength(), hBrush);
}

BOOL CDC::DrawState(CPoint pt, CSize size, LPCTSTR lpszText, UINT nFlags, BOOL bPrefixText, int nTextLen,
                    CBrush* pBrush)
{
    return DrawState(pt, size, lpszText, nFlags, bPrefixText, nTextLen,
                     pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : HBRUSH(NULL));
}

BOOL CDC::DrawState(CPoint pt, CSize size, const CString& str, UINT nFlags, BOOL bPrefixText, int nTextLen,
                    CBrush* pBrush)
{
    // Goes through the LPCTSTR overload taking a CBrush, which unwraps the brush and calls the
    // HBRUSH one.
    return DrawState(pt, size, str.GetString(), nFlags, bPrefixText, nTextLen ? nTextLen : str.GetLength(), pBrush);
}

BOOL CDC::DrawState(CPoint pt, CSize size, DRAWSTATEPROC lpDrawProc, LPARAM lData, UINT nFlags, HBRUSH hBrush)
{
    // DST_COMPLEX tells Windows to call lpDrawProc for the image; lData is handed on to it
    // unchanged.
    return ::DrawStateA(m_hDC, hBrush, lpDrawProc, lData, 0, pt.x, pt.y, size.cx, size.cy, nFlags | DST_COMPLEX);
}

BOOL CDC::DrawState(CPoint pt, CSize size, DRAWSTATEPROC lpDrawProc, LPARAM lData, UINT nFlags, CBrush* pBrush)
{
    return DrawState(pt, size, lpDrawProc, lData, nFlags,
                     pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : HBRUSH(NULL));
}

// ---- bitmaps ----------------------------------------------------------------------------

BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                         int nSrcWidth, int nSrcHeight, UINT clrTransparent)
{
    // Looked up on the first call and kept. If the library or function is missing, each call
    // returns FALSE and draws nothing.
    static const TransparentBltProc pfnTransparentBlt = ImageLibraryProc<TransparentBltProc>("TransparentBlt");
    if (pfnTransparentBlt == nullptr || pSrcDC == NULL)
        return FALSE;
    return pfnTransparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC->m_hDC, xSrc, ySrc, nSrcWidth,
                             nSrcHeight, clrTransparent);
}

BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend)
{
    static const AlphaBlendProc pfnAlphaBlend = ImageLibraryProc<AlphaBlendProc>("AlphaBlend");
    if (pfnAlphaBlend == nullptr || pSrcDC == NULL)
        return FALSE;
    return pfnAlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC->m_hDC, xSrc, ySrc, nSrcWidth,
                         nSrcHeight, blend);
}

// ---- text -------------------------------------------------------------------------------

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(m_hAttribDC, lpszString, nCount, &size);
    return CSize(size);
}

CSize CDC::GetOutputTextExtent(LPCTSTR lpszString, int nCount) const
{
    // Measures on the output DC, whereas GetTextExtent asks the attribute DC; the results agree
    // while both handles are the same.
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size);
    return CSize(size);
}

int CDC::GetTextFace(CString& rString) const
{
    // Zero-filled, so rString becomes empty if the call fails.
    char face[LF_FACESIZE] = {};
    const int nLength = ::GetTextFaceA(m_hAttribDC, LF_FACESIZE, face);
    rString = face;
    return nLength;
}

// ---- printing ---------------------------------------------------------------------------

int CDC::StartDoc(LPCTSTR lpszDocName)
{
    // Zeroing leaves the output file and data type NULL, so the job goes to the DC's own device;
    // Windows needs cbSize to be set.
    DOCINFOA docInfo{};
    docInfo.cbSize = sizeof docInfo;
    docInfo.lpszDocName = lpszDocName;
    return StartDoc(&docInfo);
}

// ---- window DCs -------------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps{}, m_hWnd(pWnd->m_hWnd)
{
    // pWnd must not be NULL. The window handle is kept separately so that the destructor can end
    // the paint without the CWnd object.
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    // Detaching before EndPaint takes the handle out of the map while it is still valid and leaves
    // ~CDC, which runs next, nothing to release.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : NULL)
{
    // With a NULL pWnd the handle is NULL, and GetDC returns a DC for the whole screen.
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : NULL)
{
    // Must be paired with ReleaseDC, not DeleteDC; Attach leaves m_bOwnsDC FALSE, so the base
    // destructor will not delete it.
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}
