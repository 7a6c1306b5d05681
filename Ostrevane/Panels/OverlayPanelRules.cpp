/*
 * Stateless decisions on button counts, channel presence and the field's next number, made from
 * the arguments alone.
 */
#include "OverlayPanelRules.h"

namespace OverlayPanelRules {

int EnabledFunctionCount(int nMode)
{
    switch (nMode)
    {
        case 0:
            return 0;
        case 1:
            return 1;
        case 2:
        case 3:
            return 2;
        default:
            return kFunctionCount;
    }
}

bool IsChannelPresent(const int* pPresent, int nIndex)
{
    // The null and range tests come before the table read; an entry of 2 counts as absent.
    return pPresent != nullptr && nIndex >= 0 && nIndex < kChannelCount && pPresent[nIndex] == 1;
}

unsigned NumberAfterSetState(unsigned nCurrent, unsigned nGiven)
{
    return IsValidNumber(nGiven) ? nGiven : nCurrent;
}

} // namespace OverlayPanelRules
