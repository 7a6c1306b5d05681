/*
 * Reads and sets the volume of wave-out device 0, first by device number and, once that is refused
 * with MMSYSERR_INVALHANDLE, through a handle opened for the purpose. GetPos and SetPos share that
 * handle in m_hOut, so whichever meets the refusal first switches both. The destructor closes it.
 */
#include "CWaveOutVolume.h"

#include "TwoWayWindowRules.h"

CWaveOutVolume::CWaveOutVolume(const TwoWayShellApi& api)
    : m_api(api)
{
}

CWaveOutVolume::~CWaveOutVolume()
{
    if (m_hOut != NULL)
        m_api.pfnWaveOutClose(m_hOut);
}

HWAVEOUT CWaveOutVolume::Target() const
{
    return m_hOut != NULL ? m_hOut : reinterpret_cast<HWAVEOUT>(0);
}

BOOL CWaveOutVolume::OpenFallback()
{
    if (m_hOut != NULL)
        return TRUE;
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 8000;
    format.wBitsPerSample = 16;
    // 2 channels x 16 bits / 8 = 4 bytes a frame, and 8000 frames x 4 = 32000 bytes a second.
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 32000;
    HWAVEOUT hOut = NULL;
    if (m_api.pfnWaveOutOpen(&hOut, 0, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
        return FALSE;
    m_hOut = hOut;
    return TRUE;
}

int CWaveOutVolume::GetPos()
{
    WAVEOUTCAPSA caps = {};
    const bool bHasVolume =
        m_api.pfnWaveOutGetDevCaps(0, &caps, sizeof(caps)) == MMSYSERR_NOERROR && (caps.dwSupport & WAVECAPS_VOLUME) != 0;
    if (!bHasVolume)
        return -1;
    DWORD dwVolume = 0;
    MMRESULT result = m_api.pfnWaveOutGetVolume(Target(), &dwVolume);
    // Only a refused device number is retried; if the kept handle itself is refused, the result is
    // -1.
    if (result == MMSYSERR_INVALHANDLE && m_hOut == NULL && OpenFallback())
        result = m_api.pfnWaveOutGetVolume(m_hOut, &dwVolume);
    if (result != MMSYSERR_NOERROR)
        return -1;
    return SliderPosFromVolume(dwVolume, true);
}

void CWaveOutVolume::SetPos(int nPos)
{
    const DWORD dwVolume = VolumeFromSliderPos(nPos);
    const MMRESULT result = m_api.pfnWaveOutSetVolume(Target(), dwVolume);
    if (result == MMSYSERR_INVALHANDLE && m_hOut == NULL && OpenFallback())
        m_api.pfnWaveOutSetVolume(m_hOut, dwVolume);
}
