// The gradient button: every row inside its rounded rectangle in the blue of its gradient
// step, the corners in the fill colour, a white caption, and the same picture after more
// paints than the system could hold brushes for if each paint leaked its own.

#include "CRgnButton.h"
#include "SkinTestSupport.h"

#include <gtest/gtest.h>

using namespace SkinTest;

namespace {
const COLORREF kFill = RGB(0xE6, 0xE6, 0xE6);
const int kWidth = 60;

class RgnButtonTest : public SkinDialogTest
{
protected:
    void Bind(CRgnButton& button, int nId, int nHeight, int nCorner)
    {
        ASSERT_TRUE(button.SubclassDlgItem(nId, &m_dialog));
        button.m_nCornerWidth = nCorner;
        button.m_nCornerHeight = nCorner;
        button.m_crFill = kFill;
        button.SetWindowPos(NULL, 8, 8, kWidth, nHeight, SWP_NOZORDER);
        button.RedrawWindow();
    }

    // The rows whose middle pixel is not the blue of their gradient step.
    static std::string WrongRows(CRgnButton& button, int nHeight)
    {
        std::string wrong;
        for (int y = 0; y < nHeight; ++y)
        {
            const int step = (y * 63) / nHeight;
            const COLORREF expected = RGB(0, 0, 255 - 4 * step);
            const COLORREF shown = Pixel(button.m_hWnd, kWidth / 2, y);
            if (shown != expected)
                wrong += " row " + std::to_string(y) + " " + Hex(shown) + " not " + Hex(expected);
        }
        return wrong;
    }
};

TEST_F(RgnButtonTest, RowsFollowTheSixtyFourStepGradient)
{
    struct Case
    {
        int height;
        int corner;
    };
    const Case cases[] = {{1, 0}, {1, 8}, {24, 8}, {100, 16}};
    for (const Case& c : cases)
    {
        CRgnButton button;
        Bind(button, IDC_SKIN_GRADIENT, c.height, c.corner);
        EXPECT_EQ("", WrongRows(button, c.height)) << "height " << c.height << ", corner " << c.corner;
        button.UnsubclassWindow();
    }

    CRgnButton one;
    Bind(one, IDC_SKIN_GRADIENT, 1, 8);
    EXPECT_EQ(Hex(RGB(0, 0, 255)), Hex(Pixel(one.m_hWnd, kWidth / 2, 0))) << "a single row is the brightest blue";
}

TEST_F(RgnButtonTest, CornersShowTheFillColour)
{
    CRgnButton button;
    Bind(button, IDC_SKIN_GRADIENT, 100, 20);
    const POINT corners[] = {{0, 0}, {kWidth - 1, 0}, {0, 99}, {kWidth - 1, 99}};
    for (const POINT& p : corners)
        EXPECT_EQ(Hex(kFill), Hex(Pixel(button.m_hWnd, p.x, p.y))) << p.x << "," << p.y;
    // The middle of each edge is inside the rounded rectangle.
    EXPECT_EQ(Hex(RGB(0, 0, 255)), Hex(Pixel(button.m_hWnd, kWidth / 2, 0)));
    EXPECT_EQ(Hex(RGB(0, 0, 255 - 4 * ((50 * 63) / 100))), Hex(Pixel(button.m_hWnd, 0, 50)));
}

TEST_F(RgnButtonTest, TheCaptionIsWhite)
{
    CRgnButton withCaption;
    Bind(withCaption, IDC_SKIN_GRADIENT_CAPTION, 24, 8);
    CRgnButton without;
    ASSERT_TRUE(without.SubclassDlgItem(IDC_SKIN_GRADIENT, &m_dialog));
    without.m_nCornerWidth = 8;
    without.m_nCornerHeight = 8;
    without.m_crFill = kFill;
    without.SetWindowPos(NULL, 80, 8, kWidth, 24, SWP_NOZORDER);
    without.RedrawWindow();

    // The gradient has no red or green at all; the fill colour sits outside the corners.
    auto captionPixels = [](CRgnButton& button, int* pWhite) {
        int count = 0;
        for (int y = 2; y < 22; ++y)
            for (int x = 4; x < kWidth - 4; ++x)
            {
                const COLORREF shown = Pixel(button.m_hWnd, x, y);
                count += GetRValue(shown) > 0 || GetGValue(shown) > 0 ? 1 : 0;
                *pWhite += shown == kWhite ? 1 : 0;
            }
        return count;
    };
    int white = 0;
    EXPECT_GT(captionPixels(withCaption, &white), 10) << "\"OK\" drawn";
    EXPECT_GT(white, 0) << "in white";
    int none = 0;
    EXPECT_EQ(0, captionPixels(without, &none));
    // The caption sits in the middle: the top and bottom rows stay gradient.
    EXPECT_EQ("", [&] {
        std::string wrong;
        for (int y : {0, 1, 22, 23})
        {
            const COLORREF expected = RGB(0, 0, 255 - 4 * ((y * 63) / 24));
            if (Pixel(withCaption.m_hWnd, kWidth / 2, y) != expected)
                wrong += " row " + std::to_string(y);
        }
        return wrong;
    }());
}

TEST_F(RgnButtonTest, ThousandsOfPaintsStillDrawTheGradient)
{
    CRgnButton button;
    Bind(button, IDC_SKIN_GRADIENT, 24, 8);
    // 64 brushes a paint would be 70,400 brushes: past the system's table of about 65,500
    // GDI handles.
    for (int i = 0; i < 1100; ++i)
        button.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ("", WrongRows(button, 24));
    HBRUSH hProbe = ::CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_NE(hProbe, nullptr) << "brushes can still be made";
    ::DeleteObject(hProbe);
}
} // namespace
