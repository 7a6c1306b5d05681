#pragma once
// CMonitorViewLink: the main view as the watchdog sees it (IMonitorView): its full-screen
// state, its "RemoteFullSwitch" option and its commands.

#include "IMonitorView.h"

class CPellisarView;

class CMonitorViewLink : public IMonitorView
{
public:
    explicit CMonitorViewLink(CPellisarView& view)
        : m_view(view)
    {}

    BOOL IsFullScreen() const override;
    BOOL LeavesFullScreenOnAlarm() const override;
    void SendCommand(UINT nId) override;

private:
    CPellisarView& m_view;
};
