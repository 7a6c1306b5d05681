#pragma once
// Message maps: tables that route window messages, commands and notifications to member
// functions of a CCmdTarget-derived class.
//
// A class declares DECLARE_MESSAGE_MAP() and defines its table in its source file:
//
//     BEGIN_MESSAGE_MAP(CMyView, CView)
//         ON_WM_PAINT()
//         ON_COMMAND(ID_FILE_OPEN, &CMyView::OnFileOpen)
//     END_MESSAGE_MAP()
//
// Each entry carries a small "thunk" made by its macro: it unpacks the message's
// parameters, calls the member with the documented handler signature and stores the
// result. Lookup walks the class's table, then its base class's, up to CCmdTarget.

#include "FrameworkBase.h"

#include <commctrl.h>

class CCmdTarget;

// Codes of OnCmdMsg's nCode for the two kinds of command that have no control
// notification code.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (-1)
// Notifications reflected back to the control that sent them are sent as these.
#define WM_REFLECT_BASE 0xBC00

// What a thunk gets: the message as it arrived, and for commands and notifications the
// id, notification code and extra data (CCmdUI* for updates, NMHDR* for notifications).
struct AfxDispatch
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT nID;
    int nCode;
    void* pExtra;
    LRESULT* pResult;   // where a window-message handler's result goes; may be NULL
};

// Calls the handler of one entry. Returns FALSE when the handler declined the command
// (ON_COMMAND_EX, ON_NOTIFY_EX); TRUE otherwise.
typedef BOOL (*AfxMsgThunk)(CCmdTarget* pTarget, AfxDispatch& d);

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;          // window message; WM_COMMAND / WM_NOTIFY for commands and notifications
    UINT nCode;             // control notification code, or CN_ code
    UINT nID;               // first control id (0 for window messages)
    UINT nLastID;           // last control id of a range
    const UINT* pnRegistered; // for registered messages: where the message number is kept
    AfxMsgThunk pfn;        // NULL ends the table
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override; \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() \
    { \
        [[maybe_unused]] typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        static const AFX_MSGMAP_ENTRY s_entries[] = {

#define END_MESSAGE_MAP() \
            { 0, 0, 0, 0, nullptr, nullptr } \
        }; \
        static const AFX_MSGMAP s_map = { &TheBaseClass::GetThisMessageMap, &s_entries[0] }; \
        return &s_map; \
    }

// ---- entry builders -----------------------------------------------------------------
// A window message whose handler is written inline as "call" (the members of d are in
// scope through the lambda's parameter; p is the target cast to ThisClass*).
#define AFX_MSG_ENTRY(msg, call) \
    { msg, 0, 0, 0, nullptr, \
      [](CCmdTarget* pTarget_, AfxDispatch& d) -> BOOL { \
          ThisClass* p = static_cast<ThisClass*>(pTarget_); (void)p; (void)d; \
          call; \
          return TRUE; } },

// The handler's LRESULT goes to d.pResult.
#define AFX_RESULT(expr) do { LRESULT r_ = (LRESULT)(expr); if (d.pResult) *d.pResult = r_; } while (0)

// ---- general messages ------------------------------------------------------------------
// afx_msg LRESULT OnMyMessage(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn) \
    { message, 0, 0, 0, nullptr, \
      [](CCmdTarget* pTarget_, AfxDispatch& d) -> BOOL { \
          LRESULT (ThisClass::*pfn_)(WPARAM, LPARAM) = memberFxn; \
          AFX_RESULT((static_cast<ThisClass*>(pTarget_)->*pfn_)(d.wParam, d.lParam)); \
          return TRUE; } },

// nMessageVariable is a UINT holding a number from RegisterWindowMessage.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    { 0xC000, 0, 0, 0, &nMessageVariable, \
      [](CCmdTarget* pTarget_, AfxDispatch& d) -> BOOL { \
          LRESULT (ThisClass::*pfn_)(WPARAM, LPARAM) = memberFxn; \
          AFX_RESULT((static_cast<ThisClass*>(pTarget_)->*pfn_)(d.wParam, d.lParam)); \
          return TRUE; } },

// afx_msg void OnThreadMessage(WPARAM, LPARAM), in a thread's message map.
#define ON_THREAD_MESSAGE(message, memberFxn) \
    { message, 0, 0, 0, nullptr, \
      [](CCmdTarget* pTarget_, AfxDispatch& d) -> BOOL { \
          void (ThisClass::*pfn_)(WPARAM, LPARAM) = memberFxn; \
          (static_cast<ThisClass*>(pTarget_)->*pfn_)(d.wParam, d.lParam); \
          return TRUE; } },

#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn) \
    { 0xC000, 0, 0, 0, &nMessageVariable, \
      [](CCmdTarget* pTarget_, AfxDispatch& d) -> BOOL { \
          void (ThisClass::*pfn_)(WPARAM, LPARAM) = memberFxn; \
          (static_cast<ThisClass*>(pTarget_)->*pfn_)(d.wParam, d.lParam); \
          return TRUE; } },

// ---- commands ------------------------------------------------------------------------
// afx_msg void OnCommand()
#define ON_COMMAND(id, memberFxn) ON_CONTROL(0, id, memberFxn)

// afx_msg BOOL OnCommandEx(UINT nID): FALSE lets the command go on to the next target.
#define ON_COMMAND_EX(id, memberFxn) \
    { WM_COMMAND, 0, (UINT)(id), (UINT)(id), nullptr, \
      [](CCmdTarget* pTarget_, AfxDispatch& d) -> BOOL { \
          BOOL (ThisClass::*pfn_)(UINT) = memberFxn; \
          return (static_cast<ThisClass*>(pTarget_)->*pfn_)(d.nID); } },

// afx_msg void OnCommandRange(UINT nID)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) ON_CONTROL_RANGE(0, id, idLast, memberFxn)

// afx_msg void OnUpdate(CCmdUI* pCmdUI)
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    { WM_COMMAND, (UINT)CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), nullptr, \
      [](CCmdTarget* pTarget_, AfxDispatch& d) -> BOOL { \
          void (ThisClass::*pfn_)(CCmdUI*) = memberFxn; \
          (static_cast<ThisClass*>(pTarget_)->*pfn_)(static_cast<CCmdUI*>(d.pExtra)); \
          return TRUE; } },

#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    { WM_COMMAND, (UINT)CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast), nullptr, \
      [](CCmdTarget* pTarget_, AfxDispatch& d) -> BOOL { \
          void (ThisClass::*pfn_)(CCmdUI*) = memberFxn; \
          (static_cast<ThisClass*>(pTarget_)->*pfn_)(static_cast<CCmdUI*>(d.pExtra)); \
          return TRUE; } },

// afx_msg void OnControl(): a control notification code from one control.
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    { WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr, \
      [](CCmdTarget* pTarget_, AfxDispatch&) -> BOOL { \
          void (ThisClass::*pfn_)() = memberFxn; \
          (static_cast<ThisClass*>(pTarget_)->*pfn_)(); \
          return TRUE; } },

// afx_msg void OnControlRange(UINT nID)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
    { WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), nullptr, \
      [](CCmdTarget* pTarget_, AfxDispatch& d) -> BOOL { \
          void (ThisClass::*pfn_)(UINT) = memberFxn; \
          (static_cast<ThisClass*>(pTarget_)->*pfn_)(d.nID); \
          return TRUE; } },

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)

// afx_msg void OnNotify(NMHDR* pNotifyStruct, LRESULT* pResult)
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    { WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr, \
      [](CCmdTarget* pTarget_, AfxDispatch& d) -> BOOL { \
          void (ThisClass::*pfn_)(NMHDR*, LRESULT*) = memberFxn; \
          (static_cast<ThisClass*>(pTarget_)->*pfn_)(static_cast<NMHDR*>(d.pExtra), d.pResult); \
          return TRUE; } },

// afx_msg void OnNotifyRange(UINT nID, NMHDR* pNotifyStruct, LRESULT* pResult)
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
    { WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), nullptr, \
      [](CCmdTarget* pTarget_, AfxDispatch& d) -> BOOL { \
          void (ThisClass::*pfn_)(UINT, NMHDR*, LRESULT*) = memberFxn; \
          (static_cast<ThisClass*>(pTarget_)->*pfn_)(d.nID, static_cast<NMHDR*>(d.pExtra), d.pResult); \
          return TRUE; } },

// In a control's own map: a notification its parent reflected back to it.
// afx_msg void OnReflectedNotify(NMHDR* pNotifyStruct, LRESULT* pResult)
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    { WM_REFLECT_BASE + WM_NOTIFY, (UINT)(wNotifyCode), 0, 0, nullptr, \
      [](CCmdTarget* pTarget_, AfxDispatch& d) -> BOOL { \
          void (ThisClass::*pfn_)(NMHDR*, LRESULT*) = memberFxn; \
          (static_cast<ThisClass*>(pTarget_)->*pfn_)(static_cast<NMHDR*>(d.pExtra), d.pResult); \
          return TRUE; } },

// afx_msg void OnReflectedCommand(): a WM_COMMAND notification reflected to the control.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    { WM_REFLECT_BASE + WM_COMMAND, (UINT)(wNotifyCode), 0, 0, nullptr, \
      [](CCmdTarget* pTarget_, AfxDispatch&) -> BOOL { \
          void (ThisClass::*pfn_)() = memberFxn; \
          (static_cast<ThisClass*>(pTarget_)->*pfn_)(); \
          return TRUE; } },

#include "AfxMsgWindowMacros.h"
