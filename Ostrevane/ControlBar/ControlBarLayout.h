#pragma once
// ControlBarLayout: where each control of the main view's form sits on the skin, in pixels
// of the 1024 x 768 view. The background bitmap is drawn for these places, so the control
// bar pins the controls here whatever the dialog font makes of the template's dialog units
// (a button takes the size of its faces, which the art table renders in these sizes).

#include "FrameworkBase.h"

namespace ControlBarLayout
{
struct Place
{
    int nId;
    int x;
    int y;
    int nWidth;
    int nHeight;
};

// Every control of the form, once.
const Place* Places(int& nCount);
// The place of control nId; null when the form has no such control.
const Place* Find(int nId);
} // namespace ControlBarLayout
