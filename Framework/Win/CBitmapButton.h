#pragma once
// CBitmapButton: an owner-drawn button that shows one of up to four bitmaps for its state:
// up (required), down (pushed), focused and disabled. A state without its own bitmap shows
// the up one.

#include "CBitmap.h"
#include "CButton.h"

class CBitmapButton : public CButton
{
    DECLARE_DYNAMIC(CBitmapButton)

public:
    CBitmapButton() = default;

    // Loads the faces from bitmap resources of the resource module (NULL / 0: none). FALSE
    // when a face that was named could not be loaded; without the up face nothing is kept.
    BOOL LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel = NULL,
                     LPCTSTR lpszBitmapResourceFocus = NULL, LPCTSTR lpszBitmapResourceDisabled = NULL);
    BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0,
                     UINT nIDBitmapResourceDisabled = 0);
    // Adopts dialog control nID of pParent (an owner-drawn button) and loads its faces from
    // the bitmaps named after its caption with "U", "D", "F" and "X" appended ("U" must
    // exist, the others are used when present), then sizes it to them.
    BOOL AutoLoad(UINT nID, CWnd* pParent);
    // Resizes the button to the size of the up face.
    void SizeToContent();

    // Draws the face for the state in lpDrawItemStruct (pushed, else focused, else disabled,
    // else up), copied unscaled into the item rectangle from its top-left corner.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    CBitmap m_bitmap;          // up
    CBitmap m_bitmapSel;       // down (selected)
    CBitmap m_bitmapFocus;     // focused
    CBitmap m_bitmapDisabled;  // disabled

private:
    void DeleteBitmaps();
};
