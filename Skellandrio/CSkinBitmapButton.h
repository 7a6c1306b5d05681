#pragma once
// CSkinBitmapButton: a bitmap button with an on/off state (the status lamp). Faces: normal
// (off), pressed, focus, disabled and on. On, it shows the on face whatever the focus; off,
// the normal face unless it is pushed, focused with the mouse over it, or disabled. A click
// toggles the state; the owner then sets it explicitly with SetState.
//
//     m_lamp.SubclassDlgItem(1004, this);
//     m_lamp.LoadBitmaps(163, 162, 0, 163, 162);
//     m_lamp.SetState(1);

#include "CBitmapButton.h"

class CSkinBitmapButton : public CBitmapButton
{
    DECLARE_DYNAMIC(CSkinBitmapButton)

public:
    enum Face
    {
        FaceNormal,
        FacePressed,
        FaceFocus,
        FaceDisabled,
        FaceOn,
        FaceCount
    };

    CSkinBitmapButton() = default;
    ~CSkinBitmapButton() override;

    // LoadImage of each named face (0: none) from hInstance (NULL: the resource module);
    // 0 on the first failure. The ids and the instance are kept for ReloadBitmaps.
    BOOL LoadBitmaps(UINT nNormal, UINT nPressed, UINT nFocus, UINT nDisabled, UINT nOn, HINSTANCE hInstance = NULL);
    // Loads every kept face again (after a change of the system colours).
    BOOL ReloadBitmaps();

    // 1 on, 0 off; when it changes the button is repainted (without erasing) if visible.
    virtual void SetState(int nOn);
    int GetState() const { return m_nOn; }

    // The face for the item state bits (ODS_SELECTED, ODS_FOCUS, ODS_DISABLED) now; a face
    // that is missing gives FaceNormal.
    Face ChooseFace(UINT nItemState) const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()

private:
    void FreeFaces();
    Face Available(Face face) const { return m_hFaces[face] != NULL ? face : FaceNormal; }

    HBITMAP m_hFaces[FaceCount] = {};
    UINT m_nIds[FaceCount] = {};
    HINSTANCE m_hInstance = NULL;
    int m_nOn = 0;
    BOOL m_bPressedByClick = FALSE;
    BOOL m_bHover = FALSE;
};
