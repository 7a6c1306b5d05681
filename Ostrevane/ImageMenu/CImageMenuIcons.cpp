/*
 * Loads toolbar bitmaps into image lists and derives a shaded and a disabled picture from each
 * normal one. A load cuts the bitmap into a plain list with LoadBitmap, records the command ids in
 * the same order, then calls ExpandVariants, which rebuilds the list as triples through
 * AddVariant. That order ties id position i to image 3i, the index menu items keep. The Matches
 * methods let a menu find a holder it can share, and the static list at the end keeps track of the
 * holders.
 */
#include "CImageMenuIcons.h"

#include <cstring>

#include "AfxGlobals.h"
#include "CImageMenu.h"
#include "MenuColors.h"
#include "MenuGraphics.h"

IMPLEMENT_DYNAMIC(CImageMenuIcons, CObject)

std::vector<CImageMenuIcons*>* CImageMenuIcons::s_pHolders = nullptr;

namespace {

constexpr UINT kHolderListFlags = ILC_COLORDDB | ILC_MASK; // 0xFF
const LPCTSTR kRtToolBar = MAKEINTRESOURCEA(241);

// The pixels of a bitmap as 32-bit top-down rows (blue, green, red, unused).
struct BitmapPixels
{
    // Read fills this header and Write uses it again, so Read has to come first.
    BITMAPINFO info{};
    std::vector<DWORD> pixels;

    BOOL Read(HDC hDC, HBITMAP hBitmap, int cx, int cy)
    {
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = cx;
        // A negative height asks for top-down rows, so pixel (x, y) is at y * cx + x; 32-bit rows
        // need no padding.
        info.bmiHeader.biHeight = -cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        pixels.assign(static_cast<size_t>(cx) * cy, 0);
        return ::GetDIBits(hDC, hBitmap, 0, cy, pixels.data(), &info, DIB_RGB_COLORS) == cy;
    }
    BOOL Write(HDC hDC, HBITMAP hBitmap)
    {
        const int cy = -info.bmiHeader.biHeight;
        return ::SetDIBits(hDC, hBitmap, 0, cy, pixels.data(), &info, DIB_RGB_COLORS) == cy;
    }
};

// A DIB pixel has blue in its low byte where a COLORREF has red: 0x00FF8000 becomes RGB(255, 128,
// 0), which is 0x000080FF.
COLORREF FromPixel(DWORD pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

DWORD ToPixel(COLORREF cr)
{
    return (static_cast<DWORD>(GetRValue(cr)) << 16) | (static_cast<DWORD>(GetGValue(cr)) << 8) | GetBValue(cr);
}

} // namespace

CImageMenuIcons::CImageMenuIcons()
    : m_lpszResourceName(NULL)
    , m_hInstance(NULL)
    , m_nColors(0)
    , m_crTransparent(static_cast<COLORREF>(-1))
    , m_dwRefCount(0)
{}

CImageMenuIcons::~CImageMenuIcons()
{
    SetResourceName(NULL);
}

// Frees the old private copy before taking the new name, so lpszName must not be the holder's own
// string. An integer id is stored as it is and is not freed.
void CImageMenuIcons::SetResourceName(LPCTSTR lpszName)
{
    if (m_lpszResourceName != NULL && !IsIntResourceName(m_lpszResourceName))
        delete[] m_lpszResourceName;
    if (lpszName == NULL || IsIntResourceName(lpszName))
    {
        m_lpszResourceName = lpszName;
        return;
    }
    const size_t length = std::strlen(lpszName);
    auto* pCopy = new char[length + 1];
    std::memcpy(pCopy, lpszName, length + 1);
    m_lpszResourceName = pCopy;
}

SIZE CImageMenuIcons::GetImageSize() const
{
    int cx = 0;
    int cy = 0;
    if (m_ImageList.GetSafeHandle() == NULL || !m_ImageList.GetIconSize(&cx, &cy))
        return SIZE{0, 0};
    return SIZE{cx, cy};
}

CString CImageMenuIcons::DumpText() const
{
    return CString("ImageMenuIcons: \n");
}

int CImageMenuIcons::FindIndex(UINT nID) const
{
    // The test comes before the decrement, so the unsigned counter runs from size - 1 down to 0
    // and an empty array is skipped. With nID at positions 0 and 4 the result is 12.
    for (size_t i = m_IdArray.size(); i-- > 0;)
    {
        if (m_IdArray[i] == nID)
            return static_cast<int>(3 * i);
    }
    return -1;
}

// The size is read first because LoadBitmap replaces the list it comes from. Expanding again
// afterwards puts the images back at 3i, so the indices held by menu items stay right.
void CImageMenuIcons::Refresh()
{
    const SIZE size = GetImageSize();
    if (m_lpszResourceName == NULL || size.cx == 0)
        return;
    if (LoadBitmap(size.cx, size.cy, m_lpszResourceName, m_hInstance))
        ExpandVariants();
}

BOOL CImageMenuIcons::LoadBitmap(int cx, int cy, LPCTSTR lpszName, HINSTANCE hInstance)
{
    if (cx <= 0 || cy <= 0)
        return FALSE;
    // The bitmap is loaded before the old list is deleted, so a resource that can't be loaded
    // leaves the present images in place.
    HBITMAP hBitmap = LoadColorBitmap(lpszName, hInstance, &m_nColors);
    if (hBitmap == NULL)
        return FALSE;
    m_ImageList.DeleteImageList();
    // The number of images follows from the bitmap's width: a strip 160 wide with cx 16 gives ten.
    BOOL bDone = m_ImageList.Create(cx, cy, kHolderListFlags, 0, 10) &&
                 ::ImageList_AddMasked(m_ImageList, hBitmap, m_crTransparent) != -1;
    ::DeleteObject(hBitmap);
    return bDone;
}

BOOL CImageMenuIcons::LoadToolBar(const WORD* pData, COLORREF crTransparent)
{
    // Has to be set before LoadBitmap, which masks with it.
    m_crTransparent = crTransparent;
    if (pData == NULL || !LoadBitmap(pData[1], pData[2], MAKEINTRESOURCEA(pData[0]), NULL))
        return FALSE;
    SetResourceName(MAKEINTRESOURCEA(pData[0]));
    m_hInstance = NULL;
    // The ids are appended, so id i matches image 3i on a holder that had none before, such as the
    // new one CImageMenu::LoadToolBar passes. Data without commands gives FALSE.
    const size_t before = m_IdArray.size();
    for (const WORD* pID = pData + 3; *pID != 0; ++pID)
        m_IdArray.push_back(*pID);
    ExpandVariants();
    return m_IdArray.size() > before;
}

BOOL CImageMenuIcons::LoadToolBarResource(LPCTSTR lpszName, HINSTANCE hInstance)
{
    SetResourceName(lpszName);
    // The instance is kept as the caller gave it, even NULL, because MatchesResource compares it
    // with what a later caller asks for. The module really used is in hModule.
    m_hInstance = hInstance;
    HINSTANCE hModule = hInstance != NULL ? hInstance : AfxFindResourceHandle(lpszName, kRtToolBar);
    HRSRC hRsrc = ::FindResourceA(hModule, lpszName, kRtToolBar);
    if (hRsrc == NULL && hModule != AfxGetResourceHandle())
    {
        hModule = AfxGetResourceHandle();
        hRsrc = ::FindResourceA(hModule, lpszName, kRtToolBar);
    }
    if (hRsrc == NULL)
        return FALSE;
    const auto* pWords = static_cast<const WORD*>(::LockResource(::LoadResource(hModule, hRsrc)));
    const DWORD nBytes = ::SizeofResource(hModule, hRsrc);
    if (pWords == NULL || nBytes < 4 * sizeof(WORD))
        return FALSE;
    const WORD nCount = pWords[3];
    // Checked before the ids are read: a count of 10 needs 14 words, 28 bytes.
    if (nBytes < (4u + nCount) * sizeof(WORD))
        return FALSE;
    if (!LoadBitmap(pWords[1], pWords[2], lpszName, hModule))
        return FALSE;
    m_IdArray.clear();
    // Separators have no picture in the bitmap, so leaving them out keeps ids and images in step.
    for (WORD i = 0; i < nCount; ++i)
    {
        if (pWords[4 + i] != 0)
            m_IdArray.push_back(pWords[4 + i]);
    }
    ExpandVariants();
    return !m_IdArray.empty();
}

BOOL CImageMenuIcons::MatchesToolBar(const WORD* pData, COLORREF crTransparent) const
{
    // A holder without a resource name counts as integer id 0, which the test of pData[0] rules
    // out.
    if (m_crTransparent != crTransparent || pData == NULL || pData[0] == 0 || !IsIntResourceName(m_lpszResourceName) ||
        reinterpret_cast<ULONG_PTR>(m_lpszResourceName) != pData[0])
        return FALSE;
    const WORD* pID = pData + 3;
    for (UINT nID : m_IdArray)
    {
        if (*pID == 0 || *pID != nID)
            return FALSE;
        ++pID;
    }
    return TRUE;
}

BOOL CImageMenuIcons::MatchesResource(LPCTSTR lpszName, HINSTANCE hInstance) const
{
    if (hInstance != m_hInstance || m_lpszResourceName == NULL || lpszName == NULL)
        return FALSE;
    // Names are compared by content, since the holder keeps its own copy; integer ids are compared
    // by value.
    if (!IsIntResourceName(m_lpszResourceName))
        return !IsIntResourceName(lpszName) && std::strcmp(m_lpszResourceName, lpszName) == 0;
    return m_lpszResourceName == lpszName;
}

int CImageMenuIcons::AddShaded(HICON hIcon, int nReplace)
{
    return AddVariant(hIcon, nReplace, Variant::Shaded);
}

int CImageMenuIcons::AddDisabled(HICON hIcon, int nReplace)
{
    return AddVariant(hIcon, nReplace, Variant::Disabled);
}

// Recolours the opaque pixels of the icon and adds the result to m_ImageList or replaces an image
// there. Gives -1 when the icon lacks a colour or mask bitmap, the holder has no list, or a step
// fails.
int CImageMenuIcons::AddVariant(HICON hIcon, int nReplace, Variant variant)
{
    ICONINFO info{};
    // GetIconInfo makes new bitmaps, so painting into them leaves hIcon unchanged, and they must
    // be deleted below whatever happens.
    if (hIcon == NULL || !::GetIconInfo(hIcon, &info))
        return -1;
    int nResult = -1;
    BITMAP bm{};
    const SIZE size = GetImageSize();
    if (info.hbmColor != NULL && info.hbmMask != NULL && ::GetObjectA(info.hbmColor, sizeof bm, &bm) != 0 &&
        size.cx > 0)
    {
        // Rows are read at the bitmap's full width, to match the index below, but just the part
        // that fits the holder's image size is recoloured.
        const int cx = size.cx < bm.bmWidth ? size.cx : bm.bmWidth;
        const int cy = size.cy < bm.bmHeight ? size.cy : bm.bmHeight;
        HDC hDC = ::GetDC(NULL);
        BitmapPixels colour;
        BitmapPixels mask;
        if (colour.Read(hDC, info.hbmColor, bm.bmWidth, cy) && mask.Read(hDC, info.hbmMask, bm.bmWidth, cy))
        {
            // The disabled form is mixed with this colour, so a later change of the menu colour
            // shows after the images are rebuilt.
            const COLORREF crMenu = CImageMenu::GetMenuBackColor();
            for (int y = 0; y < cy; ++y)
            {
                for (int x = 0; x < cx; ++x)
                {
                    const size_t at = static_cast<size_t>(y) * bm.bmWidth + x;
                    // A set mask bit is a transparent pixel; its colour stays black.
                    if ((mask.pixels[at] & 0xFFFFFF) != 0)
                        continue;
                    const COLORREF pixel = FromPixel(colour.pixels[at]);
                    const COLORREF result = variant == Variant::Shaded
                                                ? ScaleColor(50, pixel)
                                                : MixColor86(LightenColor(100, GrayColor(pixel)), crMenu);
                    colour.pixels[at] = ToPixel(result);
                }
            }
            if (colour.Write(hDC, info.hbmColor))
            {
                if (nReplace == -1)
                    nResult = ::ImageList_Add(m_ImageList, info.hbmColor, info.hbmMask);
                else if (::ImageList_Replace(m_ImageList, nReplace, info.hbmColor, info.hbmMask))
                    nResult = nReplace;
            }
        }
        ::ReleaseDC(NULL, hDC);
    }
    if (info.hbmColor != NULL)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask != NULL)
        ::DeleteObject(info.hbmMask);
    return nResult;
}

// Expects plain images: run on a list of triples, it would triple them again. Three images become
// nine.
BOOL CImageMenuIcons::ExpandVariants()
{
    if (m_ImageList.GetSafeHandle() == NULL || m_ImageList.GetImageCount() == 0)
        return FALSE;
    const SIZE size = GetImageSize();
    // The plain list is detached because AddVariant adds to m_ImageList, which must already be the
    // new list. If that can't be created, the old one is put back.
    HIMAGELIST hOld = m_ImageList.Detach();
    if (!m_ImageList.Create(size.cx, size.cy, kHolderListFlags, 0, 10))
    {
        m_ImageList.Attach(hOld);
        return FALSE;
    }
    const int nCount = ::ImageList_GetImageCount(hOld);
    for (int i = 0; i < nCount; ++i)
    {
        HICON hIcon = ::ImageList_GetIcon(hOld, i, ILD_NORMAL);
        if (hIcon == NULL)
            continue;
        ::ImageList_ReplaceIcon(m_ImageList, -1, hIcon);
        // Shaded before disabled: the order of these calls gives the positions 3i + 1 and 3i + 2.
        AddShaded(hIcon, -1);
        AddDisabled(hIcon, -1);
        ::DestroyIcon(hIcon);
    }
    ::ImageList_Destroy(hOld);
    return TRUE;
}

// ---- the shared list ---------------------------------------------------------------------------

std::vector<CImageMenuIcons*>& CImageMenuIcons::Holders()
{
    if (s_pHolders == nullptr)
        s_pHolders = new std::vector<CImageMenuIcons*>();
    return *s_pHolders;
}

void CImageMenuIcons::ListHolder(CImageMenuIcons* pHolder)
{
    Holders().push_back(pHolder);
}

// Takes the pointer out without deleting the holder, which stays the caller's to delete.
void CImageMenuIcons::UnlistHolder(CImageMenuIcons* pHolder)
{
    if (s_pHolders == nullptr)
        return;
    for (auto it = s_pHolders->begin(); it != s_pHolders->end(); ++it)
    {
        if (*it == pHolder)
        {
            s_pHolders->erase(it);
            return;
        }
    }
}

// Reference counts are not looked at, so no menu item may use or release its holder afterwards.
void CImageMenuIcons::DeleteAllHolders()
{
    if (s_pHolders == nullptr)
        return;
    std::vector<CImageMenuIcons*>* pList = s_pHolders;
    // Cleared before the deletes, so that HasHolderList is already false and UnlistHolder does
    // nothing while the vector is walked.
    s_pHolders = nullptr;
    for (CImageMenuIcons* pHolder : *pList)
        delete pHolder;
    delete pList;
}
