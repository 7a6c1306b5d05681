#pragma once
// IViewSites: the sixteen sessions of the view as the view's own helpers see them, pane by
// pane (0..15). The view implements it over its sites; tests fake it.

#include <windows.h>

class IViewSites
{
public:
    static const int kPaneCount = 16;

    virtual ~IViewSites() = default;

    // The pane's site has its session up.
    virtual BOOL IsConnected(int nPane) const = 0;
    // Gives the pane its audio route back (its kept volume); the site ignores it while
    // audio is disabled.
    virtual void RouteAudio(int nPane) = 0;
    // Mutes the pane (the site's SetAudio(-1)).
    virtual void MuteAudio(int nPane) = 0;
};
