#pragma once
// CButton: a push button, check box, radio button or group box (the system "BUTTON" class).
//
// An owner-drawn button (BS_OWNERDRAW) is painted by its DrawItem: the parent's WM_DRAWITEM
// is reflected to the button (CWnd::OnDrawItem) and the button's OnChildNotify calls
// DrawItem with the parent's DRAWITEMSTRUCT.

#include "CWnd.h"

class CButton : public CWnd
{
    DECLARE_DYNAMIC(CButton)

public:
    CButton() = default;

    // Creates the button as a child of pParentWnd (WS_CHILD is always added).
    virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE (check boxes and radio buttons).
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
    // BST_ bits: checked state, BST_PUSHED (highlighted), BST_FOCUS.
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    // Highlights the button (drawn pushed) or removes the highlight.
    void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight)); }
    // The BS_ style bits (the low word of the window style).
    UINT GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFFFF); }
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE)
    {
        SendMessage(BM_SETSTYLE, nStyle, static_cast<LPARAM>(bRedraw));
    }

    // The image a BS_BITMAP / BS_ICON button shows. Each setter returns the previous image;
    // the button does not take ownership.
    HBITMAP SetBitmap(HBITMAP hBitmap) { return static_cast<HBITMAP>(SetImage(IMAGE_BITMAP, hBitmap)); }
    HBITMAP GetBitmap() const { return static_cast<HBITMAP>(GetImage(IMAGE_BITMAP)); }
    HICON SetIcon(HICON hIcon) { return static_cast<HICON>(SetImage(IMAGE_ICON, hIcon)); }
    HICON GetIcon() const { return static_cast<HICON>(GetImage(IMAGE_ICON)); }
    HCURSOR SetCursor(HCURSOR hCursor) { return static_cast<HCURSOR>(SetImage(IMAGE_CURSOR, hCursor)); }
    HCURSOR GetCursor() const { return static_cast<HCURSOR>(GetImage(IMAGE_CURSOR)); }

    // Clicks the button as the user would (BN_CLICKED reaches the parent).
    void Click() { SendMessage(BM_CLICK); }

    // Paints an owner-drawn button; the default draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    // A reflected WM_DRAWITEM goes to DrawItem; everything else to the reflection map.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    HANDLE SetImage(UINT nType, HANDLE hImage)
    {
        return reinterpret_cast<HANDLE>(SendMessage(BM_SETIMAGE, nType, reinterpret_cast<LPARAM>(hImage)));
    }
    HANDLE GetImage(UINT nType) const { return reinterpret_cast<HANDLE>(SendMessage(BM_GETIMAGE, nType)); }
};
