#pragma once
// CMosaicHost: the main window's sixteen sites in the view's 16-pane layout, each with a
// live session on a recorder. The sites, their panes, sources, stream front ends, frame
// queues, decoders and presenters are the program's own; only the view around them is left
// out (its control bar, timers and commands have no part in showing live video).

#include "CClientSite.h"
#include "CWnd.h"
#include "OptionSettings.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

struct AppImageSet;

class CMosaicHost : public CWnd
{
public:
    static constexpr int kPanes = CClientSite::kPaneCount;

    // A top-level window of the program's 1024 x 768 size at the screen's top left.
    CMosaicHost();
    ~CMosaicHost() override;

    // Makes the sixteen sites (bDirectDraw: the program's "DirectDraw" option) and lays them
    // out as the view's 16-pane page. FALSE when a site cannot be made.
    BOOL CreateSites(AppImageSet* pImages, BOOL bDirectDraw, OptionSettings* pOptions);
    // Opens pane p's live session on servers[p % servers.size()], channel firstChannel + p
    // (1-based), as user/password.
    BOOL OpenSessions(const std::vector<std::string>& servers, int nFirstChannel, const std::string& strUser,
                      const std::string& strPassword);
    void StopSessions();

    CClientSite& Site(int nPane) { return *m_sites[nPane]; }

private:
    std::array<std::unique_ptr<CClientSite>, kPanes> m_sites;
};
