/*
 * Supplies one shared table of winmm functions, whose entries must follow the struct's member
 * order.
 */
#include "WaveInApi.h"

const WaveInApi& WaveInApi::System()
{
    static const WaveInApi api = {
        &::waveInOpen,    &::waveInClose,   &::waveInGetDevCapsA, &::waveInPrepareHeader, &::waveInUnprepareHeader,
        &::waveInAddBuffer, &::waveInStart, &::waveInStop,        &::waveInReset,
    };
    return api;
}
