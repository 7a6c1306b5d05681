#pragma once
// The watchdog's plain rules: which addresses a probe pass connects to, the timer period of
// "MonitorTime", and the text of a failure's local time. Portable.

#include "CNamedArrays.h"
#include "CString.h"
#include "FrameworkBase.h"

// The port every recorder answers probes on.
const UINT MONITOR_PROBE_PORT = 8002;

// The addresses of one pass from the stored site list's kind and address columns (row i of
// each): LAN entries (kind 0) only, in list order, each address once; empty addresses and
// the dial-up link's own address (the whole text "192.168.250.2") are left out. A host name
// stays as it is written.
void ChooseProbeAddresses(const CByteArray& arrKind, const CStringArray& arrAddress, CStringArray& arrProbes);

// The timer period of nMinutes in ms: nMinutes x 60000 computed in 64 bits and clamped to
// 0x7FFFFFFF; 0 (no timer) for 0 or fewer minutes.
UINT MonitorPeriodMs(int nMinutes);

// "hh:mm:ss (yyyy/mm/dd)", each field zero-padded.
CString FormatFailureTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond);
