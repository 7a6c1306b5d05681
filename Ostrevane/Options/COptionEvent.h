#pragma once
// COptionEvent: the Option sheet's event page: which recorder events are taken, the
// connection of a sensor event's site, the recorder watchdog and the event logs kept.
// Button 1285 shows the event list while the sheet stays open.

#include "CPropertyPage.h"

class IOptionSheetHost;

class COptionEvent : public CPropertyPage
{
public:
    explicit COptionEvent(IOptionSheetHost* pHost);

    UINT m_nMonitorTime;         // "MonitorTime", edit 1287, minutes
    UINT m_nSaveLogFileInterval; // "SaveLogFileInterval", edit 1345, days of logs kept
    int m_bRemoteEvent;          // "RemoteEvent", check 1284
    int m_bRebootEvent;          // "RebootEvent", check 1342
    int m_bSensorEvent;          // "SensorEvent", check 1343
    int m_bGeneralEvent;         // "GeneralEvent", check 1341
    int m_bRemoteMonitor;        // "RemoteMonitor", check 1286
    int m_bSensorAutoConnect;    // "SensorAutoConnect", check 1288
    int m_bRemoteFullSwitch;     // "RemoteFullSwitch", check 1293
    int m_bVideoLossEvent;       // "VideoLossEvent", check 1344
    int m_nEventVodTuning;       // "EventVODTunningValue", edit 1346, seconds
    int m_nMaxMonitorErrCnt;     // "MaxMonitorErrCnt", edit 1347, failed checks

    // The page has been shown (and loaded) in this sheet.
    BOOL m_bShown;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnRemoteEvent();
    afx_msg void OnRemoteMonitor();
    afx_msg void OnSensorEvent();
    afx_msg void OnRebootEvent();
    afx_msg void OnGeneralEvent();
    afx_msg void OnVideoLossEvent();
    afx_msg void OnShowEventList();

    DECLARE_MESSAGE_MAP()

private:
    void EnableItems(const int* pIds, int nCount, BOOL bEnable);
    void EnableEventFilters(BOOL bEnable);
    void EnableWatchdog(BOOL bEnable);

    IOptionSheetHost* m_pHost;
};
