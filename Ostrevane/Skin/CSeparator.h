#pragma once
// CSeparator: a static control that paints an etched line: vertical when it is taller than
// wide, otherwise horizontal through its middle, with the control's text (if any) over the
// line at the top of the control, placed by its SS_CENTER / SS_RIGHT style and padded with
// blanks so that the line stops short of it. Bind one to a dialog's static control by
// subclassing.

#include "CStatic.h"

class CSeparator : public CStatic
{
public:
    CSeparator() = default;

protected:
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()
};
