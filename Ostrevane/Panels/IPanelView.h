#pragma once
// IPanelView: what the control panels (pan/tilt, auxiliary outputs, overlay) need of the view
// that owns them. The panels do no networking: every action becomes a control command for the
// selected pane's site, which the view drops when that site cannot take it.

#include <windows.h>

class CStringArray;

class IPanelView
{
public:
    virtual ~IPanelView() = default;

    // Hands control command nCommand to the selected pane's site. The argument is an integer
    // or, for the commands that carry a record, the record's address (read during the call).
    virtual int SendSiteCommand(int nCommand, INT_PTR nArgument) = 0;
    // The selected site's channel index (its channel number - 1), 0 when none is selected.
    virtual int SelectedChannelIndex() = 0;
    // The auxiliary-output names and the eight output states of the current channel of the
    // selected site when it is connected and live; FALSE, with both pointers null, otherwise.
    // What is returned stays valid until the next message the view handles.
    virtual BOOL SelectedOutputs(const CStringArray*& pNames, const BYTE*& pStates) = 0;
};
