/*
 * Keeps a dialog page, its members and the stored profile in step. OnInitDialog reads the profile
 * into the members, greys dependent controls and then fills the controls; OnOK goes the other way,
 * from controls to members to profile. In between, the handlers of the checks copy one check into
 * its member, and three of them also switch the controls that depend on it, so nothing is stored
 * before OK. The event list button stands apart: it only posts a message through the host.
 */
#include "COptionEvent.h"

#include "DDX.h"
#include "IOptionSheetHost.h"
#include "OptionProfile.h"
#include "ResourceIds.h"
#include "ViewMessages.h"

namespace {

// The checks that follow "RemoteEvent", and the edits that follow "RemoteMonitor".
const int kEventFilterIds[] = {IDC_EVENT_AUTO_CONNECT, IDC_EVENT_REBOOT, IDC_EVENT_SENSOR, IDC_EVENT_GENERAL,
                               IDC_EVENT_VIDEO_LOSS};
const int kWatchdogIds[] = {IDC_EVENT_MONITOR_TIME, IDC_EVENT_MAX_ERRORS};

} // namespace

BEGIN_MESSAGE_MAP(COptionEvent, CPropertyPage)
    ON_BN_CLICKED(IDC_EVENT_REMOTE, &COptionEvent::OnRemoteEvent)
    ON_BN_CLICKED(IDC_EVENT_REMOTE_MONITOR, &COptionEvent::OnRemoteMonitor)
    ON_BN_CLICKED(IDC_EVENT_SENSOR, &COptionEvent::OnSensorEvent)
    ON_BN_CLICKED(IDC_EVENT_REBOOT, &COptionEvent::OnRebootEvent)
    ON_BN_CLICKED(IDC_EVENT_GENERAL, &COptionEvent::OnGeneralEvent)
    ON_BN_CLICKED(IDC_EVENT_VIDEO_LOSS, &COptionEvent::OnVideoLossEvent)
    ON_BN_CLICKED(IDC_EVENT_SHOW_LIST, &COptionEvent::OnShowEventList)
END_MESSAGE_MAP()

COptionEvent::COptionEvent(IOptionSheetHost* pHost)
    : CPropertyPage(IDD_OPTION_EVENT)
    , m_nMonitorTime(3)
    , m_nSaveLogFileInterval(3)
    , m_bRemoteEvent(1)
    , m_bRebootEvent(1)
    , m_bSensorEvent(1)
    , m_bGeneralEvent(1)
    , m_bRemoteMonitor(0)
    , m_bSensorAutoConnect(1)
    , m_bRemoteFullSwitch(1)
    , m_bVideoLossEvent(1)
    , m_nEventVodTuning(0)
    , m_nMaxMonitorErrCnt(1)
    , m_bShown(FALSE)
    , m_pHost(pHost)
{}

void COptionEvent::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    // Each DDV call has to follow the DDX call of its own control, because a failed check puts the
    // focus back on the control exchanged last. A value out of range is refused only when the
    // controls are read, not when they are filled.
    DDX_Text(pDX, IDC_EVENT_MONITOR_TIME, m_nMonitorTime);
    DDV_MinMaxUInt(pDX, m_nMonitorTime, 1, 100000000);
    DDX_Text(pDX, IDC_EVENT_SAVE_LOG_DAYS, m_nSaveLogFileInterval);
    DDV_MinMaxUInt(pDX, m_nSaveLogFileInterval, 0, 30);
    DDX_Check(pDX, IDC_EVENT_REMOTE, m_bRemoteEvent);
    DDX_Check(pDX, IDC_EVENT_REBOOT, m_bRebootEvent);
    DDX_Check(pDX, IDC_EVENT_SENSOR, m_bSensorEvent);
    DDX_Check(pDX, IDC_EVENT_GENERAL, m_bGeneralEvent);
    DDX_Check(pDX, IDC_EVENT_REMOTE_MONITOR, m_bRemoteMonitor);
    DDX_Check(pDX, IDC_EVENT_AUTO_CONNECT, m_bSensorAutoConnect);
    DDX_Check(pDX, IDC_EVENT_FULL_SWITCH, m_bRemoteFullSwitch);
    DDX_Check(pDX, IDC_EVENT_VIDEO_LOSS, m_bVideoLossEvent);
    DDX_Text(pDX, IDC_EVENT_PLAYBACK_TUNING, m_nEventVodTuning);
    DDV_MinMaxInt(pDX, m_nEventVodTuning, -30, 30);
    DDX_Text(pDX, IDC_EVENT_MAX_ERRORS, m_nMaxMonitorErrCnt);
    DDV_MinMaxInt(pDX, m_nMaxMonitorErrCnt, 1, 6);
}

void COptionEvent::EnableItems(const int* pIds, int nCount, BOOL bEnable)
{
    // Each id must belong to a control of this page, or there is no window to enable.
    for (int i = 0; i < nCount; ++i)
        GetDlgItem(pIds[i])->EnableWindow(bEnable);
}

void COptionEvent::EnableEventFilters(BOOL bEnable)
{
    // The count is taken here, where the array's size is still known; EnableItems sees only a
    // pointer. A new id in the table is picked up by itself.
    EnableItems(kEventFilterIds, static_cast<int>(sizeof(kEventFilterIds) / sizeof(kEventFilterIds[0])), bEnable);
}

void COptionEvent::EnableWatchdog(BOOL bEnable)
{
    EnableItems(kWatchdogIds, static_cast<int>(sizeof(kWatchdogIds) / sizeof(kWatchdogIds[0])), bEnable);
}

BOOL COptionEvent::OnInitDialog()
{
    // The base call comes first and already fills the controls, from the constructor's defaults;
    // the UpdateData at the end replaces these with the stored values.
    CPropertyPage::OnInitDialog();
    // A property page normally gets its window only when it is first shown; until then the members
    // hold the constructor's defaults, not the profile's values.
    m_bShown = TRUE;
    m_bRemoteEvent = OptionProfile::ReadInt("RemoteEvent", 1);
    m_bRebootEvent = OptionProfile::ReadInt("RebootEvent", 1);
    m_bGeneralEvent = OptionProfile::ReadInt("GeneralEvent", 1);
    m_bSensorEvent = OptionProfile::ReadInt("SensorEvent", 1);
    m_bSensorAutoConnect = OptionProfile::ReadInt("SensorAutoConnect", 1);
    m_bRemoteMonitor = OptionProfile::ReadInt("RemoteMonitor", 0);
    // A stored -1 turns into 4294967295 here, which is above the upper limit and is refused when
    // the page is read back.
    m_nMonitorTime = static_cast<UINT>(OptionProfile::ReadInt("MonitorTime", 3));
    m_nSaveLogFileInterval = static_cast<UINT>(OptionProfile::ReadInt("SaveLogFileInterval", 3));
    m_bRemoteFullSwitch = OptionProfile::ReadInt("RemoteFullSwitch", 1);
    m_bVideoLossEvent = OptionProfile::ReadInt("VideoLossEvent", 1);
    m_nEventVodTuning = OptionProfile::ReadInt("EventVODTunningValue", 0);
    m_nMaxMonitorErrCnt = OptionProfile::ReadInt("MaxMonitorErrCnt", 1);
    // Works from the members, since the controls do not show the stored values yet.
    EnableEventFilters(m_bRemoteEvent != 0);
    EnableWatchdog(m_bRemoteMonitor != 0);
    // The event list button is offered only while there is an event list to show: a null
    // message to its thread tells (nothing is posted without one).
    if (CWnd* pShowList = GetDlgItem(IDC_EVENT_SHOW_LIST))
        pShowList->EnableWindow(m_pHost != NULL && m_pHost->PostToEventThread(WM_NULL, 0, 0));
    UpdateData(FALSE);
    return TRUE;
}

void COptionEvent::OnOK()
{
    UpdateData(TRUE);
    OptionProfile::WriteInt("RemoteEvent", m_bRemoteEvent);
    OptionProfile::WriteInt("RebootEvent", m_bRebootEvent);
    OptionProfile::WriteInt("GeneralEvent", m_bGeneralEvent);
    OptionProfile::WriteInt("SensorEvent", m_bSensorEvent);
    OptionProfile::WriteInt("SensorAutoConnect", m_bSensorAutoConnect);
    OptionProfile::WriteInt("RemoteMonitor", m_bRemoteMonitor);
    OptionProfile::WriteInt("MonitorTime", static_cast<int>(m_nMonitorTime));
    OptionProfile::WriteInt("SaveLogFileInterval", static_cast<int>(m_nSaveLogFileInterval));
    OptionProfile::WriteInt("RemoteFullSwitch", m_bRemoteFullSwitch);
    OptionProfile::WriteInt("VideoLossEvent", m_bVideoLossEvent);
    // The key's spelling must stay the same as in OnInitDialog, or the stored value is no longer
    // found and the default 0 comes back.
    OptionProfile::WriteInt("EventVODTunningValue", m_nEventVodTuning);
    OptionProfile::WriteInt("MaxMonitorErrCnt", m_nMaxMonitorErrCnt);
    CPropertyPage::OnOK();
}

void COptionEvent::OnRemoteEvent()
{
    m_bRemoteEvent = IsDlgButtonChecked(IDC_EVENT_REMOTE) != 0;
    EnableEventFilters(m_bRemoteEvent);
}

void COptionEvent::OnRemoteMonitor()
{
    m_bRemoteMonitor = IsDlgButtonChecked(IDC_EVENT_REMOTE_MONITOR) != 0;
    EnableWatchdog(m_bRemoteMonitor);
}

void COptionEvent::OnSensorEvent()
{
    m_bSensorEvent = IsDlgButtonChecked(IDC_EVENT_SENSOR) != 0;
    // Only greyed: the auto-connect check keeps its state, and OnOK still stores it.
    GetDlgItem(IDC_EVENT_AUTO_CONNECT)->EnableWindow(m_bSensorEvent);
}

void COptionEvent::OnRebootEvent()
{
    // No other control depends on this check, so the member is all that changes; the two handlers
    // below work alike.
    m_bRebootEvent = IsDlgButtonChecked(IDC_EVENT_REBOOT) != 0;
}

void COptionEvent::OnGeneralEvent()
{
    m_bGeneralEvent = IsDlgButtonChecked(IDC_EVENT_GENERAL) != 0;
}

void COptionEvent::OnVideoLossEvent()
{
    m_bVideoLossEvent = IsDlgButtonChecked(IDC_EVENT_VIDEO_LOSS) != 0;
}

void COptionEvent::OnShowEventList()
{
    if (m_pHost != NULL)
        m_pHost->PostToEventThread(WM_EVT_SHOW, 1, 0);
}
