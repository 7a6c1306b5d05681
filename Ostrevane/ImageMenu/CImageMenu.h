#pragma once
// CImageMenu: a menu whose items are all owner-drawn, with a record beside each item
// (CImageMenuItemData: text, flags, command, image). Measuring and drawing go to the current
// drawing style (CImageMenuStyle); images come from the shared image holders
// (CImageMenuIcons, CImageMenuBitmaps). Every lookup of a menu handle goes through the
// permanent handle map. All of it runs on the thread of the menus' owner windows.

#include <vector>

#include "CMenu.h"
#include "CImageMenuLibrary.h"
#include "CString.h"

class CBitmap;
class CDC;
class CImageList;
class CImageMenuIcons;
class CImageMenuItemData;
class CImageMenuStyle;

class CImageMenu : public CMenu
{
    DECLARE_DYNAMIC(CImageMenu)

public:
    explicit CImageMenu(HMENU hParentMenu = NULL);
    // DestroyMenu, then the class library's.
    ~CImageMenu() override;

    // ---- items -------------------------------------------------------------------------------
    // An id of 0 makes a separator (0x900, or 0xD00 with MF_BYPOSITION); otherwise the item
    // is owner-drawn. Without a holder the image index has no effect (the item has -1).
    BOOL AppendItem(UINT nFlags, UINT_PTR nID, LPCTSTR lpszText, int nImageIndex = -1);
    BOOL AppendItem(UINT nFlags, UINT_PTR nID, LPCTSTR lpszText, CImageList* pImageList, int nImageIndex);
    BOOL AppendItem(UINT nFlags, UINT_PTR nID, LPCTSTR lpszText, CBitmap* pBitmap);
    BOOL AppendItemImpl(UINT nFlags, UINT_PTR nID, LPCTSTR lpszText, CImageMenuIcons* pImages, int nImageIndex);
    // A new popup item with its own CImageMenu (sharing this menu's check images), or NULL.
    CImageMenu* AppendPopup(LPCTSTR lpszText);

    // By position (MF_BYPOSITION; -1 is the end) or by command (found through the popups).
    // nImageID is a toolbar resource that has the command as a button, else a bitmap
    // resource; negative: no image.
    BOOL InsertItem(UINT nPosition, UINT nFlags, UINT_PTR nID, LPCTSTR lpszText, int nImageID = -1);
    BOOL InsertItem(UINT nPosition, UINT nFlags, UINT_PTR nID, LPCTSTR lpszText, CImageList* pImageList,
                    int nImageIndex);
    BOOL InsertItem(UINT nPosition, UINT nFlags, UINT_PTR nID, LPCTSTR lpszText, CBitmap* pBitmap);
    BOOL InsertItemImpl(UINT nPosition, UINT nFlags, UINT_PTR nID, LPCTSTR lpszText, CImageMenuIcons* pImages,
                        int nImageIndex);

    // Every item of command nID gets the text (when given) and image. A command no item has
    // gets a record in this menu and the result of the failing ModifyMenu (FALSE).
    BOOL ModifyItem(LPCTSTR lpszText, UINT nID, int nImageID = -1);
    BOOL ModifyItem(LPCTSTR lpszText, UINT nID, CImageList* pImageList, int nImageIndex);
    BOOL ModifyItem(LPCTSTR lpszText, UINT nID, CBitmap* pBitmap);
    BOOL ModifyItemImpl(LPCTSTR lpszText, UINT nID, CImageMenuIcons* pImages, int nImageIndex);
    // The item's image becomes a swatch of m_sizeImage: a rectangle in crFill framed in crPen,
    // hatched in nHatchStyle unless it is -1.
    BOOL ModifyItemSwatch(LPCTSTR lpszText, UINT nID, COLORREF crFill, COLORREF crPen, int nHatchStyle);

    // The item whose text is lpszText gets bitmap resource nBitmapID (negative: no image)
    // and, when lpszNewText is a non-empty text, that text. FALSE when no item has the text.
    BOOL SetItemImage(LPCTSTR lpszNewText, LPCTSTR lpszText, int nBitmapID);
    BOOL GetItemText(UINT nItem, CString& strText, UINT nFlags) const;
    BOOL SetItemText(UINT nItem, LPCTSTR lpszText, UINT nFlags);
    void SetMenuFont(const LOGFONTA* pLogFont);
    CMenu* FindPopup(LPCTSTR lpszText) const;
    // The record whose text is lpszText: this menu's first, then the popups' depth first.
    CImageMenuItemData* FindText(LPCTSTR lpszText, CImageMenu** ppOwner = NULL) const;
    // The menu and position holding command nID (depth first through the popups).
    BOOL FindCommand(UINT nID, CImageMenu*& pOwner, int& nPos) const;
    // The same, skipping (menu, position) pairs in handled.
    BOOL FindCommandAfter(UINT nID, CImageMenu*& pOwner, int& nPos,
                          const std::vector<std::pair<CImageMenu*, int>>& handled) const;
    // Renumbers command nOld to nNew in this menu and its record.
    BOOL ReplaceCommand(UINT nOld, UINT nNew);
    // Rebuilds the records from the real menu.
    void SyncItemData();

    // ---- images ------------------------------------------------------------------------------
    // Applies toolbar data's images (crTransparent -1: the menu's back colour) to its commands.
    BOOL LoadToolBar(const WORD* pData, COLORREF crTransparent = static_cast<COLORREF>(-1));
    // Both ids must be above 0: the normal and selected check marks.
    void SetCheckImages(int nID0, int nID1);
    CImageMenuIcons* GetBitmapHolder(int* pnIndex, UINT nBitmapID);
    CImageMenuIcons* GetIconHolder(int* pnIndex, UINT nID, CImageList* pImageList, int nImageIndex);
    CImageMenuIcons* GetBitmapObjectHolder(int* pnIndex, CBitmap* pBitmap);
    CImageMenuIcons* GetToolBarHolder(UINT nToolBarID, HINSTANCE hInstance);
    // Gives every command of the holder its image; the holder's reference count.
    DWORD ApplyImages(CImageMenuIcons* pImages);
    // TRUE when command nID is a button of toolbar resource nToolBarID.
    BOOL FindToolBarImage(UINT nID, UINT nToolBarID) const;
    // Drops one reference; the last unlists and deletes the holder. The count left (0 for NULL).
    static DWORD ReleaseHolder(CImageMenuIcons* pImages);
    // Every holder reloads (at most once in 2001 ms).
    static void RefreshImages();

    // ---- accessors ---------------------------------------------------------------------------
    HMENU GetParentMenu() const { return m_hParentMenu; }
    const RECT& GetBarItemRect() const { return m_rcBarItem; }
    // Stores the screen rectangle of a pressed bar item drawn on hDC's window.
    void SetBarItemRect(HDC hDC, const RECT* pRect);
    COLORREF GetBitmapBackColor() const;
    static COLORREF GetMenuBackColor();
    BOOL IsMenuBarItem(UINT_PTR nItemID) const;
    BOOL IsMenuBar() const { return m_hParentMenu == NULL && !m_bIsPopup; }

    // ---- the class library's and the styles' operations ---------------------------------------
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    virtual BOOL LoadMenu(UINT nIDResource);
    virtual BOOL LoadMenu(LPCTSTR lpszResourceName);
    // Attaches hMenu as a menu bar, with an object for every popup, and syncs the records.
    virtual BOOL AttachMenu(HMENU hMenu);
    virtual BOOL DestroyMenu();
    // Drops the records and the popups' objects and lets go of the handle without destroying
    // it (a window's system menu, which goes with its window). The handle, or NULL.
    HMENU DetachMenu();
    virtual BOOL DrawTitle(LPDRAWITEMSTRUCT lpDrawItemStruct, BOOL bMenuBar);
    virtual BOOL EraseBkgnd(HWND hWnd, HDC hDC);
    virtual void OnInitPopup();
    virtual BOOL OnClosePopup(HWND hWnd);

    // ---- static operations of menu-aware windows ----------------------------------------------
    static LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    static BOOL OnMeasureItem(const MSG* pMsg);
    static void OnInitMenuPopup(HWND hWnd, CMenu* pPopupMenu);

    // ---- settings ----------------------------------------------------------------------------
    // The style with that number becomes current (the current one stays for an unknown
    // number); the style found, or NULL.
    static CImageMenuStyle* SetDrawStyle(int nStyle);
    static CImageMenuStyle* GetDrawStyle();
    // Option 1: image triples (shaded, disabled images); option 2: disabled items highlight.
    // Each returns the previous value.
    static int SetDrawOption1(int nOption);
    static int SetDrawOption2(int nOption);
    static int GetDrawOption1();
    static int GetDrawOption2();

    // ---- glyphs of the "Marlett" font ----------------------------------------------------------
    void DrawMarlettGlyph(CDC* pDC, const RECT* pRect, char chGlyph, BOOL bBold);
    void DrawGlyph(CDC* pDC, const RECT* pRect, char chGlyph, UINT nItemState);
    void DrawSysCommandGlyph(CDC* pDC, const RECT* pRect, UINT nCommand, UINT nItemState);
    void DrawSysCommandGlyph3D(CDC* pDC, const RECT* pRect, UINT nCommand, UINT nItemState);
    // The glyph of a system command ("0", "1", "r", "2"), or 0.
    static char SysCommandGlyph(UINT nCommand);

    // ---- the data ----------------------------------------------------------------------------
    std::vector<CImageMenuItemData*> m_ItemDataArray; // one per item, in position order (owned)
    std::vector<HMENU> m_SubMenuArray;                // popups this menu made objects for
    SIZE m_sizeImage;                                 // 16 x 16 at first; only grows
    COLORREF m_crBitmapBack;                          // 0xFF000000: the 3D face colour
    CImageList* m_pCheckImages;
    BOOL m_bCheckImagesShared;
    int m_idCheckImage1;
    int m_idCheckImage0;
    HMENU m_hParentMenu;
    BOOL m_bIsPopup;
    RECT m_rcBarItem;
    int m_nOpenPopups;
    BOOL m_bFontSet;
    LOGFONTA m_logFont;
    DWORD m_dwReserved;

    // ---- process-wide state ------------------------------------------------------------------
    static HMENU g_hInitPopupMenu;                // the popup last announced as opening
    static CImageMenuItemData* g_pHotBarItemData; // the bar item drawn hot
    static DWORD g_dwLastImageRefresh;
    static DWORD g_dwLastMessagePos; // last message position seen by the menus

    // The CImageMenu of a handle, or NULL.
    static CImageMenu* FromMenuHandle(HMENU hMenu);

private:
    CImageMenuItemData* NewRecord(LPCTSTR lpszText, CImageMenuIcons* pImages, int nImageIndex, UINT nFlags,
                                  UINT_PTR nID);
    void GrowImageSize(CImageMenuIcons* pImages);
    void RedrawBarItem(HWND hWnd);
    void DestroyMenuObjects();
    static BOOL MeasureInMenu(HMENU hMenu, const MEASUREITEMSTRUCT* pInfo, LPMEASUREITEMSTRUCT pTarget);
};
