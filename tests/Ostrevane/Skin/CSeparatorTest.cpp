// The etched separator: a vertical line in a tall control, a horizontal one through the
// middle otherwise, and the text over the horizontal line with its blank padding. Pixels are
// read through each control's own DC.

#include "CSeparator.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// Handles what is already queued for any window of this thread and returns as soon as the queue is
// empty, so it never blocks waiting for a message.
void PumpPending()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Each test gets its own visible parent window, and the separators are children of it. The two
// line colours are read from the system in SetUp, so the expected pixels follow the current colour
// scheme.
class SeparatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = ::DefWindowProcA;
        windowClass.hInstance = ::GetModuleHandleA(NULL);
        // A window class accepts a system colour index plus one in place of a brush handle.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        windowClass.lpszClassName = "SeparatorTestParent";
        ::RegisterClassA(&windowClass);
        // From the second test in a process on, the class name is already registered and the
        // window uses the existing class. The window must be visible, since GetPixel has nothing
        // to read in a hidden one.
        m_hParent = ::CreateWindowExA(0, "SeparatorTestParent", "Separators", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300,
                                      NULL, NULL, ::GetModuleHandleA(NULL), NULL);
        ASSERT_NE(static_cast<HWND>(NULL), m_hParent);
        m_shadow = ::GetSysColor(COLOR_BTNSHADOW);
        m_highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    }

    // Destroying the parent destroys its child controls too.
    void TearDown() override { ::DestroyWindow(m_hParent); }

    // A static control of the given size and style, bound to separator and painted.
    HWND Make(CSeparator& separator, int width, int height, DWORD style = 0, const char* text = "")
    {
        // Controls all go to the same spot, (10, 10). A test that makes two must read the first
        // one's pixels before it makes the second, which overlaps it.
        const HWND hStatic = ::CreateWindowExA(0, "STATIC", text, WS_CHILD | WS_VISIBLE | style, 10, 10, width, height,
                                               m_hParent, NULL, ::GetModuleHandleA(NULL), NULL);
        ::SendMessageA(hStatic, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(separator.SubclassWindow(hStatic));
        ::RedrawWindow(m_hParent, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        return hStatic;
    }

    static COLORREF Pixel(HWND hWnd, int x, int y)
    {
        HDC hDC = ::GetDC(hWnd);
        const COLORREF colour = ::GetPixel(hDC, x, y);
        ::ReleaseDC(hWnd, hDC);
        return colour;
    }

    // The first and one past the last x of row y where the line (its shadow, or the
    // highlight of its right end) is blanked out.
    std::pair<int, int> Blanked(HWND hWnd, int width, int y) const
    {
        // Stays -1 while no blank pixel has been met. An unbroken line therefore gives {-1, 0}.
        int first = -1;
        int last = -1;
        for (int x = 0; x < width; ++x)
        {
            const COLORREF colour = Pixel(hWnd, x, y);
            if (colour != m_shadow && colour != m_highlight)
            {
                if (first < 0)
                    first = x;
                // Moves on with each later blank pixel, so a glyph pixel that happens to have a
                // line colour does not end the span. Blanks from 100 to 199 give {100, 200}, a
                // width of 100.
                last = x;
            }
        }
        return {first, last + 1};
    }

    // Measures with the font that Make sets on the control. An ampersand counts as an ordinary
    // character here, so callers pass the text as drawn, padding included, not the control's raw
    // text.
    static int TextWidth(HWND hWnd, const char* text)
    {
        HDC hDC = ::GetDC(hWnd);
        const HGDIOBJ hOld = ::SelectObject(hDC, ::GetStockObject(DEFAULT_GUI_FONT));
        SIZE size = {};
        ::GetTextExtentPoint32A(hDC, text, static_cast<int>(std::strlen(text)), &size);
        ::SelectObject(hDC, hOld);
        ::ReleaseDC(hWnd, hDC);
        return size.cx;
    }

    HWND m_hParent = NULL;
    COLORREF m_shadow = 0;
    COLORREF m_highlight = 0;
};

// The shadow column is at half the width and the highlight one pixel to its right: 2 / 2 = 1 for
// the narrow control, 10 / 2 = 5 and then 6 for the wide one. The narrow control has no column 2,
// so only its shadow is checked.
TEST_F(SeparatorTest, TallControlsGetAVerticalLine)
{
    CSeparator narrow;
    const HWND hNarrow = Make(narrow, 2, 50);
    EXPECT_EQ(m_shadow, Pixel(hNarrow, 1, 25)) << "2 x 50: the line at x = 1";

    CSeparator wide;
    const HWND hWide = Make(wide, 10, 50);
    for (int y : {1, 25, 48})
    {
        EXPECT_EQ(m_shadow, Pixel(hWide, 5, y)) << y;
        EXPECT_EQ(m_highlight, Pixel(hWide, 6, y)) << y;
        EXPECT_NE(m_shadow, Pixel(hWide, 2, y)) << y;
    }
}

// The shadow row is at half the height with the highlight below it: 20 / 2 = 10 and 11, 30 / 2 =
// 15 and 16. Equal sides count as not tall, and a vertical line in the square would show at (15,
// 5).
TEST_F(SeparatorTest, WideAndSquareControlsGetAHorizontalLineThroughTheMiddle)
{
    CSeparator wide;
    const HWND hWide = Make(wide, 100, 20);
    for (int x : {1, 50, 98})
    {
        EXPECT_EQ(m_shadow, Pixel(hWide, x, 10)) << x;
        EXPECT_EQ(m_highlight, Pixel(hWide, x, 11)) << x;
        EXPECT_NE(m_shadow, Pixel(hWide, x, 5)) << x;
    }

    CSeparator square;
    const HWND hSquare = Make(square, 30, 30);
    EXPECT_EQ(m_shadow, Pixel(hSquare, 15, 15));
    EXPECT_EQ(m_highlight, Pixel(hSquare, 15, 16));
    EXPECT_NE(m_shadow, Pixel(hSquare, 15, 5)) << "no vertical line";
}

TEST_F(SeparatorTest, TextSitsOverTheLineWithItsBlankPadding)
{
    const int width = 300;
    struct Case
    {
        const char* name;
        DWORD style;
        const char* text;
        const char* drawn; // what the blanked part of the line holds
        // -2 means the blank runs up to the right edge, and 0 that it starts at the left edge.
        int expectedFirst; // -1: centred
    };
    const Case cases[] = {
        {"centred", SS_CENTER, "Video", "  Video  ", -1},
        {"right", SS_RIGHT, "Video", "  Video", -2},
        {"left", SS_LEFT, "Video", "Video  ", 0},
        {"no prefix keeps the ampersand", SS_CENTER | SS_NOPREFIX, "&Video", "  &Video  ", -1},
        {"prefix drops the ampersand", SS_CENTER, "&Video", "  Video  ", -1},
    };
    for (const Case& c : cases)
    {
        CSeparator separator;
        const HWND hSeparator = Make(separator, width, 20, c.style, c.text);
        const int textWidth = TextWidth(hSeparator, c.drawn);
        // Row 10 is the shadow row of a control 20 high, so whatever breaks it there is the text
        // and its padding.
        const std::pair<int, int> blanked = Blanked(hSeparator, width, 10);
        EXPECT_NEAR(textWidth, blanked.second - blanked.first, 2)
            << c.name << ": blanked " << blanked.first << ".." << blanked.second;
        if (&c == &cases[0])
            TestSupport::SaveScreenshot(m_hParent, "separator-centred-text");
        if (c.expectedFirst == -1)
        {
            // With a drawn text 60 pixels wide, the blank would start at (300 - 60) / 2 = 120.
            EXPECT_NEAR((width - textWidth) / 2, blanked.first, 2) << c.name;
        }
        else if (c.expectedFirst == -2)
        {
            EXPECT_EQ(width, blanked.second) << c.name;
        }
        else
        {
            EXPECT_EQ(0, blanked.first) << c.name;
        }
        ::DestroyWindow(hSeparator);
    }
}

// The rows near the top are where a static control would put its text. An unbroken shadow there
// shows that neither glyphs nor padding were drawn.
TEST_F(SeparatorTest, AVerticalSeparatorNeverPaintsItsText)
{
    CSeparator separator;
    const HWND hSeparator = Make(separator, 10, 60, SS_CENTER, "Video");
    for (int y : {2, 6, 10, 30})
        EXPECT_EQ(m_shadow, Pixel(hSeparator, 5, y)) << y;
}
} // namespace
