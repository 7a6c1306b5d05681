#pragma once
// CSitePeerTable: sixteen site pointers by pane, the plain ISitePeers (the view's site set
// and the tests use it; a site without a set keeps one of its own).

#include "ISitePeers.h"

class CSitePeerTable : public ISitePeers
{
public:
    CSitePeerTable() = default;
    CSitePeerTable(const CSitePeerTable&) = delete;
    CSitePeerTable& operator=(const CSitePeerTable&) = delete;

    CClientSite* SiteAt(int nPane) override { return nPane >= 0 && nPane < kPanes ? m_entered[nPane] : nullptr; }
    void EnterSite(int nPane, CClientSite* pSite) override
    {
        if (nPane >= 0 && nPane < kPanes)
            m_entered[nPane] = pSite;
    }
    void LeaveSite(int nPane, CClientSite* pSite) override
    {
        if (nPane >= 0 && nPane < kPanes && m_entered[nPane] == pSite)
            m_entered[nPane] = nullptr;
    }

private:
    static constexpr int kPanes = 16;
    CClientSite* m_entered[kPanes] = {};
};
