#pragma once
// CCmdTarget: the base of every class that receives messages and commands through a
// message map (windows, threads, documents, the application).

#include "AfxMsgMap.h"
#include "CObject.h"

class CCmdUI;

// Filled by OnCmdMsg when asked only whether a handler exists.
struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget;
    const AFX_MSGMAP_ENTRY* pEntry;
};

// What ON_NOTIFY handlers get through OnCmdMsg's pExtra.
struct AFX_NOTIFY
{
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget() = default;

    // Routes a command (nCode CN_COMMAND), a command-UI update (CN_UPDATE_COMMAND_UI, pExtra
    // the CCmdUI), a control notification (nCode its code) or a WM_NOTIFY notification
    // (nCode MAKELONG(code, WM_NOTIFY), pExtra an AFX_NOTIFY) to this object's message map.
    // With pHandlerInfo only reports whether a handler exists. TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The entry of this object's map (or its bases') for a window or thread message; NULL
    // when none. Registered messages match by their current number.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;

    // Calls a map entry's handler with d; returns what the handler returned.
    BOOL DispatchEntry(const AFX_MSGMAP_ENTRY* pEntry, AfxDispatch& d) { return pEntry->pfn(this, d); }

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first entry for (nMessage, nCode, nID) in this object's map chain.
    const AFX_MSGMAP_ENTRY* FindCommandEntry(UINT nMessage, UINT nCode, UINT nID) const;
};
