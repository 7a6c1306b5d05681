/*
 * Supplies one shared table of system functions, listed in the struct's member order.
 */
#include "TwoWayShellApi.h"

const TwoWayShellApi& TwoWayShellApi::System()
{
    static const TwoWayShellApi api = {&::Shell_NotifyIconA, &::waveOutGetDevCapsA, &::waveOutGetVolume,
                                       &::waveOutSetVolume, &::waveOutOpen, &::waveOutClose};
    return api;
}
