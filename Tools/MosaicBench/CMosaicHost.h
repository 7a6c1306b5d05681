#pragma once
// CMosaicHost: the main window's sites, each with a live session on a recorder, laid out as
// the view lays them out: sixteen in the 16-pane page, or one alone filling the screen as in
// full-screen mode. The sites, their panes, sources, stream front ends, frame queues,
// decoders and presenters are the program's own, and so is the audio routing (the selected
// pane heard, the others muted unless "AllAudio"); only the view around them is left out
// (its control bar, timers and commands have no part in showing live video).

#include "CClientSite.h"
#include "CWnd.h"
#include "IViewSites.h"
#include "OptionSettings.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

struct AppImageSet;

class CMosaicHost : public CWnd, public IViewSites
{
public:
    static constexpr int kPanes = CClientSite::kPaneCount;
    // The level a heard pane is given, the view's full volume.
    static constexpr int kFullVolume = 10000;

    // A top-level window of the program's 1024 x 768 size at the screen's top left.
    CMosaicHost();
    ~CMosaicHost() override;

    // Makes nPanes sites (16: the 16-pane page; 1: one pane filling the screen; bDirectDraw:
    // the program's "DirectDraw" option). FALSE when a site cannot be made or nPanes is
    // neither.
    BOOL CreateSites(AppImageSet* pImages, BOOL bDirectDraw, OptionSettings* pOptions, int nPanes);
    // Opens pane p's live session on servers[p % servers.size()], channel firstChannel + p
    // (1-based), as user/password, then routes the audio as the view does after its options
    // load: pane 0 selected, the others muted unless pOptions->bAllAudio.
    BOOL OpenSessions(const std::vector<std::string>& servers, int nFirstChannel, const std::string& strUser,
                      const std::string& strPassword);
    void StopSessions();

    int GetPaneCount() const { return m_nPanes; }
    CClientSite& Site(int nPane) { return *m_sites[nPane]; }

    // IViewSites, over the sites made (panes beyond them are ignored)
    BOOL IsConnected(int nPane) const override;
    void RouteAudio(int nPane) override;
    void MuteAudio(int nPane) override;

private:
    std::array<std::unique_ptr<CClientSite>, kPanes> m_sites;
    int m_nPanes = 0;
    OptionSettings* m_pOptions = nullptr;
};
