/*
 * Fills four drop-down lists with one set of twelve action names and stores each list's selection
 * as a plain index. The index alone carries the meaning, so the order in which the names are added
 * is part of the stored format. OnInitDialog turns index into selection and OnOK turns it back.
 */
#include "COptionJoystick.h"

#include "OptionProfile.h"
#include "ResourceIds.h"

const int COptionJoystick::kComboIds[kButtons] = {IDC_JOYSTICK_BUTTON1, IDC_JOYSTICK_BUTTON2, IDC_JOYSTICK_BUTTON3,
                                                  IDC_JOYSTICK_BUTTON4};
const char* const COptionJoystick::kKeys[kButtons] = {"JOYSTICK_BUTTON1", "JOYSTICK_BUTTON2", "JOYSTICK_BUTTON3",
                                                      "JOYSTICK_BUTTON4"};

COptionJoystick::COptionJoystick()
    : CPropertyPage(IDD_OPTION_JOYSTICK)
{}

BOOL COptionJoystick::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    int nStored[kButtons];
    // Without a stored value button i gets action i: the first hold, the fourth iris.
    for (int i = 0; i < kButtons; ++i)
        nStored[i] = OptionProfile::ReadInt(kKeys[i], i);

    CString strActions[kActions];
    const UINT kActionIds[] = {IDS_JOYSTICK_HOLD, IDS_JOYSTICK_ZOOM, IDS_JOYSTICK_FOCUS, IDS_JOYSTICK_IRIS};
    for (int i = 0; i < 4; ++i)
        strActions[i].LoadString(kActionIds[i]);
    CString strPreset;
    strPreset.LoadString(IDS_JOYSTICK_PRESET);
    // Index 4 becomes preset 1 and index 11 preset 8.
    for (int i = 4; i < kActions; ++i)
        strActions[i].Format(strPreset, i - 3);

    for (int i = 0; i < kButtons; ++i)
    {
        // The lists must not sort their entries, or a selection index would no longer match its
        // action.
        const HWND hCombo = ::GetDlgItem(m_hWnd, kComboIds[i]);
        for (const CString& strAction : strActions)
            ::SendMessageA(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strAction.GetString()));
        // CB_SETCURSEL with an index outside the list clears the selection.
        ::SendMessageA(hCombo, CB_SETCURSEL,
                       static_cast<WPARAM>(nStored[i] >= 0 && nStored[i] < kActions ? nStored[i] : -1), 0);
    }
    return TRUE;
}

void COptionJoystick::OnOK()
{
    for (int i = 0; i < kButtons; ++i)
    {
        const int nSelected = static_cast<int>(::SendDlgItemMessageA(m_hWnd, kComboIds[i], CB_GETCURSEL, 0, 0));
        OptionProfile::WriteInt(kKeys[i], nSelected);
    }
    CPropertyPage::OnOK();
}
