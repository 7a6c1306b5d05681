/*
 * Finds the handler for a message or command by walking a chain of message maps, and calls it.
 * Window messages are looked up by number alone, commands and notifications by kind, code and id
 * range. OnCmdMsg unpacks its code, searches, and then either reports the entry or dispatches it.
 */
#include "CCmdTarget.h"

#include "CCmdUI.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The entry with a null handler ends the scan of a map, and the null base function in s_map
    // ends the chain.
    static const AFX_MSGMAP_ENTRY s_entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP s_map = {nullptr, &s_entries[0]};
    return &s_map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const
{
    if (message == WM_COMMAND || message == WM_NOTIFY)
        return nullptr; // these go through OnCommand / OnNotify
    // The object's own map is searched before its bases' maps, so a derived class's entry hides a
    // base entry for the same message.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            // A registered number still at 0 is not set yet and must not match message 0.
            if (e->pnRegistered ? (*e->pnRegistered != 0 && *e->pnRegistered == message) : e->nMessage == message)
                return e;
        }
    }
    return nullptr;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindCommandEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            // The id range includes both ends: an entry for 100 to 105 matches 100 and 105 but not
            // 106.
            if (e->nMessage == nMessage && e->pnRegistered == nullptr && e->nCode == nCode && nID >= e->nID &&
                nID <= e->nLastID)
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMessage = WM_COMMAND;
    UINT nNotifyCode = static_cast<UINT>(nCode);
    if (nCode != CN_UPDATE_COMMAND_UI && HIWORD(static_cast<UINT>(nCode)) == WM_NOTIFY) {
        // For code -2 the low word is 0xFFFE; going through short restores the sign and gives
        // 0xFFFFFFFE, the form compared with the entry's nCode.
        nMessage = WM_NOTIFY;
        // Notification codes are negative ints kept in the low word.
        nNotifyCode = static_cast<UINT>(static_cast<int>(static_cast<short>(LOWORD(static_cast<UINT>(nCode)))));
    }

    const AFX_MSGMAP_ENTRY* entry = FindCommandEntry(nMessage, nNotifyCode, nID);
    if (!entry)
        return FALSE;
    // A query stops here, so the handler itself does not run.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = entry;
        return TRUE;
    }

    AfxDispatch d{};
    d.message = nMessage;
    d.nID = nID;
    d.nCode = nCode;
    if (nMessage == WM_NOTIFY) {
        auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
        d.pExtra = notify ? notify->pNMHDR : nullptr;
        d.pResult = notify ? notify->pResult : nullptr;
    } else {
        d.pExtra = pExtra;
    }
    if (nCode == CN_UPDATE_COMMAND_UI) {
        // The handler decides the item's state unless it asks for routing to go on.
        auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
        pCmdUI->m_bContinueRouting = FALSE;
        DispatchEntry(entry, d);
        return !pCmdUI->m_bContinueRouting;
    }
    return DispatchEntry(entry, d);
}
