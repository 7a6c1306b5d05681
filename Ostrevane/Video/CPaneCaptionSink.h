#pragma once
// CPaneCaptionSink: draws a pane's captions (see CaptionLayout) on a device context with
// TextOut, or through the DirectDraw presenter's text when it is in a DirectDraw mode; the
// alarm frames with the alarm brush. The fonts are selected as each text needs them and the
// previous font is back when the sink goes.

#include "CaptionLayout.h"

#include <windows.h>

class CVideoDraw;

class CPaneCaptionSink : public ICaptionSink
{
public:
    // hCaptionFont, hIndicatorFont: the image set's fonts (NULL: the DC's font);
    // nNoticeFontSize: "FontSize" (the notice is 3 higher, bold, face string 59395).
    CPaneCaptionSink(HDC hDC, CVideoDraw* pPresenter, HFONT hCaptionFont, HFONT hIndicatorFont,
                     int nNoticeFontSize, HBRUSH hAlarmBrush);
    ~CPaneCaptionSink() override;

    CPaneCaptionSink(const CPaneCaptionSink&) = delete;
    CPaneCaptionSink& operator=(const CPaneCaptionSink&) = delete;

    void DrawText(const CString& strText, int x, int y, COLORREF_VALUE colour, CaptionFont font) override;
    CSize GetTextExtent(const CString& strText, CaptionFont font) override;
    void DrawAlarmFrame(const CRect& rect) override;

private:
    void Select(CaptionFont font);
    HFONT NoticeFont();

    HDC m_hDC;
    CVideoDraw* m_pPresenter;
    HFONT m_hCaptionFont;
    HFONT m_hIndicatorFont;
    HFONT m_hNoticeFont;
    int m_nNoticeFontSize;
    HBRUSH m_hAlarmBrush;
    HGDIOBJ m_hPreviousFont;
    int m_nPreviousMode;
};
