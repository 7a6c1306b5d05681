// A D1 picture in a 160 x 120 pane (the 16-pane layout): the picture is made at the pane's
// size by averaging each pane pixel's area of the picture, so thin lines become their mean
// brightness: neither the darkest of each group (the device context's default stretch
// mode) nor the bands that picking rows makes of them. The device context still shrinks
// colour on colour for the pictures that are stretched (zoom).

#include "PaneTestSupport.h"

#include <algorithm>

namespace PaneTest {
namespace {

class PaneShrinkTest : public VideoPaneTest
{
};

const char* const kStripes720x576 = "Ostrevane/Video/pane/stripes-720x576.m2v";

TEST_F(PaneShrinkTest, ThinRowsOfAD1PictureShrinkToTheirMeanBrightnessInASmallPane)
{
    auto pPane = MakePane(0, 10, 10, 160, 120);
    // Every third row of the picture is black, the other two white.
    ClipFeeder feeder(LoadClip(kStripes720x576));
    PlayToTheEnd(*pPane, feeder);
    ASSERT_TRUE(pPane->HasConvertedPicture());
    PumpPaint(pPane->m_hWnd);

    // Two white rows and a black one average to about 170; a pane row takes 4 or 5 picture
    // rows, one or two of them black, so every pixel right of and below the captions is a
    // grey between about 150 and 205 (picked rows would be black or white).
    int nNear = 0, nAll = 0, nLowest = 255, nHighest = 0;
    for (int y = 64; y < 96; ++y)
        for (int x = 110; x < 156; x += 5)
        {
            const COLORREF colour = PixelAt(*pPane, x, y);
            const int nGrey = (GetRValue(colour) + GetGValue(colour) + GetBValue(colour)) / 3;
            nLowest = std::min(nLowest, nGrey);
            nHighest = std::max(nHighest, nGrey);
            ++nAll;
            if (nGrey >= 140 && nGrey <= 215)
                ++nNear;
        }
    EXPECT_EQ(nNear, nAll) << "greys from " << nLowest << " to " << nHighest;
    HDC hDC = ::GetDC(pPane->m_hWnd);
    EXPECT_EQ(::GetStretchBltMode(hDC), COLORONCOLOR);
    ::ReleaseDC(pPane->m_hWnd, hDC);
}

} // namespace
} // namespace PaneTest
