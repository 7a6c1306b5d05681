#pragma once
// CProgramOpenSheetHost: the Open sheet's view of the running program (IOpenSheetHost): the
// application's connection and recent-file lists with the site table, the logged-on user's
// rights, and the page the sheet reopens on (the one of the last successful OK, kept for
// this run only). The application object owns one and hands it to the view.

#include "IOpenSheetHost.h"

class CUserManager;

class CProgramOpenSheetHost : public IOpenSheetHost
{
public:
    CProgramOpenSheetHost(CSiteStore& store, const CUserManager& users) : m_store(store), m_users(users) {}
    CProgramOpenSheetHost(const CProgramOpenSheetHost&) = delete;
    CProgramOpenSheetHost& operator=(const CProgramOpenSheetHost&) = delete;

    CSiteStore& GetSiteStore() override { return m_store; }
    BOOL HasRight(int n) const override;
    BOOL IsAdministrator() const override;
    int GetLastOpenPage() const override { return m_nLastOpenPage; }
    void SetLastOpenPage(int nPage) override { m_nLastOpenPage = nPage; }

private:
    CSiteStore& m_store;
    const CUserManager& m_users;
    int m_nLastOpenPage = 0;
};
