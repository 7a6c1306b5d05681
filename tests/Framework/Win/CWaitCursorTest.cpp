/*
 * Checks that a CWaitCursor shows the hourglass while it lives and puts back the cursor it found.
 * The fixture sets the arrow before each test, so the starting point is known, and restores the
 * earlier cursor afterwards.
 */
#include "CWaitCursor.h"

#include <gtest/gtest.h>

namespace {

HCURSOR Arrow()
{
    return ::LoadCursorA(NULL, IDC_ARROW);
}

HCURSOR Hourglass()
{
    return ::LoadCursorA(NULL, IDC_WAIT);
}

class CWaitCursorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If both cursors were the same, the tests could not tell a change from none.
        ASSERT_NE(Arrow(), Hourglass());
        m_hBefore = ::SetCursor(Arrow());
    }
    void TearDown() override { ::SetCursor(m_hBefore); }

private:
    HCURSOR m_hBefore = NULL;
};

TEST_F(CWaitCursorTest, ShowsTheWaitCursorAndRestoresThePreviousOne)
{
    {
        CWaitCursor wait;
        EXPECT_EQ(::GetCursor(), Hourglass());
    }
    EXPECT_EQ(::GetCursor(), Arrow());
}

TEST_F(CWaitCursorTest, RestoreShowsTheWaitCursorAgainAfterItWasChanged)
{
    {
        CWaitCursor wait;
        ::SetCursor(Arrow()); // as a message box would
        wait.Restore();
        EXPECT_EQ(::GetCursor(), Hourglass());
    }
    EXPECT_EQ(::GetCursor(), Arrow());
}

TEST_F(CWaitCursorTest, NestedWaitCursorsRestoreInReverseOrder)
{
    const HCURSOR hCross = ::LoadCursorA(NULL, IDC_CROSS);
    ::SetCursor(hCross);
    {
        CWaitCursor outer;
        {
            CWaitCursor inner;
            EXPECT_EQ(::GetCursor(), Hourglass());
        }
        // The inner object found the outer one's hourglass, so that is what it puts back. The
        // cross returns only with the end of the outer one.
        EXPECT_EQ(::GetCursor(), Hourglass());
    }
    EXPECT_EQ(::GetCursor(), hCross);
}

} // namespace
