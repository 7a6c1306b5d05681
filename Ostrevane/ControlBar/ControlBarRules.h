#pragma once
// ControlBarRules: the main view's control bar as pure functions of a state record: which
// transport button is latched for a site, what the button refresh enables and disables,
// what a transport latch enables, which controls full screen hides and shows, and the
// enable and check states of the pane commands. The bar (CViewControlBar) applies them to
// its controls; the tests read them as tables.

#include "ControlBarState.h"

#include <array>

namespace ControlBarRules
{
// Control ids of the form.
constexpr int kFirstControl = 1100;
constexpr int kLastControl = 1350;
constexpr int kChannelFirst = 1300;
constexpr int kChannelCount = 16;

// The transport latch: index -> button. Index 5 (the step button) changes no latch.
constexpr int kTransportIndexCount = 7;
constexpr int kNoLatchIndex = 5;
constexpr int kTransportButtons[kTransportIndexCount] = {1112, 1111, 1113, 1117, 1116, 1115, 1114};

// The caption presets of the caption button: 100 all four captions ... 104 none.
constexpr int kCaptionStyleFirst = 100;
constexpr int kCaptionStyleLast = 104;

enum class Change : unsigned char
{
    Keep,
    On,
    Off
};

// One change (or none) per control: enable or disable, show or hide.
class ButtonPlan
{
public:
    void Enable(int nId, bool bEnable);
    void EnableRange(int nFirst, int nLast, bool bEnable);
    void Show(int nId, bool bShow);
    void ShowRange(int nFirst, int nLast, bool bShow);
    Change EnableOf(int nId) const;
    Change ShowOf(int nId) const;
    // Changes of other take the place of this plan's (later changes win).
    void Then(const ButtonPlan& other);

private:
    using Changes = std::array<Change, kLastControl - kFirstControl + 1>;
    static bool InRange(int nId) { return nId >= kFirstControl && nId <= kLastControl; }
    static void Set(Changes& changes, int nFirst, int nLast, bool bOn);
    Changes m_enable{};
    Changes m_show{};
};

// The transport state index of a site: 0 while paused or stepping (pump mode 17), else its
// pump mode less 12; -1 for a pump mode outside 13..18, which latches nothing.
int TransportIndex(const SelectedSiteState& site);

// What setting the latch to nIndex enables and disables (the latching itself is the
// bar's): with Panorama 1113 and 1114 off; otherwise 1100-1102 on for index 0 and off for
// any other, 1113 and 1114 off. Index 5 or an index outside 0..6 changes nothing.
ButtonPlan TransportLatchPlan(int nIndex, BOOL bPanorama);

// The button refresh over the selected site, in its three phases: the enables before the
// latch, the latch index (-1 none), then the channel or group buttons.
struct ButtonRefresh
{
    ButtonPlan controls;
    int nLatchIndex = -1;
    ButtonPlan channels;
    // Group buttons: the first nGroupButtons channel buttons are titled with group names
    // and unlatched; the others get an empty tip.
    bool bGroupButtons = false;
    int nGroupButtons = 0;
};
ButtonRefresh PlanButtonRefresh(const ControlBarState& state);

// The three phases of a refresh as one plan (what a control ends up as).
ButtonPlan FinalPlan(const ButtonRefresh& refresh, BOOL bPanorama);

// A pressed button never does nothing: what the bar's state makes of a control whatever the
// other rules say. Off for a button that would do nothing now: the still button, the
// position steps 1120 and 1121 and the companion-program buttons 1298 and 1342 (no action
// of their own yet), the two transport buttons that
// only latch themselves (1113, 1114), go-to-end while the recording's end is unknown, the
// layouts that are not laid out (3, 6, 12, 15, 18, 24 panes), the 16-pane layout and the
// next page while 16 panes show (nothing to page), the channel arrow of the half already
// shown, and the buttons of a panel, the event list or the two-way program that is not
// there. On for the buttons these facts alone decide (the laid-out layouts, the panels,
// the event list, two-way audio). Keep for every other control.
Change ActingChange(int nId, const ControlBarState& state);
// ActingChange over every control of the form.
ButtonPlan ActingPlan(const ControlBarState& state);
// A refresh as the bar ends it: FinalPlan, then ActingPlan.
ButtonPlan BarPlan(const ButtonRefresh& refresh, const ControlBarState& state);

// The sliders of the view's one-second tick, for a connected selected site: the volume
// slider on when the site receives audio, shows real time and Panorama is off, else off;
// in modes 2 and 4, off again when the pump mode is not 13, and with pump mode 13 the speed
// slider off in real time without Panorama, else on. Nothing for a site not connected.
ButtonPlan TickSliderPlan(const SelectedSiteState& site, BOOL bPanorama);

// The caption button's next preset: 100, 101, 102, 103, 104, 100 (anything else gives 100).
int NextCaptionStyle(int nStyle);

// Full screen: the controls hidden on entering, and shown, hidden, enabled and disabled on
// leaving (1298 disabled when the companion program is missing).
ButtonPlan EnterFullScreenPlan();
ButtonPlan LeaveFullScreenPlan(BOOL bCorrowentPresent);

// Enable and check state of the view's pane commands 32780, 32789-32792, 32794-32796 and
// 32812. nCheck: -1 no check mark handled, else 0 or 1.
struct CommandState
{
    bool bHandled = false;
    bool bEnable = false;
    int nCheck = -1;
};
CommandState PaneCommandState(UINT nId, const SelectedSiteState& site, BOOL bAnyPaneInUse);
} // namespace ControlBarRules
