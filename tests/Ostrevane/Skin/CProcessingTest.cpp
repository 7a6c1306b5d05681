// The progress dialog shown while a stream file is indexed: made from its template in the
// language resource library, modeless, a bar from 0 to 100, gone when deleted.

#include "CProcessing.h"
#include "OwnWindows.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <string>

namespace {
void PumpPending()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// How many pixels of a row of the bar, within [from, to), have the bar's colour.
int FilledPixels(HWND hBar, int from, int to)
{
    RECT rect;
    ::GetClientRect(hBar, &rect);
    const COLORREF filled = ::GetSysColor(COLOR_HIGHLIGHT);
    HDC hDC = ::GetDC(hBar);
    int count = 0;
    for (int x = from; x < to; ++x)
        count += ::GetPixel(hDC, x, rect.bottom / 2) == filled ? 1 : 0;
    ::ReleaseDC(hBar, hDC);
    return count;
}

TEST(ProcessingDialog, TakesItsTemplateFromTheResourceLibraryOnly)
{
    // The program carries no template of its own: without the library there is no dialog.
    {
        CProcessing withoutLibrary(NULL);
        EXPECT_FALSE(withoutLibrary.Create(IDD_PROCESSING, NULL));
        EXPECT_EQ(NULL, withoutLibrary.GetSafeHwnd());
    }
    TestSupport::ResourceLibrary library;
    ASSERT_NE(static_cast<HINSTANCE>(NULL), library.Handle());
    CProcessing withLibrary(NULL);
    ASSERT_TRUE(withLibrary.Create(IDD_PROCESSING, NULL));
    EXPECT_EQ(reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(withLibrary.GetSafeHwnd(), GWLP_HINSTANCE)),
              library.Handle());
}

TEST(ProcessingDialog, IsAModelessDialogWithABarFrom0To100)
{
    TestSupport::ResourceLibrary library;
    CProcessing* pDialog = new CProcessing(NULL);
    ASSERT_TRUE(pDialog->Create(IDD_PROCESSING, NULL));
    const HWND hDialog = pDialog->GetSafeHwnd();
    EXPECT_EQ(hDialog, OwnWindows::Find("#32770", "Processing"));
    EXPECT_EQ(NULL, ::GetParent(hDialog));
    EXPECT_FALSE(::IsWindowVisible(hDialog)) << "it shows when its owner shows it";

    const HWND hBar = pDialog->m_progress.GetSafeHwnd();
    ASSERT_NE(static_cast<HWND>(NULL), hBar) << "the bar is bound to control 1035";
    EXPECT_EQ(::GetDlgItem(hDialog, IDC_PROCESSING_PROGRESS), hBar);
    char className[64] = {};
    ::GetClassNameA(hBar, className, sizeof(className));
    EXPECT_STREQ("msctls_progress32", className);
    int lower = -1;
    int upper = -1;
    pDialog->m_progress.GetRange(lower, upper);
    EXPECT_EQ(0, lower);
    EXPECT_EQ(100, upper);

    pDialog->ShowWindow(SW_SHOW);
    EXPECT_TRUE(::IsWindowVisible(hDialog));
    // Half the file read: the bar at 50, filled on its left half only.
    pDialog->m_progress.SendMessage(PBM_SETPOS, 50);
    EXPECT_EQ(50, pDialog->m_progress.GetPos());
    pDialog->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    RECT bar;
    ::GetClientRect(hBar, &bar);
    EXPECT_GT(FilledPixels(hBar, 2, bar.right / 2 - 4), (bar.right / 2 - 6) / 2);
    EXPECT_EQ(0, FilledPixels(hBar, bar.right / 2 + 4, bar.right - 2));
    TestSupport::SaveScreenshot(hDialog, "processing-dialog-50");

    pDialog->ShowWindow(SW_HIDE);
    EXPECT_FALSE(::IsWindowVisible(hDialog));
    delete pDialog;
    EXPECT_FALSE(::IsWindow(hDialog)) << "deleting it destroys the window";
    EXPECT_EQ(NULL, OwnWindows::Find("#32770", "Processing"));
}

TEST(ProcessingDialog, DeletingADestroyedDialogIsHarmless)
{
    TestSupport::ResourceLibrary library;
    CProcessing* pDialog = new CProcessing(NULL);
    ASSERT_TRUE(pDialog->Create(IDD_PROCESSING, NULL));
    const HWND hDialog = pDialog->GetSafeHwnd();
    ASSERT_TRUE(pDialog->DestroyWindow());
    EXPECT_FALSE(::IsWindow(hDialog));
    delete pDialog;
    CProcessing neverCreated;
    EXPECT_EQ(NULL, neverCreated.GetSafeHwnd());
}
} // namespace
