#pragma once
// CViewGroupButtons: the sixteen channel buttons (1300-1315) and the channel items of the
// pane menu (800-815) as channel or group buttons, and their refresh.
//
// Button n (id - 1300 or id - 800): without "UsingGroupBtn" it switches the selected pane
// to channel n (site command 11); with it, it connects the group numbered n, and nothing
// happens when there is none.
//
// The refresh: the channel buttons of the selected pane first; then, only with
// "UsingGroupBtn", every button disabled, the buttons of the numbers 0..min(count, 16) - 1
// that a group holds enabled, released and titled with the group's name, the buttons from
// 1300 + count on disabled, released and untitled, and the group step buttons 1139 and 1140
// enabled. It is the one group button refresh: the control bar's button refresh hands the
// group buttons here too (IControlBarHost::RefreshGroupButtons).
//
// Main thread only.

#include <windows.h>

class IViewCommandHost;
class IViewGroups;
class IViewSiteControl;
struct OptionSettings;

class CViewGroupButtons
{
public:
    static const int kButtonCount = 16;

    CViewGroupButtons(IViewCommandHost& view, IViewSiteControl& sites, IViewGroups& groups,
                      const OptionSettings& options);

    // The button number of a channel button or item, -1 for another id.
    static int ButtonNumber(UINT nId);
    // TRUE when the id was a channel button or item.
    BOOL OnCommand(UINT nId);
    void Refresh();

private:
    IViewCommandHost& m_view;
    IViewSiteControl& m_sites;
    IViewGroups& m_groups;
    const OptionSettings& m_options;
};
