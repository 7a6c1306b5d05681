#pragma once
// CImageMenuIcons: an image holder shared by every owner-drawn menu of the process. Each entry
// is kept three times in the holder's image list: normal at 3i, shaded at 3i + 1, disabled at
// 3i + 2. This class cuts its images from a toolbar bitmap (one per button command);
// CImageMenuBitmaps adds them one by one. Holders are listed in creation order while any
// menu item holds them (a reference each); the last release unlists and deletes one.

#include <vector>

#include "CImageList.h"
#include "CObject.h"
#include "CString.h"

class CImageMenuIcons : public CObject
{
    DECLARE_DYNAMIC(CImageMenuIcons)

public:
    CImageMenuIcons();
    ~CImageMenuIcons() override;

    // The resource the images came from: an integer id (up to 65535) or a private copy of a
    // name.
    LPCTSTR m_lpszResourceName;
    HINSTANCE m_hInstance;    // 0 when built from toolbar data in memory
    int m_nColors;            // colour count of the loaded bitmap
    COLORREF m_crTransparent; // masked away when bitmaps are added; -1 at first
    CImageList m_ImageList;
    std::vector<UINT> m_IdArray; // one per entry: command ids, or bitmap ids (0: a bitmap object)
    DWORD m_dwRefCount;

    // 3 x the last position of nID, or -1.
    virtual int FindIndex(UINT nID) const;
    // Reloads the images (a holder of bitmaps rebuilds its variants instead).
    virtual void Refresh();
    // Toolbar data in memory: bitmap id, image width, height, then the commands, ended by 0.
    virtual BOOL LoadToolBar(const WORD* pData, COLORREF crTransparent);
    // An RT_TOOLBAR resource (version, width, height, count, ids; 0 is a separator) and the
    // bitmap of the same name; hInstance 0: the module that holds it.
    virtual BOOL LoadToolBarResource(LPCTSTR lpszName, HINSTANCE hInstance);
    virtual BOOL MatchesToolBar(const WORD* pData, COLORREF crTransparent) const;
    virtual BOOL MatchesResource(LPCTSTR lpszName, HINSTANCE hInstance) const;
    // A new list of cx-by-cy images cut from the bitmap, masked in m_crTransparent.
    virtual BOOL LoadBitmap(int cx, int cy, LPCTSTR lpszName, HINSTANCE hInstance);
    // The shaded and disabled forms of an icon, appended (nReplace -1) or put in place of
    // image nReplace. The index, or -1.
    virtual int AddShaded(HICON hIcon, int nReplace);
    virtual int AddDisabled(HICON hIcon, int nReplace);
    // Turns a list of plain images into triples. FALSE for an empty list.
    virtual BOOL ExpandVariants();

    // The size of the holder's images (0, 0 without a list).
    SIZE GetImageSize() const;
    // The text of a diagnostic dump.
    virtual CString DumpText() const;

    // ---- the shared list -------------------------------------------------------------------
    // Every holder in creation order; made on first use.
    static std::vector<CImageMenuIcons*>& Holders();
    static bool HasHolderList() { return s_pHolders != nullptr; }
    // Appends pHolder to the list.
    static void ListHolder(CImageMenuIcons* pHolder);
    // Takes pHolder out of the list (nothing when it is not in it).
    static void UnlistHolder(CImageMenuIcons* pHolder);
    // Deletes every listed holder and the list.
    static void DeleteAllHolders();

protected:
    enum class Variant
    {
        Shaded,
        Disabled
    };
    int AddVariant(HICON hIcon, int nReplace, Variant variant);
    void SetResourceName(LPCTSTR lpszName);

private:
    static std::vector<CImageMenuIcons*>* s_pHolders;
};

// TRUE for a resource name that is an integer id.
inline bool IsIntResourceName(LPCTSTR lpszName)
{
    return (reinterpret_cast<ULONG_PTR>(lpszName) >> 16) == 0;
}
