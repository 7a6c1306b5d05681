/*
 * Chooses the DC a picture is drawn into, then brings the picture, captions and alarm frames to
 * the window. Begin and Finish are a pair for one picture: the DC that Begin returns goes into
 * Finish, which compares it with the window's DC to know whether a buffer has to be copied out.
 */
#include "CPaneComposition.h"

#include "CFont.h"
#include "CPanePresenter.h"
#include "CVideoDraw.h"
#include "CWinApp.h"

namespace {

int NoticeFontSize()
{
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr ? static_cast<int>(pApp->GetProfileInt("Options", "FontSize", 11)) : 11;
}

} // namespace

HDC CPaneComposition::Begin(const CPanePresenter& presenter, HDC hWindowDC, int nWidth, int nHeight)
{
    if (hWindowDC == NULL || !presenter.ComposesInMemory())
        return hWindowDC;
    HDC hComposed = m_frameBuffer.Begin(nWidth, nHeight);
    // Without a buffer the picture goes straight to the window; Finish then sees equal DCs and
    // skips the copy.
    return hComposed != NULL ? hComposed : hWindowDC;
}

void CPaneComposition::Finish(const CPanePresenter& presenter, HDC hComposed, HDC hWindowDC, const CaptionState& state,
                              const AppImageSet* pImages, HBRUSH hAlarmBrush)
{
    if (hComposed == NULL || hWindowDC == NULL)
        return;
    CaptionFonts fonts{};
    fonts.hCaption = pImages != nullptr && pImages->pCaptionFont != nullptr ? HFONT(*pImages->pCaptionFont) : NULL;
    fonts.hIndicator =
        pImages != nullptr && pImages->pIndicatorFont != nullptr ? HFONT(*pImages->pIndicatorFont) : NULL;
    // The profile is read only while a notice is up.
    fonts.nNoticeFontSize = state.strNotice.IsEmpty() ? 0 : NoticeFontSize();
    m_overlay.Update(state, fonts);

    CVideoDraw* pPresenter = presenter.Current();
    if (pPresenter != nullptr && !presenter.ComposesInMemory())
    {
        // The presenter took the picture to the screen; the captions follow it there.
        HDC hTextDC = pPresenter->m_DDraw.DDrawGetTextDC(hWindowDC);
        // Frames come before texts here, so a text lies on top where the two overlap.
        m_overlay.DrawFrames(hTextDC, hAlarmBrush);
        m_overlay.DrawTexts(hTextDC);
        pPresenter->m_DDraw.DDrawReleaseTextDC(hTextDC, hWindowDC);
        return;
    }
    m_overlay.DrawTexts(hComposed);
    if (hComposed != hWindowDC)
        m_frameBuffer.Present(hWindowDC);
    // Drawn after the copy and on the window itself, since the copy could paint over frames put
    // there earlier.
    m_overlay.DrawFrames(hWindowDC, hAlarmBrush);
}

void CPaneComposition::Free()
{
    m_overlay.Free();
    m_frameBuffer.Free();
}
