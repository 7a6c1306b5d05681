// One switch decides where resources come from: with the language resource library as the
// framework's resource handle, dialogs, property pages, menus, strings, bitmaps, icons and
// cursors are found in it; without it (the program holds none of them) nothing is found.

#include "AfxGlobals.h"
#include "CBitmap.h"
#include "CDialog.h"
#include "CMenu.h"
#include "CPropertyPage.h"
#include "CPropertySheet.h"
#include "CWinApp.h"
#include "ModalDriver.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// One way of loading a resource through the framework, with a name for the failure message. The
// loader receives the handle the resource should come from, or NULL when nothing should be found.
struct LoaderCase
{
    const char* what;
    // Loads the resource through the framework; true when found (and checks what it got
    // when found).
    std::function<bool(HINSTANCE hLibrary)> load;
};

// Gives the icon and cursor cases an application object to call the loading methods on; it lives
// just as long as the call it serves.
class CResourceTestApp : public CWinApp
{
public:
    CResourceTestApp() : CWinApp("ResourceLoadingTest") {}
};

// Both table tests run these loaders, one expecting false and the other true. A loader must
// therefore report a missing resource by returning false, and hold its expectations until after
// the load has succeeded.
const LoaderCase kCases[] = {
    {"CDialog::Create",
     [](HINSTANCE hLibrary) {
         CDialog dialog(IDD_PROCESSING);
         if (!dialog.Create(IDD_PROCESSING, NULL))
             return false;
         // The window's instance handle shows which module the dialog was created for, so a
         // template picked up elsewhere fails here.
         EXPECT_EQ(hLibrary, reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(dialog.GetSafeHwnd(), GWLP_HINSTANCE)));
         EXPECT_NE(static_cast<HWND>(NULL), ::GetDlgItem(dialog.GetSafeHwnd(), IDC_PROCESSING_PROGRESS));
         dialog.DestroyWindow();
         return true;
     }},
    {"CMenu::LoadMenu",
     [](HINSTANCE) {
         CMenu menu;
         if (!menu.LoadMenu(IDR_CONTEXT_MENU))
             return false;
         // The frame relies on the shape: popup 0 with the channel list at 4 and the eight
         // full-screen layouts at 6.
         CMenu* pPopup = menu.GetSubMenu(0);
         // The expectations are EXPECT_ and not ASSERT_ because an ASSERT_ returns without a
         // value, which a lambda returning bool cannot do. The if blocks do the guarding instead.
         EXPECT_NE(nullptr, pPopup);
         if (pPopup != nullptr)
         {
             EXPECT_GT(pPopup->GetMenuItemCount(), 10);
             EXPECT_NE(nullptr, pPopup->GetSubMenu(4));
             CMenu* pLayouts = pPopup->GetSubMenu(6);
             EXPECT_NE(nullptr, pLayouts);
             if (pLayouts != nullptr)
             {
                 EXPECT_EQ(8, pLayouts->GetMenuItemCount());
             }
         }
         menu.DestroyMenu();
         return true;
     }},
    {"CString::LoadString",
     [](HINSTANCE hLibrary) {
         CString text;
         if (!text.LoadString(IDS_PRINT_TITLE))
             return false;
         // The same string read straight from the library by Win32 is the reference for what the
         // framework returned.
         char direct[256] = {};
         ::LoadStringA(hLibrary, IDS_PRINT_TITLE, direct, sizeof(direct));
         EXPECT_STREQ(direct, text);
         // Two empty strings would also compare equal, so the comparison alone does not prove that
         // a text was loaded.
         EXPECT_FALSE(text.IsEmpty());
         return true;
     }},
    {"CBitmap::LoadBitmap",
     [](HINSTANCE) {
         CBitmap bitmap;
         if (!bitmap.LoadBitmap(IDB_CHANNEL_LOGO))
             return false;
         // Zeroed first, so that a failing GetBitmap leaves a size of 0 by 0 and the checks below
         // fail.
         BITMAP info = {};
         bitmap.GetBitmap(&info);
         EXPECT_EQ(320, info.bmWidth);
         EXPECT_EQ(240, info.bmHeight);
         return true;
     }},
    {"CWinApp::LoadIcon",
     [](HINSTANCE) {
         CResourceTestApp app;
         HICON hIcon = app.LoadIcon(IDI_SITE_LAN);
         return hIcon != NULL;
     }},
    {"CWinApp::LoadCursor",
     [](HINSTANCE) {
         CResourceTestApp app;
         HCURSOR hCursor = app.LoadCursor(IDCUR_ZOOM);
         return hCursor != NULL;
     }},
};

TEST(ResourceLoading, NothingIsFoundWithoutTheLibrary)
{
    // Precondition for the loop: no ResourceLibrary object exists in this test, so the framework
    // must look in the program itself.
    ASSERT_EQ(AfxGetInstanceHandle(), AfxGetResourceHandle());
    for (const LoaderCase& c : kCases)
        EXPECT_FALSE(c.load(NULL)) << c.what << " found its resource in the program";
}

TEST(ResourceLoading, EverythingIsFoundInTheLibrary)
{
    // Must outlive the loop, since the loaders rely on the resource handle that is checked just
    // below.
    TestSupport::ResourceLibrary library;
    ASSERT_NE(static_cast<HINSTANCE>(NULL), library.Handle());
    ASSERT_EQ(library.Handle(), AfxGetResourceHandle());
    for (const LoaderCase& c : kCases)
        EXPECT_TRUE(c.load(library.Handle())) << c.what << " did not find its resource in the library";
}

TEST(ResourceLoading, APropertyPageTakesItsTemplateFromTheLibrary)
{
    TestSupport::ResourceLibrary library;
    ASSERT_NE(static_cast<HINSTANCE>(NULL), library.Handle());
    CPropertyPage page(IDD_PROCESSING);
    CPropertySheet sheet("Resource Page");
    sheet.AddPage(&page);
    // The driver step fills these two while the sheet is open, as the page's window is gone once
    // DoModal has returned.
    HINSTANCE hPageModule = NULL;
    bool hasBar = false;
    TestSupport::ModalDriver driver("Resource Page");
    // The steps are set up before DoModal because that call blocks until the sheet closes; the
    // click on Cancel is what ends it.
    driver
        .Do([&](HWND) {
            const HWND hPage = page.GetSafeHwnd();
            hPageModule = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(hPage, GWLP_HINSTANCE));
            hasBar = ::GetDlgItem(hPage, IDC_PROCESSING_PROGRESS) != NULL;
        })
        .Click(IDCANCEL);
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    // Tells a step that never ran from a page without its control; both would leave hasBar false.
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_TRUE(hasBar) << "the page holds the template's controls";
    EXPECT_EQ(library.Handle(), hPageModule);
}
} // namespace
