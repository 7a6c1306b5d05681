#pragma once
// CImageMenuFrame<TFrame>: a menu-aware frame (CFrameWnd or CMDIFrameWnd) whose menu bar is its
// own CImageMenu, m_DefaultImageMenu, loaded from the frame's resources.
//
// LoadFrame(id) keeps id as the help id, takes the caption from the first line of string id,
// the icon of that id when there is one, and creates the window through Create with menu id;
// then the menu shown is the frame's default menu, the accelerators of id are loaded and,
// without a context, the descendants get WM_INITIALUPDATE. Create loads the named menu into
// m_DefaultImageMenu; without it the frame deletes itself (PostNcDestroy) and gives FALSE.

#include "AfxGlobals.h"
#include "CDocTemplate.h"
#include "CFrameWnd.h"
#include "CImageMenuWnd.h"
#include "CView.h"

template<class TFrame> class CImageMenuFrame : public CImageMenuWnd<TFrame>
{
public:
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = CFrameWnd::rectDefault, CWnd* pParentWnd = NULL, LPCTSTR lpszMenuName = NULL,
                DWORD dwExStyle = 0, CCreateContext* pContext = NULL) override
    {
        if (lpszMenuName != NULL)
        {
            this->m_DefaultImageMenu.LoadMenu(lpszMenuName);
            if (this->m_DefaultImageMenu.m_hMenu == NULL)
            {
                this->PostNcDestroy();
                return FALSE;
            }
        }
        this->m_strTitle = lpszWindowName;

        // rectDefault lets the system choose position and size.
        const CRect& rcDefault = CFrameWnd::rectDefault;
        const bool bDefault = rect.left == rcDefault.left && rect.top == rcDefault.top &&
                              rect.right == rcDefault.right && rect.bottom == rcDefault.bottom;
        const int cx = bDefault ? CW_USEDEFAULT : static_cast<int>(rect.right - rect.left);
        const int cy = bDefault ? CW_USEDEFAULT : static_cast<int>(rect.bottom - rect.top);
        return this->CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
                              pParentWnd != NULL ? pParentWnd->m_hWnd : NULL, this->m_DefaultImageMenu.m_hMenu,
                              pContext);
    }

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL) override
    {
        this->m_nIDHelp = nIDResource;
        const LPCTSTR lpszResource = MAKEINTRESOURCEA(nIDResource);

        CString strFull;
        if (!strFull.LoadString(AfxGetResourceHandle(), nIDResource))
            strFull.LoadString(AfxGetInstanceHandle(), nIDResource);
        const int nNewLine = strFull.Find('\n');
        const CString strTitle = nNewLine >= 0 ? strFull.Left(nNewLine) : strFull;

        // The window class is made by PreCreateWindow, with this icon.
        HINSTANCE hIconModule = AfxFindResourceHandle(lpszResource, RT_GROUP_ICON);
        if (::FindResourceA(hIconModule, lpszResource, RT_GROUP_ICON) != NULL)
            this->m_hIconLoaded = ::LoadIconA(hIconModule, lpszResource);

        if (!this->Create(NULL, strTitle, dwDefaultStyle, CFrameWnd::rectDefault, pParentWnd, lpszResource, 0L,
                          pContext))
            return FALSE; // the frame has deleted itself

        this->m_hMenuDefault = ::GetMenu(this->m_hWnd);
        HINSTANCE hAccelModule = AfxFindResourceHandle(lpszResource, RT_ACCELERATOR);
        this->m_hAccelTable = ::LoadAcceleratorsA(hAccelModule, lpszResource);
        if (pContext == NULL)
            this->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        return TRUE;
    }
};
