/*
 * Assembles the seven pages into one sheet and collects the settings the caller needs afterwards.
 * The pages are members of the sheet, so their values outlive the windows and GetResult can read
 * them once the sheet has closed. For the event and alarm pages it chooses between page members
 * and profile by each page's m_bShown.
 */
#include "COptionSheet.h"

#include "COptionDialogs.h"
#include "OptionProfile.h"

COptionSheet::COptionSheet(LPCTSTR pszCaption, IOptionSheetHost* pHost, COptionDialogs* pDialogs, CWnd* pParentWnd,
                           UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage)
    , m_pageNetwork(pHost, pDialogs != NULL ? pDialogs : &COptionDialogs::Modal())
    , m_pagePlay(pDialogs != NULL ? pDialogs : &COptionDialogs::Modal())
    , m_pageSensor(pDialogs != NULL ? pDialogs : &COptionDialogs::Modal())
    , m_pageEvent(pHost)
    , m_pageUser(pHost, pDialogs != NULL ? pDialogs : &COptionDialogs::Modal())
{
    // AddPage keeps a pointer to the page, and the order here is the index iSelectPage refers to:
    // 0 opens the network page, 2 the alarm page.
    AddPage(&m_pageNetwork);
    AddPage(&m_pagePlay);
    AddPage(&m_pageSensor);
    AddPage(&m_pageEvent);
    AddPage(&m_pageUser);
    AddPage(&m_pageJoystick);
    AddPage(&m_pageMisc);
    // The flags must be set before the sheet window is created. Without an Apply button, the
    // pages' OnOK is the way to store.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~static_cast<DWORD>(PSH_HASHELP);
}

OptionSheetResult COptionSheet::GetResult() const
{
    OptionSheetResult result;
    if (m_pageEvent.m_bShown)
    {
        result.nSaveLogFileInterval = static_cast<int>(m_pageEvent.m_nSaveLogFileInterval);
        result.bRemoteEvent = m_pageEvent.m_bRemoteEvent;
        result.bRemoteMonitor = m_pageEvent.m_bRemoteMonitor;
        result.nMonitorTime = static_cast<int>(m_pageEvent.m_nMonitorTime);
    }
    else
    {
        // A page never shown holds just its constructor values, so the profile is read instead.
        // The defaults passed in are the result's own initial values.
        result.nSaveLogFileInterval = OptionProfile::ReadInt("SaveLogFileInterval", result.nSaveLogFileInterval);
        result.bRemoteEvent = OptionProfile::ReadInt("RemoteEvent", result.bRemoteEvent);
        result.bRemoteMonitor = OptionProfile::ReadInt("RemoteMonitor", result.bRemoteMonitor);
        result.nMonitorTime = OptionProfile::ReadInt("MonitorTime", result.nMonitorTime);
    }
    if (m_pageSensor.m_bShown)
    {
        result.nSensorMode = m_pageSensor.m_nSensorMode;
        result.nSensorTime = static_cast<int>(m_pageSensor.m_nSensorTime);
        result.strWaveFile = m_pageSensor.m_strWaveFile;
        result.nSoundEvent = m_pageSensor.m_nSoundEvent;
    }
    else
    {
        result.nSensorMode = OptionProfile::ReadInt("SensorMode", result.nSensorMode);
        result.nSensorTime = OptionProfile::ReadInt("SensorTime", result.nSensorTime);
        result.strWaveFile = OptionProfile::ReadText("WaveFile");
        result.nSoundEvent = OptionProfile::ReadInt("SoundEvent", result.nSoundEvent);
    }
    return result;
}
