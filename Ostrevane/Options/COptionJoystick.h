#pragma once
// COptionJoystick: the Option sheet's joystick page: one drop-down list per joystick
// button with the same twelve actions (hold, zoom, focus, iris, go to preset 1..8). The
// page keeps no members: it reads and writes the lists' selections directly; a stored
// value outside the list selects nothing and is saved as -1.

#include "CPropertyPage.h"

class COptionJoystick : public CPropertyPage
{
public:
    static const int kButtons = 4;
    static const int kActions = 12;
    // Combo ids of buttons 1..4, and their keys.
    static const int kComboIds[kButtons];
    static const char* const kKeys[kButtons];

    COptionJoystick();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
