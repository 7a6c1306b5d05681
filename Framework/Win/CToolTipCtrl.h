#pragma once
// CToolTipCtrl: a tooltip control (TOOLTIPS_CLASS): a popup showing a short text for the
// "tools" registered with it. A tool is either a whole window (tool id 0: the window itself
// is the tool, owned by its parent) or a rectangle of a window with a non-zero tool id.
// The tooltip learns of the mouse through RelayEvent, which the owner calls from its
// PreTranslateMessage.

#include "CString.h"
#include "CWnd.h"

#include <commctrl.h>

// A TOOLINFO with room for the tool's text.
class CToolInfo : public TOOLINFOA
{
public:
    TCHAR szText[256];
};

class CToolTipCtrl : public CWnd
{
    DECLARE_DYNAMIC(CToolTipCtrl)

public:
    CToolTipCtrl() = default;

    // Creates the tooltip popup, owned by pParentWnd; dwStyle adds TTS_ styles
    // (TTS_ALWAYSTIP, TTS_NOPREFIX, TTS_BALLOON ...).
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

    // ---- tools -------------------------------------------------------------------------------
    // Registers a tool: with nIDTool 0 the window pWnd itself, else the rectangle
    // lpRectTool of pWnd (its client area when NULL) under nIDTool. The text is lpszText
    // (LPSTR_TEXTCALLBACK: asked for with TTN_GETDISPINFO) or string resource nIDText.
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = NULL, UINT_PTR nIDTool = 0);
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = NULL, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
    // Replaces the text of a tool.
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    // The text of a tool (empty when there is no such tool).
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    // FALSE when there is no such tool.
    BOOL GetToolInfo(CToolInfo& ToolInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    void SetToolInfo(LPTOOLINFOA lpToolInfo) { SendMessage(TTM_SETTOOLINFOA, 0, reinterpret_cast<LPARAM>(lpToolInfo)); }
    // Moves a rectangle tool.
    void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
    // The tool under pt (client coordinates of pWnd); FALSE when none.
    BOOL HitTest(CWnd* pWnd, CPoint pt, LPTOOLINFOA lpToolInfo) const;

    // ---- behaviour ---------------------------------------------------------------------------
    // Passes a mouse message of a tool window to the tooltip (call it from PreTranslateMessage).
    void RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
    void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate)); }
    // Sets all the delays from the initial one (ms); or one delay (TTDT_INITIAL,
    // TTDT_AUTOPOP, TTDT_RESHOW; iTime -1 restores its default).
    void SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay)); }
    void SetDelayTime(DWORD dwDuration, int iTime) { SendMessage(TTM_SETDELAYTIME, dwDuration, MAKELPARAM(iTime, 0)); }
    int GetDelayTime(DWORD dwDuration) const { return static_cast<int>(SendMessage(TTM_GETDELAYTIME, dwDuration)); }
    // The widest a tip may be before it wraps (-1: no limit); returns the previous width.
    int SetMaxTipWidth(int iWidth) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth)); }
    int GetMaxTipWidth() const { return static_cast<int>(SendMessage(TTM_GETMAXTIPWIDTH)); }
    void SetMargin(LPRECT lprc) { SendMessage(TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(lprc)); }
    void GetMargin(LPRECT lprc) const { SendMessage(TTM_GETMARGIN, 0, reinterpret_cast<LPARAM>(lprc)); }
    COLORREF GetTipBkColor() const { return static_cast<COLORREF>(SendMessage(TTM_GETTIPBKCOLOR)); }
    void SetTipBkColor(COLORREF clr) { SendMessage(TTM_SETTIPBKCOLOR, clr); }
    COLORREF GetTipTextColor() const { return static_cast<COLORREF>(SendMessage(TTM_GETTIPTEXTCOLOR)); }
    void SetTipTextColor(COLORREF clr) { SendMessage(TTM_SETTIPTEXTCOLOR, clr); }
    // Hides the tip shown, or redraws it.
    void Pop() { SendMessage(TTM_POP); }
    void Update() { SendMessage(TTM_UPDATE); }

private:
    // The TOOLINFO naming tool (pWnd, nIDTool), as AddTool registered it.
    static void FillInToolInfo(TOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool);
};
