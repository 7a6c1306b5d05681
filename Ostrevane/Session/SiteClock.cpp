/*
 * Sums in 64 bits, so a 32-bit wrap cannot slip under the limit.
 */
#include "SiteClock.h"

DWORD AdvanceSiteClock(DWORD dwClock, DWORD dwStep)
{
    const unsigned long long nSum = static_cast<unsigned long long>(dwClock) + dwStep;
    return nSum > kSiteClockLimit ? 0 : static_cast<DWORD>(nSum);
}
