#pragma once
// CTrackLookButton: the program's skinned button. An owner-drawn button (BS_OWNERDRAW from
// the dialog template) that shows one of its bitmaps by state: disabled, else pressed (held
// down or latched by its owner), else hover, else normal; an image that is not loaded falls
// back to the normal one. Its hit area is its window region (a rectangle from the first
// MoveWindow, or whatever region the owner sets), hover follows the mouse inside that region
// and ends with WM_MOUSELEAVE.
//
// Owners may latch it on and off (SetState), let it click while latched (toggle buttons),
// and have a press callback called when the left button goes down on controls 1000..1013.
// A right click on control 1297 asks the application (CTrackLookHost) for a program and
// stores it as the "Options" value "UserDefinedProgram"; on 1236, 1239 and 1240 it runs
// the output-timer dialog of that control.

#include "CBitmap.h"
#include "CButton.h"

class CDC;
class CRgn;

// Called with the control id and the owner's context when the left button goes down.
typedef void (*ButtonPressCallback)(int nControlId, void* pContext);

class CTrackLookButton : public CButton
{
public:
    // The image slots, in the order LoadBitmaps takes them (the fourth is a spare).
    enum Image
    {
        kNormal = 0,
        kHover = 1,
        kDisabled = 2,
        kSpare = 3,
        kPressed = 4,
        kExtra = 5,
        kImageCount = 6
    };

    CTrackLookButton();
    ~CTrackLookButton() override;

    // Loads the images from bitmap resources of the resource module (0: none); the normal
    // image is required. FALSE at the first image that fails (earlier ones stay loaded).
    BOOL LoadBitmaps(UINT nNormal, UINT nHover, UINT nDisabled, UINT nPressed, UINT nExtra);

    // Latches the button on (drawn pressed) or off. Ignored while the window is disabled.
    void SetState(BOOL bLatched);
    BOOL IsLatched() const { return m_bLatched; }

    // Places the button; the first call also gives it a rectangular window region of that
    // size (owners may set another region afterwards).
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // Set by owners.
    BOOL m_bClickableWhileLatched;
    int m_nControlId;
    ButtonPressCallback m_pfnPressCallback;
    void* m_pCallbackContext;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    void DeleteBitmaps();
    // TRUE when point lies in the window region (the whole window when it has none).
    BOOL HitTest(CPoint point) const;
    void Redraw();
    void ChooseUserProgram();

    BOOL m_bLatched;
    CBitmap m_images[kImageCount];
    BOOL m_bDisabled;
    BOOL m_bHover;
    BOOL m_bPressed;
    // 0 no press seen yet, 1 pressed, 2 released.
    int m_nMousePhase;
    // The region the first MoveWindow gave the system (the system owns it).
    HRGN m_hRegion;
    TRACKMOUSEEVENT m_trackMouse;
    BOOL m_bTracking;
};
