#pragma once
// CBitmapSliderCtrl: a trackbar painted from two bitmaps of the resource module: the channel
// image stretched over the whole control and the thumb image stretched into the thumb's
// rectangle. Without a thumb image the control paints white. Range, position,
// notifications and mouse and keyboard handling stay the trackbar's own.
//
// A disabled slider shows the same picture greyed: every pixel turned to its grey and half
// way towards a dark panel tone, so that colour and contrast both drop. Enabling or
// disabling repaints it.

#include "CBitmap.h"
#include "CSliderCtrl.h"

class CDC;

class CBitmapSliderCtrl : public CSliderCtrl
{
public:
    CBitmapSliderCtrl();
    ~CBitmapSliderCtrl() override;

    // Loads the channel and thumb images (0: none), replacing any loaded before. TRUE only
    // when both were given and both loaded. Needs the control's window.
    BOOL LoadBitmaps(UINT nChannelId, UINT nThumbId);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()

protected:
    // One image with the memory DC it is selected into.
    struct Layer
    {
        CDC* pDC;
        CBitmap image;
        BITMAP size;
        HGDIOBJ hOriginal; // the DC's own bitmap while the image is selected
    };

    Layer m_channel;
    Layer m_thumb;

private:
    // What a disabled slider shows of a pixel of its picture (0x00RRGGBB in, the same out).
    static DWORD DimmedPixel(DWORD rgb);
    // Selects the DC's own bitmap back, deletes the DC and the image.
    static void Release(Layer& layer);
    BOOL Load(Layer& layer, UINT nId, CDC* pClientDC);
    // Channel, then thumb (or white), into pDC at the client rectangle's size.
    void DrawPicture(CDC* pDC, const CRect& client);
};
