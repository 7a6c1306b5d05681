#pragma once
// COptionSheet: the modal Option sheet behind the view's Configure command, with its seven
// pages in tab order: network, playback, alarms, events, users, joystick, captions. A page
// loads its "Options" keys when first shown and writes them on OK; a page never shown
// writes nothing. OK first checks every page that was shown, so one refusal writes
// nothing at all. After OK, GetResult gives the view the eight values it applies itself.

#include "COptionEvent.h"
#include "COptionJoystick.h"
#include "COptionMisc.h"
#include "COptionNetwork.h"
#include "COptionPlay.h"
#include "COptionSensor.h"
#include "COptionUser.h"
#include "CPropertySheet.h"
#include "OptionSheetResult.h"

class COptionDialogs;
class IOptionSheetHost;

class COptionSheet : public CPropertySheet
{
public:
    // pDialogs NULL: the real choosers and dialogs.
    COptionSheet(LPCTSTR pszCaption, IOptionSheetHost* pHost, COptionDialogs* pDialogs = NULL, CWnd* pParentWnd = NULL,
                 UINT iSelectPage = 0);
    ~COptionSheet() override = default;

    // The eight values of the last OK (see OptionSheetResult).
    OptionSheetResult GetResult() const;

    COptionNetwork m_pageNetwork;
    COptionPlay m_pagePlay;
    COptionSensor m_pageSensor;
    COptionEvent m_pageEvent;
    COptionUser m_pageUser;
    COptionJoystick m_pageJoystick;
    COptionMisc m_pageMisc;
};
