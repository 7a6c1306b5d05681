#pragma once
// Helpers of the Open sheet tests: a host with chosen rights over a site store in a test
// profile, and a site-dialog factory that plays the user from a script.

#include "AppTestSupport.h"
#include "COpenLiveDetail.h"
#include "COpenLiveNew.h"
#include "CGroupNameDlg.h"
#include "CPropertySheet.h"
#include "CSingleLock.h"
#include "CSiteDialogFactory.h"
#include "CSiteStore.h"
#include "CWinApp.h"
#include "IOpenSheetHost.h"
#include "ModalDriver.h"
#include "ResourceLibrary.h"
#include "ScriptedMessageBoxes.h"
#include "StoreTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace OpenSheetTestSupport {

class FakeHost : public IOpenSheetHost
{
public:
    CSiteStore& GetSiteStore() override { return m_store; }
    BOOL HasRight(int n) const override
    {
        return (m_bAdministrator || m_rights.count(n) != 0) && m_deniedRights.count(n) == 0;
    }
    BOOL IsAdministrator() const override { return m_bAdministrator; }
    int GetLastOpenPage() const override { return m_nLastOpenPage; }
    void SetLastOpenPage(int nPage) override { m_nLastOpenPage = nPage; }

    CSiteStore m_store;
    std::set<int> m_rights;
    // Rights withheld even from the administrator.
    std::set<int> m_deniedRights;
    BOOL m_bAdministrator = TRUE;
    int m_nLastOpenPage = 0;
};

// What a scripted site dialog saw when it was opened, and what it answers.
struct SiteDialogSeen
{
    BOOL bNew;
    int nKind;
    std::string name, address, user, password, channels, extra, description;
    DWORD dwHotKey;
};

class ScriptedSiteDialogs : public CSiteDialogFactory
{
public:
    // Each call of the site dialog takes the next step: it may change the dialog's fields
    // and returns the result. Without steps left, the dialog is cancelled.
    using SiteStep = std::function<INT_PTR(COpenLiveNew&)>;
    using DetailStep = std::function<INT_PTR(COpenLiveDetail&)>;

    INT_PTR RunSiteDialog(COpenLiveNew& dialog) override
    {
        m_seen.push_back(SiteDialogSeen{
            dialog.m_bNew, dialog.GetKind(), dialog.m_strName.GetString(), dialog.m_strAddress.GetString(),
            dialog.m_strUser.GetString(), dialog.m_strPassword.GetString(), dialog.m_strChannels.GetString(),
            dialog.m_strExtra.GetString(), dialog.m_strDescription.GetString(), dialog.m_nHotKey});
        if (m_siteSteps.empty())
            return IDCANCEL;
        SiteStep step = m_siteSteps.front();
        m_siteSteps.erase(m_siteSteps.begin());
        return step(dialog);
    }

    INT_PTR RunDetailDialog(COpenLiveDetail& dialog) override
    {
        m_details.push_back({dialog.m_strName.GetString(), dialog.m_strDescription.GetString(), dialog.m_bReadOnly});
        if (m_detailSteps.empty())
            return IDCANCEL;
        DetailStep step = m_detailSteps.front();
        m_detailSteps.erase(m_detailSteps.begin());
        return step(dialog);
    }

    // Each call of the group-name dialog takes the next step; without steps left it is
    // cancelled. The name it opened with is kept.
    using NameStep = std::function<INT_PTR(CGroupNameDlg&)>;
    INT_PTR RunGroupNameDialog(CGroupNameDlg& dialog) override
    {
        m_namesSeen.push_back(dialog.m_strGroupName.GetString());
        if (m_nameSteps.empty())
            return IDCANCEL;
        NameStep step = m_nameSteps.front();
        m_nameSteps.erase(m_nameSteps.begin());
        return step(dialog);
    }
    // A step that types name and presses OK.
    static NameStep TypeName(const std::string& name)
    {
        return [name](CGroupNameDlg& dialog) {
            dialog.m_strGroupName = name.c_str();
            return static_cast<INT_PTR>(IDOK);
        };
    }
    std::vector<NameStep> m_nameSteps;
    std::vector<std::string> m_namesSeen;

    struct DetailSeen
    {
        std::string name;
        std::string description;
        BOOL bReadOnly;
    };

    std::vector<SiteStep> m_siteSteps;
    std::vector<DetailStep> m_detailSteps;
    std::vector<SiteDialogSeen> m_seen;
    std::vector<DetailSeen> m_details;
};

const char kRegistryKey[] = "OstrevaneOpenTest.App";
const char kAppName[] = "OpenSheetTestApp";

class CSheetTestApp : public CWinApp
{
public:
    CSheetTestApp()
        : CWinApp(kAppName)
    {}
};

// A test application with a profile of its own, the resource library, scripted message
// boxes and dialogs, and a host that is the administrator until a test says otherwise.
class OpenSheetFixture : public ::testing::Test
{
protected:
    OpenSheetFixture()
    {
        AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
        m_app.SetRegistryKey(kRegistryKey);
    }
    ~OpenSheetFixture() override { AppTestSupport::DeleteTestRegistryKey(kRegistryKey); }

    void SetUp() override
    {
        ASSERT_NE(m_library.Handle(), static_cast<HINSTANCE>(NULL));
        ASSERT_TRUE(m_temp.IsValid());
    }

    // The stored value of a list section ("MUser_Live", "MUser_File"), or "<missing>".
    static std::string Stored(const char* section, int value)
    {
        return StoreTestSupport::ReadText(HKEY_CURRENT_USER,
                                          std::string("Software\\") + kRegistryKey + "\\" + kAppName + "\\" + section,
                                          std::to_string(value));
    }

    // Runs a sheet holding the page until the driver's steps end it; the sheet's result.
    static INT_PTR Run(CPropertyPage& page, TestSupport::ModalDriver& driver)
    {
        CPropertySheet sheet("Open");
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.AddPage(&page);
        const INT_PTR result = sheet.DoModal();
        EXPECT_TRUE(driver.RanAllSteps());
        return result;
    }

    static void Command(CWnd& page, int id)
    {
        ::SendMessageA(page.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(page.GetSafeHwnd(), id)));
    }

    static bool Enabled(CWnd& page, int id) { return ::IsWindowEnabled(::GetDlgItem(page.GetSafeHwnd(), id)) != FALSE; }

    AppTestSupport::AppNameRestorer m_restoreName;
    CSheetTestApp m_app;
    TestSupport::ResourceLibrary m_library;
    TestSupport::ScriptedMessageBoxes m_boxes;
    FileTestSupport::TempFolder m_temp;
    FakeHost m_host;
    ScriptedSiteDialogs m_dialogs;
};

} // namespace OpenSheetTestSupport
