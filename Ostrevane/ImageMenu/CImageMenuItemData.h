#pragma once
// CImageMenuItemData: what an owner-drawn menu keeps of one item beside the real menu: text,
// flags, command (or popup handle) and image. Its address is the item's data in the menu.

#include "CObject.h"
#include "CString.h"

class CImageMenuIcons;

// Title bits of m_nTitleFlags (a separator that carries a title).
enum : UINT
{
    kTitleItem = 0x1,
    kTitleVertical = 0x2,
    kTitleGradient = 0x4,
    kTitle3DFrame = 0x8,
    kTitleGrooves = 0x10,
    kTitleRounded = 0x20,
    kTitleCentred = 0x40,
};

class CImageMenuItemData : public CObject
{
    DECLARE_DYNAMIC(CImageMenuItemData)

public:
    CImageMenuItemData();
    // Releases the image holder.
    ~CImageMenuItemData() override;

    CString m_szMenuText;       // "" for separators
    UINT m_nTitleFlags;         // title bits read by the drawing styles
    UINT m_nFlags;              // the MF_ flags last given (MF_OWNERDRAW always)
    UINT_PTR m_nID;             // the command, or the popup's handle
    BOOL m_bMatched;            // used while the records are matched with the menu
    CImageMenuIcons* m_pImages; // holds one reference, or NULL
    int m_nImageIndex;          // normal image in the holder (shaded + 1, disabled + 2); -1 none
    DWORD m_dwReserved;

    // Takes a reference on pImages (may be NULL) and releases the one held before.
    void SetImages(CImageMenuIcons* pImages);
    // "MenuItem: " and the text, for diagnostic dumps.
    CString DumpText() const;

private:
    CImageMenuItemData(const CImageMenuItemData&) = delete;
    CImageMenuItemData& operator=(const CImageMenuItemData&) = delete;
};
