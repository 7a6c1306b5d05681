#pragma once
// COptionSensor: the Option sheet's alarm page: the alarm sound (built in or a wave file)
// and how long an alarm lasts (as the recorder says, until a click, or a fixed time). The
// splash switch is kept here too but never shown.

#include "CPropertyPage.h"

class COptionDialogs;

class COptionSensor : public CPropertyPage
{
public:
    enum
    {
        MODE_RECORDER = 1001,
        MODE_CLICK = 1002,
        MODE_FIXED_TIME = 1003
    };

    explicit COptionSensor(COptionDialogs* pDialogs);

    int m_bSplashWnd;      // "SplashWnd", check 1440 (hidden)
    int m_bUseWaveFile;    // check 1404, not stored itself
    CString m_strWaveFile; // "WaveFile", edit 1444
    int m_nSoundEvent;     // "SoundEvent", check 1243
    UINT m_nSensorTime;    // "SensorTime", edit 1280, seconds (mode 1003 only)
    int m_nSensorMode;     // "SensorMode"
    int m_bMode1001;       // radio 1277
    int m_bMode1002;       // radio 1278
    int m_bMode1003;       // radio 1279

    // The page has been shown (and loaded) in this sheet.
    BOOL m_bShown;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnUseWaveFile();
    afx_msg void OnBrowseWave();
    afx_msg void OnMode1001();
    afx_msg void OnMode1002();
    afx_msg void OnMode1003();

    DECLARE_MESSAGE_MAP()

private:
    void EnableWaveControls(BOOL bEnable);
    void SetMode(int nMode);

    COptionDialogs* m_pDialogs;
};
