/*
 * Maps an event code to the one option that governs its class, then turns that option and
 * nRemoteEvent into the row, callback and record flags.
 */
#include "EventFilter.h"

#include "EventMessage.h"

namespace EventFilter {
namespace {
int ClassSwitch(DWORD dwCode, const EventOptions& options)
{
    if (dwCode == EventMessage::CODE_VIDEO_LOSS)
        return options.nVideoLossEvent;
    if (EventMessage::IsSensorCode(dwCode))
        return options.nSensorEvent;
    if (dwCode == EventMessage::CODE_REBOOT_HDD_ERROR)
        return options.nRebootEvent;
    return options.nGeneralEvent;
}
} // namespace

// Tests the codes in the same order as ClassSwitch; a new class has to be added to both.
const char* ClassSwitchName(DWORD dwCode)
{
    if (dwCode == EventMessage::CODE_VIDEO_LOSS)
        return "VideoLossEvent";
    if (EventMessage::IsSensorCode(dwCode))
        return "SensorEvent";
    if (dwCode == EventMessage::CODE_REBOOT_HDD_ERROR)
        return "RebootEvent";
    return "GeneralEvent";
}

EventDispatch Apply(DWORD dwCode, const EventOptions& options)
{
    EventDispatch dispatch;
    if (options.nRemoteEvent == 0 || ClassSwitch(dwCode, options) == 0)
        return dispatch;
    dispatch.bRow = true;
    dispatch.bCallback = true;
    // With an interval of 0 the row and callback still go out.
    dispatch.bRecord = options.nSaveLogFileInterval != 0;
    return dispatch;
}
} // namespace EventFilter
