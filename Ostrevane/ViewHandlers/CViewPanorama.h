#pragma once
// CViewPanorama: the Panorama switch (1349) and the zoom mode (1103), which every Panorama
// change switches off.
//
// 1349 flips "Panorama", latches its button to the new value, closes every session when one
// was active or busy, switches the zoom mode off and writes "Options" / "Panorama" (1 or 0).
// While it is on, every opened session goes to pane 0 over all panes.
//
// Main thread only.

#include <windows.h>

class IViewApplication;
class IViewCommandHost;
class IViewSiteControl;
struct OptionSettings;

class CViewPanorama
{
public:
    CViewPanorama(IViewCommandHost& view, IViewSiteControl& sites, IViewApplication& app, OptionSettings& options);

    // 1103: flips the zoom mode and latches its button to the new value.
    void ToggleZoomMode();
    // The zoom mode off (as 1103 does) when it is on.
    void SwitchZoomOff();
    // 1349.
    void Toggle();
    // The Panorama button latched to the flag.
    void LatchButton();

private:
    IViewCommandHost& m_view;
    IViewSiteControl& m_sites;
    IViewApplication& m_app;
    OptionSettings& m_options;
};
