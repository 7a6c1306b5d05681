/*
 * Moves seven playback settings between the profile and the dialog controls, with the members as
 * the halfway store. OnInitDialog reads the profile into the members, builds the font list and
 * then pushes everything to the controls; OnOK runs the same path backwards. The two click
 * handlers change the controls and members at once, but the profile is written only in OnOK.
 */
#include "COptionPlay.h"

#include "COptionDialogs.h"
#include "DDX.h"
#include "OptionProfile.h"
#include "ResourceIds.h"

#include <cstdlib>

// Must stay in ascending order: FillFontSizes finds the place of an unlisted size by the first
// larger entry.
const int COptionPlay::kFontSizes[8] = {8, 9, 10, 11, 12, 14, 16, 18};

BEGIN_MESSAGE_MAP(COptionPlay, CPropertyPage)
    ON_BN_CLICKED(IDC_PLAY_BROWSE_FOLDER, &COptionPlay::OnBrowseFolder)
    ON_BN_CLICKED(IDC_PLAY_DISABLE_AUDIO, &COptionPlay::OnDisableAudio)
END_MESSAGE_MAP()

COptionPlay::COptionPlay(COptionDialogs* pDialogs)
    : CPropertyPage(IDD_OPTION_PLAY)
    , m_bDirectDraw(1)
    , m_bAllAudio(0)
    , m_bDisableAudio(0)
    , m_bShowLastFrame(0)
    , m_bPrintHQ(0)
    , m_pDialogs(pDialogs)
{}

void COptionPlay::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_PLAY_DIRECTDRAW, m_bDirectDraw);
    DDX_Check(pDX, IDC_PLAY_ALL_AUDIO, m_bAllAudio);
    DDX_Check(pDX, IDC_PLAY_DISABLE_AUDIO, m_bDisableAudio);
    DDX_CBStringExact(pDX, IDC_PLAY_FONT_SIZE, m_strFontSize);
    DDX_Check(pDX, IDC_PLAY_SHOW_LAST_FRAME, m_bShowLastFrame);
    DDX_Text(pDX, IDC_PLAY_FOLDER, m_strVodFolder);
    DDX_Check(pDX, IDC_PLAY_PRINT_HQ, m_bPrintHQ);
}

// Needs m_strFontSize loaded first. A stored 13 goes in just before 14, a stored 20 matches
// nothing and is added after 18, and a stored 11 is found in the table and not added twice.
void COptionPlay::FillFontSizes()
{
    const HWND hCombo = ::GetDlgItem(m_hWnd, IDC_PLAY_FONT_SIZE);
    const auto add = [hCombo](const CString& strSize) {
        ::SendMessageA(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strSize.GetString()));
    };
    ::SendMessageA(hCombo, CB_RESETCONTENT, 0, 0);
    const int nStored = std::atoi(m_strFontSize);
    bool bStoredListed = false;
    for (int nSize : kFontSizes)
    {
        CString strSize;
        strSize.Format("%d", nSize);
        if (!bStoredListed && nStored < nSize)
        {
            add(m_strFontSize);
            bStoredListed = true;
        }
        // Marks an exact match as listed, so the next larger size does not insert it again.
        bStoredListed = bStoredListed || strSize == m_strFontSize;
        add(strSize);
    }
    if (!bStoredListed)
        add(m_strFontSize);
}

BOOL COptionPlay::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_bDirectDraw = OptionProfile::ReadInt("DirectDraw", 1);
    m_bShowLastFrame = OptionProfile::ReadInt("ShowLastFrame", 0);
    m_strFontSize.Format("%d", OptionProfile::ReadInt("FontSize", 11));
    m_strVodFolder = OptionProfile::ReadText("VODFolder");
    m_bPrintHQ = OptionProfile::ReadInt("PrintHQ", 0);
    m_bAllAudio = OptionProfile::ReadInt("AllAudio", 0);
    m_bDisableAudio = OptionProfile::ReadInt("DisableAudio", 0);
    // The list must be filled before UpdateData(FALSE), which selects the font size by its exact
    // text.
    FillFontSizes();
    if (m_bDisableAudio)
        GetDlgItem(IDC_PLAY_ALL_AUDIO)->EnableWindow(FALSE);
    UpdateData(FALSE);
    return TRUE;
}

void COptionPlay::OnOK()
{
    UpdateData(TRUE);
    OptionProfile::WriteInt("DirectDraw", OptionProfile::AsFlag(m_bDirectDraw));
    OptionProfile::WriteInt("AllAudio", OptionProfile::AsFlag(m_bAllAudio));
    OptionProfile::WriteInt("DisableAudio", OptionProfile::AsFlag(m_bDisableAudio));
    OptionProfile::WriteInt("ShowLastFrame", OptionProfile::AsFlag(m_bShowLastFrame));
    OptionProfile::WriteInt("FontSize", std::atoi(m_strFontSize));
    OptionProfile::WriteText("VODFolder", m_strVodFolder);
    OptionProfile::WriteInt("PrintHQ", OptionProfile::AsFlag(m_bPrintHQ));
    CPropertyPage::OnOK();
}

void COptionPlay::OnBrowseFolder()
{
    CString strFolder;
    // Takes over what the user has typed, so the chooser is handed the current text and not the
    // folder loaded earlier. Cancelling leaves the edit as it was.
    GetDlgItemText(IDC_PLAY_FOLDER, m_strVodFolder);
    if (!m_pDialogs->ChooseFolder(m_strVodFolder, this, strFolder))
        return;
    m_strVodFolder = strFolder;
    SetDlgItemText(IDC_PLAY_FOLDER, m_strVodFolder);
}

void COptionPlay::OnDisableAudio()
{
    m_bDisableAudio = IsDlgButtonChecked(IDC_PLAY_DISABLE_AUDIO) != 0;
    if (m_bDisableAudio)
    {
        // Disabling audio also clears "all audio", so OnOK cannot store both as set after this
        // click. Enabling audio again does not bring the old check back.
        m_bAllAudio = 0;
        CheckDlgButton(IDC_PLAY_ALL_AUDIO, BST_UNCHECKED);
    }
    GetDlgItem(IDC_PLAY_ALL_AUDIO)->EnableWindow(!m_bDisableAudio);
}
