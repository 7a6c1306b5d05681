// The Open sheet: OK only with a usable choice on the current page, the open mode it
// leaves for the view, and the page it reopens on.
#include "COpenSheet.h"
#include "ModalDriver.h"
#include "OpenSheetTestSupport.h"
#include "CSiteEntryWriter.h"
#include "ResourceIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using TestSupport::ModalDriver;

namespace {

// Plays a user against the real modal sheet and checks what it leaves behind. SetUp stores one
// live site and one file, so both pages have something to choose. A test builds a sheet on the
// shared fake host, queues its steps in a ModalDriver, then calls RunSheet, which blocks until the
// steps close the sheet. Results are read from the sheet's members, the recorded message boxes and
// the host's last open page. That page lives in the host, so it carries over from one sheet to the
// next within a test.
class OpenSheet : public OpenSheetTestSupport::OpenSheetFixture
{
protected:
    void SetUp() override
    {
        OpenSheetFixture::SetUp();
        CSiteStore& store = m_host.m_store;
        ASSERT_TRUE(store.AppendRecent(
            CSiteStore::LIST_LIVE, CSiteEntryWriter::Format(0, "Gate", "127.0.0.2", "1", "op", "pw", 0xFFFF, "", "")));
        ASSERT_TRUE(store.AppendRecent(CSiteStore::LIST_FILE, "C:\\clip.yrb"));
        store.LoadSites(0, FALSE);
    }

    // The driver must hold its steps before this call, because DoModal returns only once they have
    // closed the sheet. Steps left over mean the sheet closed early, which fails the test even if
    // the result matches.
    INT_PTR RunSheet(COpenSheet& sheet, ModalDriver& driver)
    {
        const INT_PTR result = sheet.DoModal();
        EXPECT_TRUE(driver.RanAllSteps());
        return result;
    }

    static HWND PageControl(COpenSheet& sheet, int id) { return ModalDriver::Control(sheet.GetSafeHwnd(), id); }
};

TEST_F(OpenSheet, RefusesOkWithoutAUsableChoiceAndStaysOpen)
{
    const struct
    {
        const char* what;
        int page;
        // Runs as a driver step while the sheet is up, since the controls it changes have no
        // windows before DoModal.
        std::function<void(COpenSheet&)> choose;
        const char* message;
    } cases[] = {
        {"no site", 0,
         [](COpenSheet& s) { ListView_SetItemState(s.m_pageLive.m_listSites.GetSafeHwnd(), -1, 0, LVIS_SELECTED); },
         "No items are selected, retry !"},
        // A user with right 1 alone starts with no view type chosen.
        {"no view type", 0, [](COpenSheet&) {}, "No view type is selected, retry !"},
        {"a typed file name only", 1,
         [](COpenSheet& s) {
             // Index -1 addresses all items at once, so nothing stays selected and the typed name
             // is all that is left.
             ListView_SetItemState(s.m_pageFile.m_listFiles.GetSafeHwnd(), -1, 0, LVIS_SELECTED);
             ::SetDlgItemTextA(s.m_pageFile.GetSafeHwnd(), IDC_FILE_NAME, "C:\\typed.yrb");
         },
         "File name is empty, retry !"},
    };
    for (const auto& c : cases)
    {
        // The label also picks the user: only the "no view type" case runs without administrator
        // rights, so renaming it in the table alone would change what is tested.
        m_host.m_bAdministrator = std::string(c.what) != "no view type";
        m_host.m_rights = {1};
        COpenSheet sheet("Open", &m_host, NULL, 0, &m_dialogs);
        ModalDriver driver;
        // The visibility step after IDOK proves the refusal kept the sheet open; IDCANCEL then
        // ends the modal loop, which a refused OK does not.
        driver.SelectPage(c.page)
            .Do([&](HWND) { c.choose(sheet); })
            .Click(IDOK)
            .Do([&](HWND h) { EXPECT_TRUE(::IsWindowVisible(h)) << c.what; })
            .Click(IDCANCEL);
        // The boxes pile up over the cases, so each case compares with its own starting count.
        const size_t before = m_boxes.Count();
        EXPECT_EQ(RunSheet(sheet, driver), IDCANCEL) << c.what;
        ASSERT_EQ(m_boxes.Count(), before + 1) << c.what;
        EXPECT_EQ(m_boxes.Boxes().back().text, c.message);
        EXPECT_EQ(sheet.m_nOpenMode, 0) << c.what;
        // The file case gives this check its force: it refuses on page 1, while the other two
        // refuse on page 0, which is also the starting value.
        EXPECT_EQ(m_host.m_nLastOpenPage, 0) << "a refused OK remembers nothing";
    }
}

// Three sheets run one after another on the same host, whose last page goes from 0 to 1 and back
// to 0. The modes they leave are 4 for the file page, 1 for the live page and 2 after the playback
// button.
TEST_F(OpenSheet, OkLeavesTheOpenModeAndTheSheetReopensOnThatPage)
{
    {
        COpenSheet sheet("Open", &m_host, NULL, 0, &m_dialogs);
        ModalDriver driver;
        driver.SelectPage(1).Click(IDOK);
        ASSERT_EQ(RunSheet(sheet, driver), IDOK);
        EXPECT_EQ(sheet.m_nActivePage, 1);
        EXPECT_EQ(sheet.m_nOpenMode, 4);
        EXPECT_EQ(sheet.m_pageFile.m_nSelected, 1);
        EXPECT_STREQ(sheet.m_pageFile.m_Sessions[0].server, "C:\\clip.yrb");
    }
    EXPECT_EQ(m_host.m_nLastOpenPage, 1);
    {
        COpenSheet sheet("Open", &m_host, NULL, 0, &m_dialogs);
        ModalDriver driver;
        // Read before SelectPage(0), which would overwrite the index the sheet opened on.
        driver.Do([&](HWND) { EXPECT_EQ(sheet.GetActiveIndex(), 1) << "reopens on the page of the last OK"; })
            .SelectPage(0)
            .Click(IDOK);
        ASSERT_EQ(RunSheet(sheet, driver), IDOK);
        EXPECT_EQ(sheet.m_nOpenMode, 1);
        EXPECT_EQ(sheet.m_pageLive.m_nSessions, 1);
    }
    EXPECT_EQ(m_host.m_nLastOpenPage, 0);
    {
        COpenSheet sheet("Open", &m_host, NULL, 0, &m_dialogs);
        ModalDriver driver;
        driver.Click(IDC_OPEN_PLAYBACK).Click(IDOK);
        ASSERT_EQ(RunSheet(sheet, driver), IDOK);
        EXPECT_EQ(sheet.m_nOpenMode, 2);
    }
}

TEST_F(OpenSheet, TheChoiceCarriesThePagesRecordsAndTheRealTimeCheck)
{
    // OK on a page of a sheet shown with "RealTime" on; the choice it leaves.
    auto choose = [this](int nPage, OpenSheetChoice& choice) {
        COpenSheet sheet("Open", &m_host, NULL, 0, &m_dialogs);
        sheet.SetRealTime(TRUE);
        ModalDriver driver;
        driver.SelectPage(nPage)
            .Do([&](HWND) {
                // Both runs open on page 0, the host's last page, before moving to nPage, so the
                // live page has its check box even when the file page is confirmed.
                EXPECT_EQ(::IsDlgButtonChecked(sheet.m_pageLive.GetSafeHwnd(), IDC_OPEN_REAL_TIME), BST_CHECKED);
            })
            .Click(IDOK);
        ASSERT_EQ(RunSheet(sheet, driver), IDOK);
        sheet.GetChoice(choice);
    };
    OpenSheetChoice live;
    choose(0, live);
    EXPECT_EQ(live.nOpenMode, 1);
    ASSERT_EQ(live.nSessions, 1);
    EXPECT_STREQ(live.sessions[0].server, "127.0.0.2");
    EXPECT_STREQ(live.sessions[0].user, "op");
    EXPECT_EQ(live.sessions[0].channel, 1u);
    EXPECT_EQ(live.nFiles, 0);
    EXPECT_FALSE(live.bRecording);
    EXPECT_TRUE(live.bRealTime);

    OpenSheetChoice file;
    choose(1, file);
    EXPECT_EQ(file.nOpenMode, 4);
    ASSERT_EQ(file.nFiles, 1);
    // A file record carries its path in the server field.
    EXPECT_STREQ(file.files[0].server, "C:\\clip.yrb");
}

} // namespace
