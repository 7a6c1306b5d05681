/*
 * Draws caption text and alarm frames on a borrowed device context, whose font and background mode
 * it changes for its own lifetime and then puts back. The caption font is the resting selection:
 * drawing or measuring selects the font a text needs and then returns to it. With a null DC
 * nothing is drawn and an extent is 0 x 0. The notice font is created and deleted here, while the
 * fonts and the brush passed in are never deleted.
 */
#include "CPaneCaptionSink.h"

#include "AfxGlobals.h"
#include "CVideoDraw.h"

namespace {

// The face of the notice font: string 59395 of the language library.
const UINT kNoticeFaceString = 59395;

} // namespace

CPaneCaptionSink::CPaneCaptionSink(HDC hDC, CVideoDraw* pPresenter, HFONT hCaptionFont, HFONT hIndicatorFont,
                                   int nNoticeFontSize, HBRUSH hAlarmBrush)
    : m_hDC(hDC),
      m_pPresenter(pPresenter),
      m_hCaptionFont(hCaptionFont),
      m_hIndicatorFont(hIndicatorFont),
      m_hNoticeFont(NULL),
      m_nNoticeFontSize(nNoticeFontSize),
      m_hAlarmBrush(hAlarmBrush),
      m_hPreviousFont(NULL),
      m_nPreviousMode(0)
{
    if (m_hDC == NULL)
        return;
    m_nPreviousMode = ::SetBkMode(m_hDC, TRANSPARENT);
    m_hPreviousFont = ::GetCurrentObject(m_hDC, OBJ_FONT);
    Select(CaptionFont::Caption);
}

CPaneCaptionSink::~CPaneCaptionSink()
{
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // DC.
    if (m_hDC != NULL)
    {
        ::SelectObject(m_hDC, m_hPreviousFont);
        ::SetBkMode(m_hDC, m_nPreviousMode);
    }
    if (m_hNoticeFont != NULL)
        ::DeleteObject(m_hNoticeFont);
}

HFONT CPaneCaptionSink::NoticeFont()
{
    // Made when a notice is first drawn or measured, then reused, so a pane without one creates no
    // font.
    if (m_hNoticeFont == NULL)
    {
        char szFace[LF_FACESIZE] = "";
        ::LoadStringA(AfxGetResourceHandle(), kNoticeFaceString, szFace, LF_FACESIZE);
        // A positive height asks for a cell height: a font size of 11 gives 14.
        m_hNoticeFont = ::CreateFontA(m_nNoticeFontSize + 3, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                      szFace);
    }
    return m_hNoticeFont;
}

void CPaneCaptionSink::Select(CaptionFont font)
{
    // Stays null when the caller gave no such font or the notice font could not be created.
    HFONT hFont = NULL;
    switch (font)
    {
    case CaptionFont::Caption:
        hFont = m_hCaptionFont;
        break;
    case CaptionFont::Indicator:
        hFont = m_hIndicatorFont;
        break;
    case CaptionFont::Notice:
        hFont = NoticeFont();
        break;
    }
    ::SelectObject(m_hDC, hFont != NULL ? static_cast<HGDIOBJ>(hFont) : m_hPreviousFont);
}

void CPaneCaptionSink::DrawText(const CString& strText, int x, int y, COLORREF_VALUE colour, CaptionFont font)
{
    if (m_hDC == NULL)
        return;
    Select(font);
    if (m_pPresenter != nullptr && m_pPresenter->m_nDrawMode != CVideoDraw::DrawModeDrawDib)
        m_pPresenter->m_DDraw.DDrawText(m_hDC, colour, x, y, strText);
    else
    {
        ::SetTextColor(m_hDC, colour);
        ::TextOutA(m_hDC, x, y, strText, strText.GetLength());
    }
    if (font != CaptionFont::Caption)
        Select(CaptionFont::Caption);
}

CSize CPaneCaptionSink::GetTextExtent(const CString& strText, CaptionFont font)
{
    if (m_hDC == NULL)
        return CSize(0, 0);
    // The extent depends on the selected font, so measuring needs the same one the text is drawn
    // with.
    Select(font);
    SIZE size{};
    ::GetTextExtentPoint32A(m_hDC, strText, strText.GetLength(), &size);
    Select(CaptionFont::Caption);
    return CSize(size.cx, size.cy);
}

void CPaneCaptionSink::DrawAlarmFrame(const CRect& rect)
{
    if (m_hDC == NULL)
        return;
    const RECT rc{rect.left, rect.top, rect.right, rect.bottom};
    ::FrameRect(m_hDC, &rc, m_hAlarmBrush);
}
