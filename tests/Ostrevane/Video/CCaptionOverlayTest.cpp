// The caption overlay in the image set's fonts: every kind of caption stays readable over
// white, red, yellow and cyan pictures (its glyphs against their outline keep a WCAG
// contrast of at least 3 : 1), patches are made once per change, and the overlay's GDI
// objects and memory stay bounded and go with it.

#include "PaneTestSupport.h"

#include "CCaptionOverlay.h"
#include "CFont.h"
#include "TopDownBitmap.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace PaneTest {
namespace {

const int kWidth = 352;
const int kHeight = 240;

// WCAG relative luminance of an sRGB colour, and the contrast ratio of two.
double Luminance(COLORREF colour)
{
    auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(GetRValue(colour)) + 0.7152 * linear(GetGValue(colour)) +
           0.0722 * linear(GetBValue(colour));
}

double Contrast(COLORREF a, COLORREF b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The overlay's texts over a picture of one colour, as the pane's window would show them:
// (kWidth + 2) x (kHeight + 2) pixels, top row first.
std::vector<COLORREF> RenderOver(CCaptionOverlay& overlay, COLORREF picture)
{
    const int w = kWidth + 2;
    const int h = kHeight + 2;
    BYTE* pBits = nullptr;
    HBITMAP hBitmap = CreateTopDownBitmap(w, h, &pBits);
    HDC hDC = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    HBRUSH hBrush = ::CreateSolidBrush(picture);
    const RECT all{0, 0, w, h};
    ::FillRect(hDC, &all, hBrush);
    ::DeleteObject(hBrush);
    overlay.DrawTexts(hDC);
    ::GdiFlush();
    std::vector<COLORREF> pixels(static_cast<std::size_t>(w) * h);
    const BYTE* p = pBits;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = RGB(p[i * 4 + 2], p[i * 4 + 1], p[i * 4]);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    ::DeleteObject(hBitmap);
    return pixels;
}

CaptionState BaseState()
{
    CaptionState s{};
    s.nWidth = kWidth;
    s.nHeight = kHeight;
    s.nSessionMode = 1;
    s.nLevel = 104;
    s.bShowServer = s.bShowChannel = s.bShowStatus = s.bShowTime = TRUE;
    s.colour = kCaptionWhite;
    s.nFrameNumber = 7;
    s.strServer = "[1] Depot North";
    s.strChannel = "Gate 1 - Weighbridge";
    s.strTime = "10: 42: 07 AM";
    s.strStatus = "Connection Closed";
    return s;
}

struct CaptionKind
{
    const char* pszName;
    void (*pfnApply)(CaptionState&);
    COLORREF_VALUE colour;
};

const CaptionKind kKinds[] = {
    {"caption lines", [](CaptionState& s) { s.nLevel = 101; }, kCaptionWhite},
    {"status line",
     [](CaptionState& s) {
         s.nLevel = 100;
         s.bShowServer = s.bShowChannel = s.bShowTime = FALSE;
     },
     kCaptionWhite},
    {"playback marker", [](CaptionState& s) { s.nSessionMode = 2; }, kModeIndicatorGreen},
    {"slow playback marker", [](CaptionState& s) { s.nSessionMode = 5; }, kModeIndicatorGreen},
    {"alarm captions",
     [](CaptionState& s) {
         s.nLevel = 103;
         s.bAlarm = TRUE;
         s.colour = kCaptionRed;
         s.strAlarm = "Motion detected";
     },
     kCaptionRed},
    {"notice", [](CaptionState& s) { s.strNotice = "Watch Mode"; }, kNoticeColour},
};

const COLORREF kPictures[] = {RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0x00, 0x00), RGB(0xFF, 0xFF, 0x00),
                              RGB(0x00, 0xFF, 0xFF)};

class CaptionOverlayTest : public VideoPaneTest
{
protected:
    CaptionFonts Fonts()
    {
        AppImageSet& images = *m_pImages->Get();
        CaptionFonts fonts{};
        fonts.hCaption = images.pCaptionFont != nullptr ? HFONT(*images.pCaptionFont) : NULL;
        fonts.hIndicator = images.pIndicatorFont != nullptr ? HFONT(*images.pIndicatorFont) : NULL;
        fonts.nNoticeFontSize = 11;
        return fonts;
    }
};

// How much of the caption's colour a pixel drawn over black shows (1: all of it).
double ShareOf(COLORREF pixel, COLORREF_VALUE colour)
{
    const int nColour = std::max({GetRValue(colour), GetGValue(colour), GetBValue(colour)});
    const int nPixel = std::max({GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)});
    return nColour > 0 ? double(nPixel) / nColour : 0.0;
}

// Glyph pixels are those the text covers at least four fifths (over a black picture they show
// that much of the caption's colour); their outline, the neighbours the text does not touch
// at all. Over each picture the glyphs look as over black, and every glyph / outline pair
// keeps a contrast of at least 3 : 1 (a one-pixel shadow leaves glyphs beside the picture
// itself: 1 : 1 where the colours match).
TEST_F(CaptionOverlayTest, EveryCaptionKindStandsOutOverBrightPictures)
{
    ASSERT_NE(m_pImages->Get()->pCaptionFont, nullptr);
    const int w = kWidth + 2;
    for (const CaptionKind& kind : kKinds)
    {
        SCOPED_TRACE(kind.pszName);
        CaptionState state = BaseState();
        kind.pfnApply(state);
        CCaptionOverlay overlay;
        ASSERT_TRUE(overlay.Update(state, Fonts()));
        const std::vector<COLORREF> overBlack = RenderOver(overlay, RGB(0, 0, 0));
        std::vector<int> glyphs;
        for (int y = 3; y < kHeight - 1; ++y)
            for (int x = 3; x < kWidth - 1; ++x)
                if (ShareOf(overBlack[y * w + x], kind.colour) >= 0.8)
                    glyphs.push_back(y * w + x);
        ASSERT_GT(glyphs.size(), 20u) << "glyph pixels in the caption's colour";

        for (COLORREF picture : kPictures)
        {
            const std::vector<COLORREF> shown = RenderOver(overlay, picture);
            int nPairs = 0;
            int nLost = 0;
            double dWorst = 21.0;
            for (int i : glyphs)
            {
                nLost += shown[i] != overBlack[i] ? 1 : 0;
                for (int n : {i - w - 1, i - w, i - w + 1, i - 1, i + 1, i + w - 1, i + w, i + w + 1})
                {
                    if (overBlack[n] != RGB(0, 0, 0))
                        continue;   // partly covered by the text itself
                    ++nPairs;
                    dWorst = std::min(dWorst, Contrast(shown[i], shown[n]));
                }
            }
            EXPECT_EQ(nLost, 0) << "glyph pixels the picture shows through, over " << std::hex << picture;
            EXPECT_GT(nPairs, 20) << std::hex << picture;
            EXPECT_GE(dWorst, 3.0) << "worst glyph / outline contrast over " << std::hex << picture;
        }
    }
}

// Only the status line follows the frame number: a hundred pictures later the overlay holds
// the same GDI objects as after the first, and after Free none of them exists any more.
TEST_F(CaptionOverlayTest, PerPictureUpdatesReuseTheirObjectsAndFreeLetsAllGo)
{
    CaptionState state = BaseState();
    state.nLevel = 100;
    state.bAlarm = TRUE;
    state.colour = kCaptionRed;
    state.strAlarm = "Door opened";
    state.strNotice = "Watch Mode";
    CCaptionOverlay overlay;
    ASSERT_TRUE(overlay.Update(state, Fonts()));
    EXPECT_EQ(overlay.GetTextCount(), 7u) << "three lines, status, ((S)), alarm text, notice";
    const std::vector<HGDIOBJ> first = overlay.GetObjects();
    ASSERT_FALSE(first.empty());
    for (HGDIOBJ h : first)
        EXPECT_NE(::GetObjectType(h), 0u);
    for (int nFrame = 1000; nFrame < 1100; ++nFrame)
    {
        state.nFrameNumber = nFrame;
        ASSERT_TRUE(overlay.Update(state, Fonts()));
    }
    const std::vector<HGDIOBJ> later = overlay.GetObjects();
    EXPECT_EQ(std::set<HGDIOBJ>(first.begin(), first.end()), std::set<HGDIOBJ>(later.begin(), later.end()));

    overlay.Free();
    EXPECT_TRUE(overlay.GetObjects().empty());
    for (HGDIOBJ h : later)
        EXPECT_EQ(::GetObjectType(h), 0u) << h;
}

// How many columns the texts light over black span (0: none).
int LitWidth(const std::vector<COLORREF>& shown)
{
    int nLeft = kWidth + 2;
    int nRight = -1;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i] != RGB(0, 0, 0))
        {
            nLeft = std::min(nLeft, static_cast<int>(i % (kWidth + 2)));
            nRight = std::max(nRight, static_cast<int>(i % (kWidth + 2)));
        }
    return nRight < 0 ? 0 : nRight - nLeft + 1;
}

// Extents are measured once per text and font: the same texts in a font twice the size are
// measured again (their patches are not cut to the old extents), and back in the first font
// they come out as before, frame after frame.
TEST_F(CaptionOverlayTest, TextsAreMeasuredAgainInNewFonts)
{
    CaptionState state = BaseState();
    state.nLevel = 100;
    state.bShowServer = state.bShowChannel = state.bShowTime = FALSE;
    state.strStatus = "Live";
    CFont small;
    CFont large;
    ASSERT_TRUE(small.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma"));
    ASSERT_TRUE(large.CreateFont(24, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma"));
    CaptionFonts fonts = Fonts();
    CCaptionOverlay overlay;
    std::vector<int> widths;
    for (HFONT hFont : {HFONT(small), HFONT(large), HFONT(small)})
    {
        fonts.hCaption = hFont;
        for (int nFrame = 0; nFrame < 20; ++nFrame)
        {
            state.nFrameNumber = nFrame;
            ASSERT_TRUE(overlay.Update(state, fonts));
        }
        widths.push_back(LitWidth(RenderOver(overlay, RGB(0, 0, 0))));
    }
    ASSERT_GT(widths[0], 0);
    EXPECT_GT(widths[1], widths[0] + widths[0] / 2) << "the large font's status line is wider";
    EXPECT_EQ(widths[2], widths[0]);
}

// A text far wider than the pane is cut to the picture area: the memory stays within a
// picture area's worth per text.
TEST_F(CaptionOverlayTest, OverlongTextsKeepNoMoreThanThePictureArea)
{
    CaptionState state = BaseState();
    state.nLevel = 101;
    state.strServer = CString(std::string(3000, 'W').c_str());
    CCaptionOverlay overlay;
    ASSERT_TRUE(overlay.Update(state, Fonts()));
    const std::size_t nArea = static_cast<std::size_t>(kWidth + 2 * 2) * 4;
    EXPECT_LE(overlay.GetPatchBytes(), nArea * 60 * (overlay.GetTextCount() + 1));
    // Nothing lands outside the picture area inside the frame.
    const std::vector<COLORREF> shown = RenderOver(overlay, RGB(0x20, 0x60, 0xC0));
    for (int y = 0; y < kHeight + 2; ++y)
        for (int x : {0, kWidth, kWidth + 1})
            EXPECT_EQ(shown[y * (kWidth + 2) + x], RGB(0x20, 0x60, 0xC0)) << x << "," << y;
}

} // namespace
} // namespace PaneTest
