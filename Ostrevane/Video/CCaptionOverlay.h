#pragma once
// CCaptionOverlay: one pane's captions, made once per change and laid over each picture.
// LayoutCaptions places the texts; each text is drawn once, white on black, into a scratch
// bitmap, and ComposeOutlinedCaption turns that into a patch: the text in its colour with a
// dark outline all round, premultiplied 32-bit pixels of the text's extent and a margin.
// Update keeps the patch of every text whose string, font and colour did not change (only
// the status line, which carries the frame number, is made again per picture) and measures
// only texts it has not measured lately in their fonts; Draw blends
// the patches over the picture, clipped to the picture area inside the pane's frame;
// DrawFrames draws the alarm frames.
//
// Memory: the patches of the texts on show (a dozen at most, each no larger than the picture
// area) and one scratch bitmap as large as the largest, in one memory DC; everything goes
// with the overlay or Free. No lock of its own: the pane uses it under its picture lock.

#include "CCaptionExtentCache.h"
#include "CaptionLayout.h"

#include <windows.h>

#include <cstddef>
#include <vector>

// The fonts a pane's captions are drawn in.
struct CaptionFonts
{
    HFONT hCaption;         // the image set's caption font (NULL: the system font)
    HFONT hIndicator;       // its second font, "((S))"
    int nNoticeFontSize;    // "FontSize": the notice is 3 higher, bold, face string 59395
};

class CCaptionOverlay
{
public:
    CCaptionOverlay();
    ~CCaptionOverlay();

    CCaptionOverlay(const CCaptionOverlay&) = delete;
    CCaptionOverlay& operator=(const CCaptionOverlay&) = delete;

    // Lays the captions of state out; texts that changed get new patches. FALSE when a patch
    // could not be made (that text is left out until the next change).
    BOOL Update(const CaptionState& state, const CaptionFonts& fonts);
    // The alarm frames, around the picture area (0, 0)-(w + 2, h + 2) of the pane's window.
    void DrawFrames(HDC hDC, HBRUSH hAlarmBrush) const;
    // Every patch blended over hDC's picture area, inside the pane's frame.
    void DrawTexts(HDC hDC);
    // Lets go of every patch, the scratch bitmap, the notice font and the DC.
    void Free();

    // For tests and the mosaic's counters: the texts on show, the bytes their patches and the
    // scratch hold, and every GDI object the overlay holds now.
    std::size_t GetTextCount() const { return m_texts.size(); }
    std::size_t GetPatchBytes() const;
    std::vector<HGDIOBJ> GetObjects() const;

private:
    struct Patch
    {
        CString strText;
        CaptionFont font;
        COLORREF_VALUE colour;
        HFONT hFont;        // the font it was drawn in
        int x;              // where the text's glyphs start
        int y;
        int nWidth;         // the patch, margin included
        int nHeight;
        HBITMAP hBitmap;    // at least nWidth x nHeight, top-down 32-bit
        int nBitmapWidth;
        int nBitmapHeight;
        BYTE* pBits;
        BOOL bMade;
    };
    class Recorder;

    BOOL EnsureDC();
    HFONT FontFor(CaptionFont font, const CaptionFonts& fonts);
    // Selects hFont into the DC unless it is selected already.
    void SelectFont(HFONT hFont);
    // The text's extent in hFont, from the cache when it was measured lately.
    BOOL MeasureText(HFONT hFont, const CString& strText, SIZE& size);
    BOOL EnsureScratch(int nWidth, int nHeight);
    BOOL MakePatch(Patch& patch, HFONT hFont);
    static void FreeBitmap(Patch& patch);

    HDC m_hDC;
    HGDIOBJ m_hInitialBitmap;
    HGDIOBJ m_hInitialFont;
    HBITMAP m_hScratch;
    BYTE* m_pScratchBits;
    int m_nScratchWidth;
    int m_nScratchHeight;
    HFONT m_hNoticeFont;
    int m_nNoticeFontSize;
    HGDIOBJ m_hSelectedFont;   // the font in m_hDC now
    CaptionFonts m_lastFonts;  // the fonts of the last Update: the extents are theirs
    CCaptionExtentCache m_extents;
    std::vector<Patch> m_texts;
    std::vector<CRect> m_frames;
    int m_nAreaWidth;
    int m_nAreaHeight;
};
