#pragma once
// CSkinSliderCtrl: a trackbar drawn as a track bitmap with a thumb bitmap on it (the volume
// slider). Without a thumb bitmap the thumb is a white rectangle; with a transparent colour
// the thumb is laid on the track without that colour.
//
//     m_volume.SubclassDlgItem(1010, this);
//     m_volume.SetBitmaps(143, 141);     // the control takes the track's size

#include "CSliderCtrl.h"
#include "CString.h"
#include "CToolTipCtrl.h"

class CSkinSliderCtrl : public CSliderCtrl
{
    DECLARE_DYNAMIC(CSkinSliderCtrl)

public:
    CSkinSliderCtrl() = default;
    ~CSkinSliderCtrl() override;

    // Loads the track (and resizes the control to it, without moving it) and the thumb (0:
    // none) from the resource module; a transparent colour (CLR_INVALID: none) draws the
    // thumb without it. TRUE when both loaded.
    BOOL SetBitmaps(UINT nTrack, UINT nThumb, COLORREF crTransparent = CLR_INVALID);
    // A tool tip for the whole control (made on first use).
    void SetToolTipText(LPCTSTR lpszText);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    struct Layer
    {
        HBITMAP hBitmap = NULL;
        HDC hDC = NULL;
        HGDIOBJ hOld = NULL;
        BITMAP info = {};
    };
    static BOOL Load(Layer& layer, UINT nId);
    static void Free(Layer& layer);

    CString m_strToolTip;
    BOOL m_bTransparent = FALSE;
    COLORREF m_crTransparent = CLR_INVALID;
    Layer m_track;
    Layer m_thumb;
    CToolTipCtrl m_toolTip;
};
