#pragma once
// CWaveOutVolume: the volume of wave-out device 0 as the two-way audio window's slider sets
// it (p x 0x0FFF0FFF in both channels) and reads it (left channel / 4095).
//
// The device is named by its number, as Windows allows. Where the system refuses a device
// number in place of a handle (Wine answers MMSYSERR_INVALHANDLE and keeps volumes per open
// device), the volume goes to a handle of device 0 that this object opens on first need and
// keeps until it goes, so that the level set stays the level read.

#include "TwoWayShellApi.h"

class CWaveOutVolume
{
public:
    explicit CWaveOutVolume(const TwoWayShellApi& api);
    ~CWaveOutVolume();

    CWaveOutVolume(const CWaveOutVolume&) = delete;
    CWaveOutVolume& operator=(const CWaveOutVolume&) = delete;

    // -1 when device 0 has no volume control (or cannot be read), else 0..16.
    int GetPos();
    // Sets the volume for slider position nPos, with or without a volume control.
    void SetPos(int nPos);

    // The handle used when the device number was refused (NULL: none needed yet).
    HWAVEOUT GetOpenHandle() const { return m_hOut; }

private:
    // The handle to use: device 0 by number, or the kept handle once numbers were refused.
    HWAVEOUT Target() const;
    // Opens the kept handle after a refusal; FALSE when it cannot be opened.
    BOOL OpenFallback();

    const TwoWayShellApi& m_api;
    HWAVEOUT m_hOut = NULL;
};
