/*
 * Loads one output button's stored list position from the profile when the dialog opens, selects
 * it in the combo box and writes the new position back on OK. Both steps find their profile value
 * through KeyOf(m_nButtonId); for an id without a key the dialog shows "cont." and OK stores
 * nothing.
 */
#include "CTimerSettingDlg.h"

#include "CWinApp.h"
#include "ResourceIds.h"

namespace {
const char kSection[] = "Options";
} // namespace

const char* const CTimerSettingDlg::kChoices[kChoiceCount] = {"1",  "2",  "5",  "10",    "15",
                                                              "20", "25", "30", "cont.", "default"};

CTimerSettingDlg::CTimerSettingDlg(CWnd* pParent)
    : CDialog(IDD_OUTPUT_TIMER, pParent)
    , m_nButtonId(0)
{}

const char* CTimerSettingDlg::KeyOf(int nButtonId)
{
    switch (nButtonId)
    {
        case 1236:
            return "LPower Timer";
        case 1239:
            return "Aux1 Timer";
        case 1240:
            return "Aux2 Timer";
        default:
            return NULL;
    }
}

BOOL CTimerSettingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    int nChoice = kContinuous;
    const char* pszKey = KeyOf(m_nButtonId);
    if (pszKey != NULL)
    {
        nChoice = static_cast<int>(AfxGetApp()->GetProfileInt(kSection, pszKey, kDefault));
        if (nChoice == -1)
            nChoice = kContinuous;
    }
    // The position in the list is the number stored, so a new order of kChoices would change what
    // values already stored mean.
    for (const char* pszChoice : kChoices)
        SendDlgItemMessage(IDC_OUTPUT_TIMER_CHOICE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszChoice));
    // A stored value outside the list leaves nothing selected.
    SendDlgItemMessage(IDC_OUTPUT_TIMER_CHOICE, CB_SETCURSEL,
                       static_cast<WPARAM>(nChoice >= 0 && nChoice < kChoiceCount ? nChoice : -1));
    return TRUE;
}

void CTimerSettingDlg::OnOK()
{
    const char* pszKey = KeyOf(m_nButtonId);
    if (pszKey != NULL)
    {
        // CB_GETCURSEL gives -1 when nothing is selected; OnInitDialog turns that into kContinuous
        // (8) the next time.
        const int nChoice = static_cast<int>(SendDlgItemMessage(IDC_OUTPUT_TIMER_CHOICE, CB_GETCURSEL));
        AfxGetApp()->WriteProfileInt(kSection, pszKey, nChoice);
    }
    CDialog::OnOK();
}
