/*
 * Turns a click on an output button into a four-byte record by looking the control up in one
 * table, which also supplies the timer keys. A caller gets the key from TimerKey, reads the stored
 * value and passes it to ForClick.
 */
#include "AuxCommandRecord.h"

namespace {
struct OutputButton
{
    int nControlId;
    std::uint8_t bySubCode;
    std::uint8_t byOutput;
    // When false, the value byte stays 0 whatever the latch or timer.
    bool bSendsState;
    const char* pszTimerKey;
};

const OutputButton kButtons[] = {
    {1235, 35, 0, true, nullptr},  {1236, 36, 0, true, "LPower Timer"}, {1237, 31, 0, false, nullptr},
    {1238, 32, 0, false, nullptr}, {1239, 37, 0, true, "Aux1 Timer"},   {1240, 37, 1, true, "Aux2 Timer"},
};

const OutputButton* Find(int nControlId)
{
    for (const OutputButton& button : kButtons)
        if (button.nControlId == nControlId)
            return &button;
    return nullptr;
}
} // namespace

int AuxCommandRecord::TimerIndex(int nStored)
{
    // Must come before the range test, which would turn -1 into "no timer".
    if (nStored == -1)
        return kStoredMinusOne;
    if (nStored < 0 || nStored > kNoTimer)
        return kNoTimer;
    return nStored;
}

AuxCommandRecord AuxCommandRecord::ForClick(int nControlId, bool bLatched, int nStoredTimer)
{
    AuxCommandRecord record;
    const OutputButton* pButton = Find(nControlId);
    if (pButton == nullptr)
        return record;
    record.bytes[1] = pButton->bySubCode;
    record.bytes[2] = pButton->byOutput;
    if (!pButton->bSendsState || bLatched)
        return record;
    record.bytes[3] = 1;
    if (pButton->pszTimerKey != nullptr)
    {
        const int nTimer = TimerIndex(nStoredTimer);
        // Button 1239, not latched, with timer 3 gives 0x80 | 24, so the record is 0, 37, 0, 0x98.
        // Timer 0 gives 0x80, still distinct from a plain 1.
        if (nTimer != kNoTimer)
            record.bytes[3] = static_cast<std::uint8_t>(0x80 | (nTimer << 3));
    }
    return record;
}

const char* AuxCommandRecord::TimerKey(int nControlId)
{
    const OutputButton* pButton = Find(nControlId);
    return pButton != nullptr ? pButton->pszTimerKey : nullptr;
}
