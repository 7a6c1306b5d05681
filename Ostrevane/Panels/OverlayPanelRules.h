#pragma once
// OverlayPanelRules: what the overlay panel decides without a window. The toggle's command
// argument, the number field's range, which buttons a site's mode and channel table enable,
// and which number the field keeps when the view hands it one.

namespace OverlayPanelRules {

// The number field takes 1..60; the panel starts with 5.
constexpr unsigned kMinNumber = 1;
constexpr unsigned kMaxNumber = 60;
constexpr unsigned kFirstNumber = 5;

constexpr int kChannelCount = 16;
constexpr int kFunctionCount = 6;
// The argument of command 37 that names every channel.
constexpr int kAllChannels = 255;

constexpr bool IsValidNumber(unsigned nNumber)
{
    return nNumber >= kMinNumber && nNumber <= kMaxNumber;
}

// Command 38's argument: the new on/off state (1 when the stored state is off, else 0) in
// the low word, the number (its low 16 bits) in the high word.
constexpr unsigned ToggleArgument(unsigned nToggleState, unsigned nNumber)
{
    return (nToggleState == 0 ? 1u : 0u) | ((nNumber & 0xFFFFu) << 16);
}

// The stored toggle state after command 38 went out.
constexpr unsigned NextToggleState(unsigned nToggleState)
{
    return nToggleState == 0 ? 1u : 0u;
}

// How many function buttons (from function 1 on) a site in nMode enables: none in mode 0,
// one in mode 1, two in modes 2 and 3, all six in any other mode.
int EnabledFunctionCount(int nMode);

// Channel nIndex is present only where the table says exactly 1 (a null table: none).
bool IsChannelPresent(const int* pPresent, int nIndex);

// The number the field shows after the view hands it nGiven: nGiven when the field's own
// check takes it, else the number it had.
unsigned NumberAfterSetState(unsigned nCurrent, unsigned nGiven);

} // namespace OverlayPanelRules
