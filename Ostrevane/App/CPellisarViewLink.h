#pragma once
// CPellisarViewLink: the main view as the main frame asks for it (IMainFrameView), over
// CPellisarView's own interface: stopping, the move notice, full screen and what the
// context menu reads of the selected pane, and the view's event thread.
//
// The program gives CPellisarApp the maker (Make); the frame makes one link per view.

#include "IMainFrameView.h"

class CPellisarView;
class CView;

class CPellisarViewLink : public IMainFrameView
{
public:
    explicit CPellisarViewLink(CPellisarView* pView);

    // A link for pView when it is a CPellisarView, else NULL; the caller owns it.
    static IMainFrameView* Make(CView* pView);

    void StopAll() override;
    void FindFirstPlayingSite() override;
    CClientSite* GetSelectedSite() override;
    BOOL IsFullScreen() const override;
    BOOL GetPaneMenuState(PaneMenuState& state) override;
    BOOL PostToEventThread(UINT nMessage, WPARAM wParam, LPARAM lParam) override;

private:
    CPellisarView* m_pView;
};
