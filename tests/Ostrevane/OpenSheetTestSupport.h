#pragma once
// Helpers of the Open sheet tests: a host with chosen rights over a site store in a test
// profile, and a site-dialog factory that plays the user from a script.

#include "COpenLiveDetail.h"
#include "COpenLiveNew.h"
#include "CSiteDialogFactory.h"
#include "CSiteStore.h"
#include "IOpenSheetHost.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace OpenSheetTestSupport {

class FakeHost : public IOpenSheetHost
{
public:
    CSiteStore& GetSiteStore() override { return m_store; }
    BOOL HasRight(int n) const override { return m_bAdministrator || m_rights.count(n) != 0; }
    BOOL IsAdministrator() const override { return m_bAdministrator; }

    CSiteStore m_store;
    std::set<int> m_rights;
    BOOL m_bAdministrator = TRUE;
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
        m_seen.push_back(SiteDialogSeen{dialog.m_bNew, dialog.GetKind(), dialog.m_strName.GetString(),
                                        dialog.m_strAddress.GetString(), dialog.m_strUser.GetString(),
                                        dialog.m_strPassword.GetString(), dialog.m_strChannels.GetString(),
                                        dialog.m_strExtra.GetString(), dialog.m_strDescription.GetString(),
                                        dialog.m_nHotKey});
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

} // namespace OpenSheetTestSupport
