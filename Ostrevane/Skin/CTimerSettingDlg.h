#pragma once
// CTimerSettingDlg: how long a recorder output stays switched on, chosen after a right click
// on its button (template IDD_OUTPUT_TIMER of the resource library). The power output
// (button 1236) and the two auxiliary outputs (1239, 1240) each keep their choice as the
// index of the list's entry in a value of the profile section "Options"; OK stores the
// entry selected (-1 when none), Cancel nothing.

#include "CDialog.h"

class CTimerSettingDlg : public CDialog
{
public:
    explicit CTimerSettingDlg(CWnd* pParent = NULL);

    // The output button that opened the dialog; set before DoModal.
    int m_nButtonId;

    // The list's entries, in order.
    static const int kChoiceCount = 10;
    static const char* const kChoices[kChoiceCount];
    // The entries a stored -1 and a value never stored stand for.
    static const int kContinuous = 8;
    static const int kDefault = 9;

    // The "Options" value of output button nButtonId, or NULL for any other control.
    static const char* KeyOf(int nButtonId);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
