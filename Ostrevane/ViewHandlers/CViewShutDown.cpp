/*
 * Runs the view's shut-down as one fixed sequence, stopping work first and starting the exit
 * program last, after both settings are written.
 */
#include "CViewShutDown.h"

#include "CProgramStarter.h"
#include "IViewApplication.h"
#include "IViewCommandHost.h"
#include "OptionSettings.h"

CViewShutDown::CViewShutDown(IViewShutDownHost& host, IViewCommandHost& view, IViewApplication& app,
                             const OptionSettings& options, IProgramStarter& starter)
    : m_host(host), m_view(view), m_app(app), m_options(options), m_starter(starter)
{
}

void CViewShutDown::OnDestroy(const CString& strExitProgram)
{
    m_host.StopAll();
    m_host.DefaultDestroy();
    m_host.CloseVideoSwitch();
    // The layout is asked of the view after DefaultDestroy, so GetScreenMode must still answer at
    // that point.
    m_app.WriteProfileInt(OptionSettings::kSection, "ScreenMode", m_view.GetScreenMode());
    m_app.WriteProfileInt(OptionSettings::kSection, "RealTime", m_options.bRealTime ? 1 : 0);
    if (!strExitProgram.IsEmpty())
        m_starter.Start(strExitProgram, CString(), CProgramStarter::FolderOf(strExitProgram));
}
