#pragma once
// CPresetEdit: the pan/tilt panel's preset-name edit (control 1027). An edit with no behaviour
// of its own: the panel limits its text, colours it and takes Enter in it as its default
// button.

#include "CEdit.h"

class CPresetEdit : public CEdit
{
public:
    CPresetEdit() = default;
};
