#pragma once
// ISitePeers: the sites a client site shares the view with, by pane: the all-panes display
// fans texts and pictures out over them, pane 0's site runs the one-second tick over all of
// them and pane 15's site the 30 ms clock. The main view's site set is one; a site given
// none is alone (tests give sites a set of their own).
//
// Main thread only, except SiteAt, which the decode thread's all-panes hand-over reads too
// (the sites are entered before any session starts and stay for the view's life).

class CClientSite;

class ISitePeers
{
public:
    // The site in pane nPane (0..15), or null.
    virtual CClientSite* SiteAt(int nPane) = 0;
    // pSite takes pane nPane; it leaves it again only if it still holds it.
    virtual void EnterSite(int nPane, CClientSite* pSite) = 0;
    virtual void LeaveSite(int nPane, CClientSite* pSite) = 0;

protected:
    ~ISitePeers() = default;
};
