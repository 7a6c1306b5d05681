/*
 * Loads, edits and stores the alarm sound and the alarm duration. The wave file check has no key
 * of its own: it is derived from whether a path is stored, and OnOK turns it back into a stored or
 * removed path. The mode lives in m_nSensorMode, which the radio handlers set through SetMode; the
 * three radio flags only carry it to the buttons. OnOK also leaves the members in the state that
 * COptionSheet::GetResult later hands on.
 */
#include "COptionSensor.h"

#include "COptionDialogs.h"
#include "DDX.h"
#include "OptionProfile.h"
#include "ResourceIds.h"

#include <commdlg.h>

BEGIN_MESSAGE_MAP(COptionSensor, CPropertyPage)
    ON_BN_CLICKED(IDC_SENSOR_USE_WAVE, &COptionSensor::OnUseWaveFile)
    ON_BN_CLICKED(IDC_SENSOR_BROWSE_WAVE, &COptionSensor::OnBrowseWave)
    ON_BN_CLICKED(IDC_SENSOR_MODE_1001, &COptionSensor::OnMode1001)
    ON_BN_CLICKED(IDC_SENSOR_MODE_1002, &COptionSensor::OnMode1002)
    ON_BN_CLICKED(IDC_SENSOR_MODE_1003, &COptionSensor::OnMode1003)
END_MESSAGE_MAP()

COptionSensor::COptionSensor(COptionDialogs* pDialogs)
    : CPropertyPage(IDD_OPTION_SENSOR)
    , m_bSplashWnd(1)
    , m_bUseWaveFile(0)
    , m_nSoundEvent(0)
    , m_nSensorTime(10)
    , m_nSensorMode(MODE_RECORDER)
    , m_bMode1001(0)
    , m_bMode1002(0)
    , m_bMode1003(0)
    , m_bShown(FALSE)
    , m_pDialogs(pDialogs)
{}

void COptionSensor::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_SENSOR_SPLASH, m_bSplashWnd);
    DDX_Check(pDX, IDC_SENSOR_USE_WAVE, m_bUseWaveFile);
    DDX_Text(pDX, IDC_SENSOR_WAVE_FILE, m_strWaveFile);
    DDX_Check(pDX, IDC_SENSOR_SOUND_EVENT, m_nSoundEvent);
    DDX_Text(pDX, IDC_SENSOR_TIME, m_nSensorTime);
    // The range is checked on saving in every mode, even while the edit is disabled, so the member
    // needs a valid number there too.
    DDV_MinMaxUInt(pDX, m_nSensorTime, 1, 100000000);
    DDX_Check(pDX, IDC_SENSOR_MODE_1001, m_bMode1001);
    DDX_Check(pDX, IDC_SENSOR_MODE_1002, m_bMode1002);
    DDX_Check(pDX, IDC_SENSOR_MODE_1003, m_bMode1003);
}

void COptionSensor::EnableWaveControls(BOOL bEnable)
{
    GetDlgItem(IDC_SENSOR_WAVE_FILE)->EnableWindow(bEnable);
    GetDlgItem(IDC_SENSOR_BROWSE_WAVE)->EnableWindow(bEnable);
}

BOOL COptionSensor::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // From here on GetResult takes the alarm values from this page instead of the profile.
    m_bShown = TRUE;
    m_bSplashWnd = OptionProfile::ReadInt("SplashWnd", 1);
    m_strWaveFile = OptionProfile::ReadText("WaveFile");
    m_nSoundEvent = OptionProfile::ReadInt("SoundEvent", 0);
    m_bUseWaveFile = !m_strWaveFile.IsEmpty();
    EnableWaveControls(m_bUseWaveFile);
    GetDlgItem(IDC_SENSOR_SPLASH)->ShowWindow(SW_HIDE);
    m_bMode1001 = m_bMode1002 = m_bMode1003 = 0;
    m_nSensorMode = OptionProfile::ReadInt("SensorMode", MODE_RECORDER);
    // At most one flag is set. A stored mode outside the three, such as 1004, checks no radio and
    // is written back unchanged unless the user picks one.
    m_bMode1001 = m_nSensorMode == MODE_RECORDER;
    m_bMode1002 = m_nSensorMode == MODE_CLICK;
    m_bMode1003 = m_nSensorMode == MODE_FIXED_TIME;
    GetDlgItem(IDC_SENSOR_TIME)->EnableWindow(m_bMode1003);
    // In the other modes the constructor's 10 stays in the edit, which satisfies the range check.
    if (m_bMode1003)
        m_nSensorTime = static_cast<UINT>(OptionProfile::ReadInt("SensorTime", 10));
    UpdateData(FALSE);
    return TRUE;
}

void COptionSensor::OnOK()
{
    UpdateData(TRUE);
    OptionProfile::WriteInt("SplashWnd", OptionProfile::AsFlag(m_bSplashWnd));
    OptionProfile::WriteInt("SoundEvent", m_nSoundEvent);
    if (m_bUseWaveFile && !m_strWaveFile.IsEmpty())
    {
        // Only the last three characters count, in either case: "ALARM.WAV" passes, while
        // "alarm.mp3" is emptied and stored as an empty text. Lowering works on a copy, so the
        // stored path keeps its case.
        if (m_strWaveFile.Right(3).MakeLower() != "wav")
            m_strWaveFile.Empty();
        OptionProfile::WriteText("WaveFile", m_strWaveFile);
    }
    else
    {
        // The member is emptied along with the key, so GetResult does not report a path the user
        // has switched off.
        m_strWaveFile.Empty();
        OptionProfile::RemoveValue("WaveFile");
    }
    OptionProfile::WriteInt("SensorMode", m_nSensorMode);
    // In the other modes a time stored earlier is left alone.
    if (m_nSensorMode == MODE_FIXED_TIME)
        OptionProfile::WriteInt("SensorTime", static_cast<int>(m_nSensorTime));
    CPropertyPage::OnOK();
}

void COptionSensor::OnUseWaveFile()
{
    m_bUseWaveFile = IsDlgButtonChecked(IDC_SENSOR_USE_WAVE) != 0;
    // Unchecking only disables the path controls; the text stays, so checking again before OK
    // restores it.
    EnableWaveControls(m_bUseWaveFile);
}

void COptionSensor::OnBrowseWave()
{
    CString strLabel;
    strLabel.LoadString(IDS_FILE_TYPE_LABEL);
    const CString strFilter = "WAV " + strLabel + "(*.wav)|*.wav||";
    CString strPath;
    if (!m_pDialogs->ChooseFile(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter, this, strPath))
        return;
    m_strWaveFile = strPath;
    SetDlgItemText(IDC_SENSOR_WAVE_FILE, m_strWaveFile);
}

void COptionSensor::SetMode(int nMode)
{
    m_nSensorMode = nMode;
    // Called from a radio click, so the edit follows the mode at once, without an UpdateData.
    GetDlgItem(IDC_SENSOR_TIME)->EnableWindow(nMode == MODE_FIXED_TIME);
}

void COptionSensor::OnMode1001()
{
    SetMode(MODE_RECORDER);
}

void COptionSensor::OnMode1002()
{
    SetMode(MODE_CLICK);
}

void COptionSensor::OnMode1003()
{
    SetMode(MODE_FIXED_TIME);
}
