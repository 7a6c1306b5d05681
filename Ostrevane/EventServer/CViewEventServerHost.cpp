/*
 * Answers the event server's questions from the running application: the log lock and log file
 * come from IViewApplication, the switches from its profile and the site names from the store. It
 * keeps no copy of what it hands out, so each call asks the application or the store again.
 */
#include "CViewEventServerHost.h"

#include "AfxGlobals.h"
#include "CSiteStore.h"
#include "IViewApplication.h"

namespace {
const char kOptions[] = "Options";
}

CViewEventServerHost::CViewEventServerHost(IViewApplication& app, CSiteStore* pStore)
    : m_app(app)
    , m_pStore(pStore)
{}

CCriticalSection& CViewEventServerHost::GetLogLock()
{
    return m_app.GetLogLock();
}

CLogFileHandler& CViewEventServerHost::GetLogFile()
{
    return m_app.GetLogFile();
}

// Reads the profile at each call; a missing entry falls back to the default given here, the same
// value as in EventOptions.
EventOptions CViewEventServerHost::ReadEventOptions()
{
    EventOptions options;
    options.nRemoteEvent = static_cast<int>(m_app.GetProfileInt(kOptions, "RemoteEvent", 1));
    options.nSensorEvent = static_cast<int>(m_app.GetProfileInt(kOptions, "SensorEvent", 1));
    options.nRebootEvent = static_cast<int>(m_app.GetProfileInt(kOptions, "RebootEvent", 1));
    options.nGeneralEvent = static_cast<int>(m_app.GetProfileInt(kOptions, "GeneralEvent", 1));
    options.nVideoLossEvent = static_cast<int>(m_app.GetProfileInt(kOptions, "VideoLossEvent", 1));
    options.nSaveLogFileInterval = static_cast<int>(m_app.GetProfileInt(kOptions, "SaveLogFileInterval", 3));
    return options;
}

CString CViewEventServerHost::GetSiteNamesForChannels(LPCTSTR pszAddress, const BYTE* pFlags)
{
    CString strNames;
    if (m_pStore != nullptr)
        m_pStore->GetSiteNamesForChannels(strNames, pszAddress, pFlags);
    return strNames;
}

void CViewEventServerHost::ShowLogWriteFailure(const CString& strText)
{
    AfxMessageBoxOwned(NULL, strText, m_app.GetTitle(), MB_OK | MB_ICONSTOP);
}
