// The site dialog and the site-detail dialog, on screen from the resource library's
// templates: the order of the validation messages, the hot keys offered, what counts as a
// change, and the default description.
#include "COpenLiveDetail.h"
#include "COpenLiveNew.h"
#include "ModalDriver.h"
#include "OpenSheetTestSupport.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using OpenSheetTestSupport::ScriptedSiteDialogs;
using TestSupport::ModalDriver;

namespace {

// Reads a control's text. For the hot key combo this is the item picked. At most 255 characters
// come back, and a call that copies nothing gives an empty string.
std::string Text(HWND hModal, int id)
{
    char text[256] = "";
    ::GetWindowTextA(ModalDriver::Control(hModal, id), text, sizeof text);
    return text;
}

// Returns the combo's items in list order. An error from CB_GETCOUNT is -1, so the loop does not
// run and the result is empty.
std::vector<std::string> ComboItems(HWND hCombo)
{
    std::vector<std::string> items;
    const int count = static_cast<int>(::SendMessageA(hCombo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
    {
        // CB_GETLBTEXT takes no buffer size, so this array must stay longer than the longest item
        // plus its terminating zero.
        char text[64] = "";
        ::SendMessageA(hCombo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

// Each test gets a fresh fixture, so recorded message boxes and used hot keys do not carry over
// from one test to the next. Within a test that loops over cases they do add up.
class SiteDialog : public ::testing::Test
{
protected:
    // The dialog templates come from this library. A fatal failure here makes gtest skip the test
    // body, so no dialog is started without its template.
    void SetUp() override { ASSERT_NE(m_library.Handle(), static_cast<HINSTANCE>(NULL)); }

    // Fills a site that passes the dialog's checks, so OK closes it. Extra text and description
    // stay empty. The array goes in by address, and as a fixture member it outlives the dialogs
    // local to a test.
    void Preset(COpenLiveNew& dialog, DWORD dwHotKey)
    {
        dialog.SetSite(0, "Gate", "127.0.0.2", "op", "pw", "1,3", "", "", &m_usedHotKeys, dwHotKey);
    }

    TestSupport::ResourceLibrary m_library;
    TestSupport::ScriptedMessageBoxes m_boxes;
    CDWordArray m_usedHotKeys;
};

TEST_F(SiteDialog, MessagesComeInOrderAndTheDialogStaysOpen)
{
    // Each row expects a single message, which shows the order. With all fields empty the channels
    // are reported first; with name and password empty the password is reported and the name is
    // not. In the last row 1-16 and 1-9 count as 16 + 9 = 25, so channels named twice count twice.
    const struct
    {
        const char* name;
        const char* address;
        const char* user;
        const char* password;
        const char* channels;
        const char* message;
    } cases[] = {
        {"", "", "", "", "", "Channel is invalid !. Retry"},
        {"", "h", "u", "", "1,3", "Password is emtpy !. Retry"},
        {"n", "h", "u", "p", "1-16,1-9",
         "A selected number of channel is 25.\n However a maximum allowed number of channel is 24. Retry"},
    };
    for (const auto& c : cases)
    {
        COpenLiveNew dialog;
        const CStringArray names;
        dialog.SetNew(names);
        ModalDriver driver;
        // The steps must be queued before DoModal, which returns only when the dialog closes. OK
        // fails here, so the final Cancel is what ends the loop.
        driver.SetText(IDC_SITE_NAME, c.name)
            .SetText(IDC_SITE_ADDRESS, c.address)
            .SetText(IDC_SITE_USER, c.user)
            .SetText(IDC_SITE_PASSWORD, c.password)
            .SetText(IDC_SITE_CHANNELS, c.channels)
            .Click(IDOK)
            .Do([](HWND h) { EXPECT_TRUE(::IsWindowVisible(h)) << "a failed check keeps the dialog"; })
            .Click(IDCANCEL);
        // The recorder is shared by all cases, so only the growth during this run tells how many
        // messages the case raised.
        const size_t before = m_boxes.Count();
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(driver.RanAllSteps());
        // This has to be an ASSERT, because the next line takes the last box and needs one to
        // exist.
        ASSERT_EQ(m_boxes.Count(), before + 1) << c.message;
        const auto box = m_boxes.Boxes().back();
        EXPECT_EQ(box.text, c.message);
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
    }
}

TEST_F(SiteDialog, NewSiteIsTitledNewAndReturnsItsFields)
{
    COpenLiveNew dialog;
    CStringArray names;
    dialog.SetNew(names);
    ModalDriver driver;
    driver
        .Do([](HWND h) {
            char title[64] = "";
            ::GetWindowTextA(h, title, sizeof title);
            EXPECT_STREQ(title, "Site (New)");
            // LAN is the kind a new site starts with. The click on dial-up below therefore makes a
            // real change, which GetKind reports as 1.
            EXPECT_EQ(::SendMessageA(ModalDriver::Control(h, IDC_SITE_KIND_LAN), BM_GETCHECK, 0, 0), BST_CHECKED);
        })
        .SetText(IDC_SITE_NAME, "Gate")
        .SetText(IDC_SITE_ADDRESS, "127.0.0.2")
        .SetText(IDC_SITE_USER, "op")
        .SetText(IDC_SITE_PASSWORD, "pw")
        .SetText(IDC_SITE_CHANNELS, "1,3")
        .Click(IDC_SITE_KIND_DIALUP)
        .Screenshot("site-dialog-new")
        .Click(IDOK);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(m_boxes.Count(), 0u);
    EXPECT_STREQ(dialog.m_strName, "Gate");
    EXPECT_STREQ(dialog.m_strAddress, "127.0.0.2");
    EXPECT_STREQ(dialog.m_strChannels, "1,3");
    EXPECT_EQ(dialog.GetKind(), 1);
    // 0xFFFF is the value that stands for no hot key.
    EXPECT_EQ(dialog.m_nHotKey, 0xFFFFu) << "a new site starts on <none>";
    EXPECT_FALSE(dialog.m_bModified) << "a new site is never marked modified";
}

TEST_F(SiteDialog, OffersEveryFreeHotKeyAndTheSitesOwn)
{
    m_usedHotKeys.Add(3);
    m_usedHotKeys.Add(5);
    // A value outside the key range must neither remove an item nor upset the count.
    m_usedHotKeys.Add(0xFFFFF);
    const struct
    {
        DWORD own;
        bool offersF3;
        // Key numbers run on past F12, so 17 is 12 + 5, SHIFT+F5. It is free anyway, so owning it
        // adds no item.
        const char* selected;
    } cases[] = {{3, true, "F3"}, {0xFFFF, false, "<none>"}, {17, false, "SHIFT+F5"}};
    for (const auto& c : cases)
    {
        COpenLiveNew dialog;
        Preset(dialog, c.own);
        ModalDriver driver;
        driver
            .Do([&](HWND h) {
                HWND hCombo = ModalDriver::Control(h, IDC_SITE_HOT_KEY);
                const std::vector<std::string> items = ComboItems(hCombo);
                // Stops the step before front() and back() are called on an empty vector.
                ASSERT_FALSE(items.empty());
                EXPECT_EQ(items.front(), "<none>");
                EXPECT_EQ(items.size(), c.offersF3 ? 24u : 23u) << "<none> and the free keys";
                EXPECT_EQ(std::count(items.begin(), items.end(), "F3"), c.offersF3 ? 1 : 0) << c.own;
                EXPECT_EQ(std::count(items.begin(), items.end(), "F5"), 0);
                EXPECT_EQ(items.back(), "SHIFT+F12");
                EXPECT_EQ(Text(h, IDC_SITE_HOT_KEY), c.selected);
            })
            .Click(IDCANCEL);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(driver.RanAllSteps());
    }
}

TEST_F(SiteDialog, WithoutUsedKeysOnlyNoneIsOfferedAndHiddenComboStaysHidden)
{
    COpenLiveNew dialog;
    dialog.SetSite(0, "Gate", "h", "u", "p", "1", "", "", NULL, 3);
    // Both flags are set before DoModal, so they are already in force when the first step looks at
    // the controls.
    dialog.m_bHideHotKey = TRUE;
    dialog.m_bFixKind = TRUE;
    ModalDriver driver;
    driver
        .Do([](HWND h) {
            EXPECT_EQ(ComboItems(ModalDriver::Control(h, IDC_SITE_HOT_KEY)), std::vector<std::string>{"<none>"});
            EXPECT_FALSE(::IsWindowVisible(ModalDriver::Control(h, IDC_SITE_HOT_KEY)));
            EXPECT_FALSE(::IsWindowVisible(ModalDriver::Control(h, IDC_SITE_HOT_KEY_LABEL)));
            EXPECT_FALSE(::IsWindowEnabled(ModalDriver::Control(h, IDC_SITE_KIND_LAN)));
            EXPECT_FALSE(::IsWindowEnabled(ModalDriver::Control(h, IDC_SITE_KIND_DIALUP)));
        })
        .Screenshot("site-dialog-hot-key-hidden")
        .Click(IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.RanAllSteps());
}

TEST_F(SiteDialog, ModifiedOnlyWhenSomethingChanged)
{
    // Key 3 belongs to the site being edited and is also listed as used, as it would be for a
    // stored site. The dialog must still offer and keep it.
    m_usedHotKeys.Add(3);
    const struct
    {
        const char* what;
        // Queues the steps for one change; the common OK is added after them, so a change must not
        // close the dialog itself.
        std::function<void(ModalDriver&)> change;
        bool modified;
        DWORD hotKey;
    } cases[] = {
        {"nothing", [](ModalDriver&) {}, false, 3},
        {"the name",
         [](ModalDriver& d) {
             // The edit control's modify flag is raised by hand to stand for typing, since text
             // set by a program does not raise it.
             d.SetText(IDC_SITE_NAME, "Gate 2").Do([](HWND h) {
                 ::SendMessageA(ModalDriver::Control(h, IDC_SITE_NAME), EM_SETMODIFY, TRUE, 0);
             });
         },
         true, 3},
        {"the kind", [](ModalDriver& d) { d.Click(IDC_SITE_KIND_DIALUP); }, true, 3},
        {"the hot key to <none>", [](ModalDriver& d) { d.SelectComboItem(IDC_SITE_HOT_KEY, 0); }, true, 0xFFFF},
    };
    for (const auto& c : cases)
    {
        COpenLiveNew dialog;
        Preset(dialog, 3);
        ModalDriver driver;
        c.change(driver);
        driver.Click(IDOK);
        ASSERT_EQ(dialog.DoModal(), IDOK) << c.what;
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_EQ(dialog.m_bModified != FALSE, c.modified) << c.what;
        EXPECT_EQ(dialog.m_nHotKey, c.hotKey) << c.what;
    }
}

TEST_F(SiteDialog, DetailShowsTheDefaultDescriptionAndAnUnchangedOneIsNoChange)
{
    CString defaultText;
    ASSERT_TRUE(defaultText.LoadString(IDS_SITE_DEFAULT_DESCRIPTION));
    ScriptedSiteDialogs dialogs;
    // The scripted dialogs answer in the order pushed. The first click on the detail button gets a
    // plain OK without an edit, the second an edited description with the modified flag set.
    dialogs.m_detailSteps.push_back([](COpenLiveDetail&) { return IDOK; });
    dialogs.m_detailSteps.push_back([](COpenLiveDetail& detail) {
        detail.m_strDescription = "Back gate, camera 3 faces the yard";
        detail.m_bModified = TRUE;
        return IDOK;
    });
    // The scripted dialogs take the place of the real detail dialog, so no nested window opens
    // while the driver is working.
    COpenLiveNew dialog(NULL, &dialogs);
    Preset(dialog, 3);
    ModalDriver driver;
    driver.Click(IDC_SITE_DETAIL)
        .Do([&](HWND) { EXPECT_FALSE(dialog.m_bModified); })
        .Click(IDC_SITE_DETAIL)
        .Click(IDOK);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(dialogs.m_details.size(), 2u);
    EXPECT_EQ(dialogs.m_details[0].name, "Gate");
    // Preset leaves the description empty, so the detail dialog is handed the default text.
    // Confirming it unedited must not mark the site as changed, which the step between the two
    // clicks checks.
    EXPECT_EQ(dialogs.m_details[0].description, defaultText.GetString());
    EXPECT_FALSE(dialogs.m_details[0].bReadOnly);
    EXPECT_TRUE(dialog.m_bModified);
    EXPECT_STREQ(dialog.m_strDescription, "Back gate, camera 3 faces the yard");
}

TEST_F(SiteDialog, DetailDialogReportsAnEditOnlyWhenTheTextWasEdited)
{
    // The unedited pass must hand back the default text with the flag clear; the edited pass must
    // return the new text with the flag set.
    for (bool edit : {false, true})
    {
        COpenLiveDetail detail;
        detail.m_strName = "Gate";
        detail.m_strDescription.LoadString(IDS_SITE_DEFAULT_DESCRIPTION);
        ModalDriver driver;
        if (edit)
        {
            // As in the site dialog, the modify flag is set by hand after the text, in that order,
            // to make the change look typed.
            driver.SetText(IDC_DETAIL_DESCRIPTION, "Edited").Do([](HWND h) {
                ::SendMessageA(ModalDriver::Control(h, IDC_DETAIL_DESCRIPTION), EM_SETMODIFY, TRUE, 0);
            });
        }
        else
        {
            driver.Screenshot("site-detail-dialog");
        }
        driver.Click(IDOK);
        ASSERT_EQ(detail.DoModal(), IDOK);
        EXPECT_EQ(detail.m_bModified != FALSE, edit);
        CString defaultText;
        defaultText.LoadString(IDS_SITE_DEFAULT_DESCRIPTION);
        EXPECT_STREQ(detail.m_strDescription, edit ? "Edited" : defaultText.GetString());
    }

    COpenLiveDetail readOnly;
    readOnly.m_bReadOnly = TRUE;
    ModalDriver driver;
    driver
        .Do([](HWND h) {
            // The read-only state is taken from the window style, so it is checked on the real
            // edit control and not on the member that asked for it.
            EXPECT_NE(::GetWindowLongA(ModalDriver::Control(h, IDC_DETAIL_DESCRIPTION), GWL_STYLE) & ES_READONLY, 0);
        })
        .Click(IDCANCEL);
    EXPECT_EQ(readOnly.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.RanAllSteps());
}

} // namespace
