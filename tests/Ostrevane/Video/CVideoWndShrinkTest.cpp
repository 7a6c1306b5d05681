// A D1 picture in a 160 x 120 pane (the 16-pane layout): the pane's device context shrinks
// by dropping rows and columns, so thin lines stay as they are instead of being combined
// into the darkest of each group (the default stretch mode), and the cost stays that of the
// pane's pixels rather than the picture's.

#include "PaneTestSupport.h"

namespace PaneTest {
namespace {

class PaneShrinkTest : public VideoPaneTest
{
};

const char* const kStripes720x576 = "Ostrevane/Video/pane/stripes-720x576.m2v";

TEST_F(PaneShrinkTest, ThinRowsOfAD1PictureSurviveTheShrinkIntoASmallPane)
{
    auto pPane = MakePane(0, 10, 10, 160, 120);
    // Every third row of the picture is black, the other two white.
    ClipFeeder feeder(LoadClip(kStripes720x576));
    PlayToTheEnd(*pPane, feeder);
    ASSERT_TRUE(pPane->HasConvertedPicture());
    PumpPaint(pPane->m_hWnd);

    int nLight = 0, nDark = 0, nOther = 0;
    // Right of and below the captions.
    for (int y = 64; y < 96; ++y)
        for (int x = 110; x < 156; x += 5)
        {
            const COLORREF colour = PixelAt(*pPane, x, y);
            const int nGrey = (GetRValue(colour) + GetGValue(colour) + GetBValue(colour)) / 3;
            if (nGrey > 200)
                ++nLight;
            else if (nGrey < 50)
                ++nDark;
            else
                ++nOther;
        }
    const int nAll = nLight + nDark + nOther;
    EXPECT_GT(nLight, nAll / 2) << "light " << nLight << ", dark " << nDark << ", between " << nOther;
    EXPECT_GT(nDark, nAll / 6) << "light " << nLight << ", dark " << nDark << ", between " << nOther;
    EXPECT_LT(nOther, nAll / 10) << "rows are picked, not blended";
    HDC hDC = ::GetDC(pPane->m_hWnd);
    EXPECT_EQ(::GetStretchBltMode(hDC), COLORONCOLOR);
    ::ReleaseDC(pPane->m_hWnd, hDC);
}

} // namespace
} // namespace PaneTest
