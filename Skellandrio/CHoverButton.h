#pragma once
// CHoverButton: an owner-drawn push button painted from face bitmaps: normal, hover,
// disabled, pressed and a fifth face. The face follows the mouse: the first move over the
// button captures the mouse and shows the hover face; a move outside releases the capture
// and shows the normal face again. A face that is missing draws as the normal one.
//
//     m_btnConnect.SubclassDlgItem(1006, this);
//     m_btnConnect.LoadBitmaps(134, 136, 135, 135);

#include "CButton.h"

class CHoverButton : public CButton
{
    DECLARE_DYNAMIC(CHoverButton)

public:
    enum Face
    {
        FaceNormal,
        FaceHover,
        FaceDisabled,
        FacePressed,
        FaceFifth,
        FaceCount
    };
    enum DrawState
    {
        StateNone = 0,
        StatePressed = 1,
        StateReleased = 2
    };

    CHoverButton() = default;
    ~CHoverButton() override;

    // Drops the old faces and loads each named one (0: none; the normal face is required)
    // from the resource module, each with its own memory DC. 0 when a named face fails.
    BOOL LoadBitmaps(UINT nNormal, UINT nHover = 0, UINT nDisabled = 0, UINT nPressed = 0, UINT nFifth = 0);
    // Shows the fifth face when nothing else applies.
    void SetFifthFace(BOOL bOn);

    // The face DrawItem picks now.
    Face ChooseFace() const;
    BOOL HasFace(Face face) const { return m_faces[face].hBitmap != NULL; }

    BOOL IsHover() const { return m_bHover; }
    BOOL IsPressed() const { return m_bPressed; }
    int GetDrawState() const { return m_nDrawState; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    struct FaceImage
    {
        HBITMAP hBitmap = NULL;
        HDC hDC = NULL;
        HGDIOBJ hOld = NULL;
    };
    void FreeFaces();
    void Repaint() { Invalidate(FALSE); }
    // A press or double click: pressed face, focus, the button's own handling, then the
    // drawing state nStateAfter.
    void Press(int nStateAfter);

    FaceImage m_faces[FaceCount];
    BOOL m_bCaptured = FALSE;
    BOOL m_bHoverByFocus = FALSE;
    BOOL m_bHover = FALSE;
    BOOL m_bPressed = FALSE;
    BOOL m_bDisabled = FALSE;
    int m_nDrawState = StateNone;
    BOOL m_bFifth = FALSE;
    BOOL m_bFirstPaint = TRUE;
};
