#pragma once
// CViewShutDown: the view's WM_DESTROY, in order: everything stopped (timers, event server,
// watchdog, sites, worker threads), the class library's destroy handling, the video-switch
// library's "ClosePort" and release, "Options" / "ScreenMode" (the windowed layout) and
// "Options" / "RealTime" (1 or 0) written, and the exit program (when the command line gave
// one) started in its own folder. A failed exit-program start is not reported.
//
// Main thread only.

#include "CString.h"

#include <windows.h>

class IProgramStarter;
class IViewApplication;
class IViewCommandHost;
struct OptionSettings;

// The view's own parts of the shut-down.
class IViewShutDownHost
{
public:
    virtual ~IViewShutDownHost() = default;
    virtual void StopAll() = 0;
    // The class library's WM_DESTROY handling of the view.
    virtual void DefaultDestroy() = 0;
    // "ClosePort" of the video-switch library and its release, when it is loaded.
    virtual void CloseVideoSwitch() = 0;
};

class CViewShutDown
{
public:
    CViewShutDown(IViewShutDownHost& host, IViewCommandHost& view, IViewApplication& app,
                  const OptionSettings& options, IProgramStarter& starter);

    // strExitProgram: the exit program's path, empty for none.
    void OnDestroy(const CString& strExitProgram);

private:
    IViewShutDownHost& m_host;
    IViewCommandHost& m_view;
    IViewApplication& m_app;
    const OptionSettings& m_options;
    IProgramStarter& m_starter;
};
