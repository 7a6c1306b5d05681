/*
 * Draws a pane's captions from ready-made alpha bitmaps, so that a text is rendered again only
 * when needed. Update lets LayoutCaptions record texts and frames through the Recorder, carries
 * over the patches that still fit, and has MakePatch render the rest by way of a shared scratch
 * bitmap. DrawFrames and DrawTexts then put the stored result on the target DC. Measuring and
 * rendering share one memory DC: m_hSelectedFont tracks its font, and its selected bitmap must be
 * the scratch whenever a patch is rendered. The caption and indicator fonts are never deleted
 * here; the notice font is the overlay's own.
 */
#include "CCaptionOverlay.h"

#include "AfxGlobals.h"
#include "CaptionOutline.h"
#include "TopDownBitmap.h"

#include <algorithm>
#include <cstring>

namespace {

// The face of the notice font: string 59395 of the language library.
const UINT kNoticeFaceString = 59395;

} // namespace

// Records what the layout places: the texts in order and the alarm frames; extents are
// measured in the overlay's DC.
class CCaptionOverlay::Recorder : public ICaptionSink
{
public:
    Recorder(CCaptionOverlay& overlay, const CaptionFonts& fonts) : m_overlay(overlay), m_fonts(fonts) {}

    void DrawText(const CString& strText, int x, int y, COLORREF_VALUE colour, CaptionFont font) override
    {
        Patch patch{};
        patch.strText = strText;
        patch.font = font;
        patch.colour = colour;
        patch.hFont = m_overlay.FontFor(font, m_fonts);
        patch.x = x;
        patch.y = y;
        texts.push_back(patch);
    }
    CSize GetTextExtent(const CString& strText, CaptionFont font) override
    {
        SIZE size{};
        m_overlay.MeasureText(m_overlay.FontFor(font, m_fonts), strText, size);
        return CSize(size.cx, size.cy);
    }
    void DrawAlarmFrame(const CRect& rect) override { frames.push_back(rect); }

    std::vector<Patch> texts;
    std::vector<CRect> frames;

private:
    CCaptionOverlay& m_overlay;
    const CaptionFonts& m_fonts;
};

CCaptionOverlay::CCaptionOverlay()
    : m_hDC(NULL),
      m_hInitialBitmap(NULL),
      m_hInitialFont(NULL),
      m_hScratch(NULL),
      m_pScratchBits(nullptr),
      m_nScratchWidth(0),
      m_nScratchHeight(0),
      m_hNoticeFont(NULL),
      m_nNoticeFontSize(0),
      m_hSelectedFont(NULL),
      m_lastFonts{},
      m_nAreaWidth(0),
      m_nAreaHeight(0)
{
}

CCaptionOverlay::~CCaptionOverlay()
{
    Free();
}

void CCaptionOverlay::Free()
{
    // The patches can go first because DrawTexts selects the scratch or the initial bitmap again
    // when done, so none of them is still in the DC.
    for (Patch& patch : m_texts)
        FreeBitmap(patch);
    m_texts.clear();
    m_frames.clear();
    // The initial objects go back in first, so that the DC no longer holds the scratch bitmap or
    // the notice font when they are deleted below.
    if (m_hDC != NULL)
    {
        ::SelectObject(m_hDC, m_hInitialBitmap);
        ::SelectObject(m_hDC, m_hInitialFont);
        ::DeleteDC(m_hDC);
        m_hDC = NULL;
    }
    m_hSelectedFont = NULL;
    m_extents.Clear();
    if (m_hScratch != NULL)
        ::DeleteObject(m_hScratch);
    m_hScratch = NULL;
    m_pScratchBits = nullptr;
    m_nScratchWidth = m_nScratchHeight = 0;
    if (m_hNoticeFont != NULL)
        ::DeleteObject(m_hNoticeFont);
    m_hNoticeFont = NULL;
    m_nNoticeFontSize = 0;
}

void CCaptionOverlay::FreeBitmap(Patch& patch)
{
    if (patch.hBitmap != NULL)
        ::DeleteObject(patch.hBitmap);
    patch.hBitmap = NULL;
    patch.pBits = nullptr;
    patch.nBitmapWidth = patch.nBitmapHeight = 0;
    patch.bMade = FALSE;
}

BOOL CCaptionOverlay::EnsureDC()
{
    if (m_hDC != NULL)
        return TRUE;
    m_hDC = ::CreateCompatibleDC(NULL);
    if (m_hDC == NULL)
        return FALSE;
    m_hInitialBitmap = ::GetCurrentObject(m_hDC, OBJ_BITMAP);
    m_hInitialFont = ::GetCurrentObject(m_hDC, OBJ_FONT);
    m_hSelectedFont = m_hInitialFont;
    ::SetBkMode(m_hDC, TRANSPARENT);
    ::SetTextColor(m_hDC, RGB(0xFF, 0xFF, 0xFF));
    ::SetTextAlign(m_hDC, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    return TRUE;
}

HFONT CCaptionOverlay::FontFor(CaptionFont font, const CaptionFonts& fonts)
{
    switch (font)
    {
    case CaptionFont::Caption:
        return fonts.hCaption != NULL ? fonts.hCaption : static_cast<HFONT>(m_hInitialFont);
    case CaptionFont::Indicator:
        return fonts.hIndicator != NULL ? fonts.hIndicator : static_cast<HFONT>(m_hInitialFont);
    case CaptionFont::Notice:
        // The notice font is kept until its size changes. The old one is deselected before it is
        // deleted, since a GDI object must not be deleted while a DC holds it. After a failed
        // creation the handle is NULL, so the next call tries again.
        if (m_hNoticeFont == NULL || m_nNoticeFontSize != fonts.nNoticeFontSize)
        {
            if (m_hNoticeFont != NULL)
            {
                if (m_hSelectedFont == m_hNoticeFont)
                    SelectFont(static_cast<HFONT>(m_hInitialFont));
                ::DeleteObject(m_hNoticeFont);
                m_extents.Clear(); // its handle may come back as another font
            }
            char szFace[LF_FACESIZE] = "";
            ::LoadStringA(AfxGetResourceHandle(), kNoticeFaceString, szFace, LF_FACESIZE);
            m_hNoticeFont = ::CreateFontA(fonts.nNoticeFontSize + 3, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                          0, 0, szFace);
            m_nNoticeFontSize = fonts.nNoticeFontSize;
        }
        return m_hNoticeFont != NULL ? m_hNoticeFont : static_cast<HFONT>(m_hInitialFont);
    }
    return static_cast<HFONT>(m_hInitialFont);
}

void CCaptionOverlay::SelectFont(HFONT hFont)
{
    if (hFont == m_hSelectedFont)
        return;
    ::SelectObject(m_hDC, hFont);
    m_hSelectedFont = hFont;
}

BOOL CCaptionOverlay::MeasureText(HFONT hFont, const CString& strText, SIZE& size)
{
    // A hit needs no GDI call and leaves the selected font alone. Only a successful measurement is
    // stored, so a failed one is repeated next time.
    if (m_extents.Find(hFont, strText, size))
        return TRUE;
    SelectFont(hFont);
    if (!::GetTextExtentPoint32A(m_hDC, strText, strText.GetLength(), &size))
    {
        size = SIZE{};
        return FALSE;
    }
    m_extents.Add(hFont, strText, size);
    return TRUE;
}

BOOL CCaptionOverlay::Update(const CaptionState& state, const CaptionFonts& fonts)
{
    if (!EnsureDC())
        return FALSE;
    if (fonts.hCaption != m_lastFonts.hCaption || fonts.hIndicator != m_lastFonts.hIndicator ||
        fonts.nNoticeFontSize != m_lastFonts.nNoticeFontSize)
    {
        // New fonts: none of the old ones stays selected or measured.
        SelectFont(static_cast<HFONT>(m_hInitialFont));
        m_extents.Clear();
    }
    m_lastFonts = fonts;
    // Patches are cut to the picture area: a new area makes them all again.
    const bool bSameArea = state.nWidth == m_nAreaWidth && state.nHeight == m_nAreaHeight;
    m_nAreaWidth = state.nWidth;
    m_nAreaHeight = state.nHeight;
    Recorder recorder(*this, fonts);
    LayoutCaptions(state, recorder);
    m_frames = std::move(recorder.frames);

    // Texts drawn as before keep their patches; the others take the bitmaps left over.
    std::vector<Patch> old = std::move(m_texts);
    std::vector<Patch> texts = std::move(recorder.texts);
    // taken marks old patches already used up, found marks new texts that have their picture. A
    // patch owns its bitmap, so each old one serves at most one text, and two equal texts need two
    // patches.
    std::vector<bool> taken(old.size(), false);
    std::vector<bool> found(texts.size(), false);
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = 0; j < old.size(); ++j)
        {
            const Patch& was = old[j];
            if (bSameArea && !taken[j] && was.bMade && was.strText == texts[i].strText && was.font == texts[i].font &&
                was.colour == texts[i].colour && was.hFont == texts[i].hFont)
            {
                // Copying the old patch brings its old position along, so the new one is saved and
                // put back: a text that only moved is not rendered again.
                const int x = texts[i].x;
                const int y = texts[i].y;
                texts[i] = was;
                texts[i].x = x;
                texts[i].y = y;
                taken[j] = found[i] = true;
                break;
            }
        }
    BOOL bAllMade = TRUE;
    // This index only moves forward, past old patches already used. With old patches A, B and C
    // and only B carried over, the first new text takes A's bitmap and the second takes C's.
    std::size_t nNextOld = 0;
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        if (found[i])
            continue;
        while (nNextOld < old.size() && taken[nNextOld])
            ++nNextOld;
        if (nNextOld < old.size())
        {
            Patch& spare = old[nNextOld];
            texts[i].hBitmap = spare.hBitmap;
            texts[i].pBits = spare.pBits;
            texts[i].nBitmapWidth = spare.nBitmapWidth;
            texts[i].nBitmapHeight = spare.nBitmapHeight;
            spare.hBitmap = NULL;
            // The bitmap now belongs to the new patch; marking the old one as taken keeps it out
            // of the freeing loop below.
            taken[nNextOld] = true;
        }
        // A failure does not stop the loop: the patch stays with bMade FALSE, DrawTexts skips it,
        // and the next Update tries again, since only made patches are carried over.
        if (!MakePatch(texts[i], texts[i].hFont))
            bAllMade = FALSE;
    }
    for (std::size_t j = 0; j < old.size(); ++j)
        if (!taken[j])
            FreeBitmap(old[j]);
    m_texts = std::move(texts);
    return bAllMade;
}

BOOL CCaptionOverlay::EnsureScratch(int nWidth, int nHeight)
{
    if (m_hScratch != NULL && nWidth <= m_nScratchWidth && nHeight <= m_nScratchHeight)
        return TRUE;
    // Each side only grows, so texts of varying size soon stop causing allocations: a 200 x 20
    // scratch asked for 120 x 30 becomes 200 x 30.
    const int nNewWidth = std::max(nWidth, m_nScratchWidth);
    const int nNewHeight = std::max(nHeight, m_nScratchHeight);
    BYTE* pBits = nullptr;
    HBITMAP hBitmap = CreateTopDownBitmap(nNewWidth, nNewHeight, &pBits);
    if (hBitmap == NULL)
        return FALSE;
    ::SelectObject(m_hDC, hBitmap);
    if (m_hScratch != NULL)
        ::DeleteObject(m_hScratch);
    m_hScratch = hBitmap;
    m_pScratchBits = pBits;
    m_nScratchWidth = nNewWidth;
    m_nScratchHeight = nNewHeight;
    return TRUE;
}

BOOL CCaptionOverlay::MakePatch(Patch& patch, HFONT hFont)
{
    patch.bMade = FALSE;
    // Having nothing to draw counts as success, but bMade stays FALSE, so DrawTexts passes over
    // the patch.
    if (patch.strText.IsEmpty() || m_nAreaWidth <= 0 || m_nAreaHeight <= 0)
        return TRUE;
    SIZE size{};
    if (!MeasureText(hFont, patch.strText, size))
        return FALSE;
    // Whatever would fall outside the picture area is not kept.
    patch.nWidth = std::min(static_cast<int>(size.cx), m_nAreaWidth) + 2 * kCaptionPatchMargin;
    patch.nHeight = std::min(static_cast<int>(size.cy), m_nAreaHeight) + 2 * kCaptionPatchMargin;
    if (!EnsureScratch(patch.nWidth, patch.nHeight))
        return FALSE;
    // A recycled bitmap is kept when it is large enough in both directions, so it may be wider
    // than the patch. The strides below therefore come from the bitmap widths, at 4 bytes a pixel:
    // 200 pixels give 800 bytes a row.
    if (patch.hBitmap == NULL || patch.nWidth > patch.nBitmapWidth || patch.nHeight > patch.nBitmapHeight)
    {
        FreeBitmap(patch);
        patch.hBitmap = CreateTopDownBitmap(patch.nWidth, patch.nHeight, &patch.pBits);
        if (patch.hBitmap == NULL)
            return FALSE;
        patch.nBitmapWidth = patch.nWidth;
        patch.nBitmapHeight = patch.nHeight;
    }

    // The text once, white on black; its coverage becomes the outlined patch.
    const std::ptrdiff_t nScratchStride = static_cast<std::ptrdiff_t>(m_nScratchWidth) * 4;
    ::GdiFlush();
    // GDI may batch its drawing, so it is flushed before the bits are touched directly and again
    // after the text is drawn, before they are read. Only the patch's part of the scratch is
    // cleared, as nothing beyond it is composed.
    for (int y = 0; y < patch.nHeight; ++y)
        std::memset(m_pScratchBits + y * nScratchStride, 0, static_cast<std::size_t>(patch.nWidth) * 4);
    SelectFont(hFont);
    ::TextOutA(m_hDC, kCaptionPatchMargin, kCaptionPatchMargin, patch.strText, patch.strText.GetLength());
    ::GdiFlush();
    ComposeOutlinedCaption(m_pScratchBits, nScratchStride, patch.nWidth, patch.nHeight, patch.colour, patch.pBits,
                           static_cast<std::ptrdiff_t>(patch.nBitmapWidth) * 4);
    patch.bMade = TRUE;
    return TRUE;
}

void CCaptionOverlay::DrawFrames(HDC hDC, HBRUSH hAlarmBrush) const
{
    if (hDC == NULL || hAlarmBrush == NULL)
        return;
    for (const CRect& frame : m_frames)
    {
        const RECT rc{frame.left, frame.top, frame.right, frame.bottom};
        ::FrameRect(hDC, &rc, hAlarmBrush);
    }
}

// Selects each visible patch into the shared DC in turn and puts the scratch back at the end.
// MakePatch relies on that, because its TextOutA draws into whatever bitmap is selected.
void CCaptionOverlay::DrawTexts(HDC hDC)
{
    if (hDC == NULL || m_hDC == NULL || m_texts.empty())
        return;
    // On the picture (0, 0)-(w, h), inside the pane's frame.
    const RECT area{1, 1, m_nAreaWidth, m_nAreaHeight};
    // The constant alpha of 255 adds no fading of its own; AC_SRC_ALPHA makes the patch's
    // per-pixel alpha decide.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    for (const Patch& patch : m_texts)
    {
        if (!patch.bMade)
            continue;
        const RECT placed{patch.x - kCaptionPatchMargin, patch.y - kCaptionPatchMargin,
                          patch.x - kCaptionPatchMargin + patch.nWidth, patch.y - kCaptionPatchMargin + patch.nHeight};
        // Only the overlap is blended, and the source starts further in by the part cut off: with
        // placed.left at -5 and shown.left at 1, drawing begins at column 6 of the patch.
        RECT shown{};
        if (!::IntersectRect(&shown, &placed, &area))
            continue;
        ::SelectObject(m_hDC, patch.hBitmap);
        ::GdiAlphaBlend(hDC, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, m_hDC,
                        shown.left - placed.left, shown.top - placed.top, shown.right - shown.left,
                        shown.bottom - shown.top, blend);
    }
    ::SelectObject(m_hDC, m_hScratch != NULL ? static_cast<HGDIOBJ>(m_hScratch) : m_hInitialBitmap);
}

std::size_t CCaptionOverlay::GetPatchBytes() const
{
    // Counts the bitmaps as allocated, not the patch sizes in use, which may be smaller: a 200 x
    // 30 scratch counts 24000 bytes.
    std::size_t nBytes = static_cast<std::size_t>(m_nScratchWidth) * m_nScratchHeight * 4;
    for (const Patch& patch : m_texts)
        nBytes += static_cast<std::size_t>(patch.nBitmapWidth) * patch.nBitmapHeight * 4;
    return nBytes;
}

std::vector<HGDIOBJ> CCaptionOverlay::GetObjects() const
{
    // Lists only handles the overlay itself frees, so the caption and indicator fonts are left
    // out; ownership stays here.
    std::vector<HGDIOBJ> objects;
    for (HGDIOBJ h : {static_cast<HGDIOBJ>(m_hDC), static_cast<HGDIOBJ>(m_hScratch),
                      static_cast<HGDIOBJ>(m_hNoticeFont)})
        if (h != NULL)
            objects.push_back(h);
    for (const Patch& patch : m_texts)
        if (patch.hBitmap != NULL)
            objects.push_back(patch.hBitmap);
    return objects;
}
