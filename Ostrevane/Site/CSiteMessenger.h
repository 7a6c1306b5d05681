#pragma once
// CSiteMessenger: how a site's parts reach windows: messages posted to the view (the parent
// given to the site's window) and to the site's own window, and the site window's timers.
// Posting is safe from any thread; the timers are the main thread's.

#include "CWnd.h"

class CSiteMessenger
{
public:
    // siteWindow: the site's hidden window (its handle is read at each call).
    explicit CSiteMessenger(CWnd& siteWindow)
        : m_siteWindow(siteWindow)
    {}

    CSiteMessenger(const CSiteMessenger&) = delete;
    CSiteMessenger& operator=(const CSiteMessenger&) = delete;

    void SetView(CWnd* pView) { m_pView = pView; }
    CWnd* View() const { return m_pView; }
    CWnd& SiteWindow() const { return m_siteWindow; }

    void PostToView(UINT nMessage, WPARAM wParam, LPARAM lParam) const
    {
        if (m_pView && m_pView->m_hWnd)
            ::PostMessageA(m_pView->m_hWnd, nMessage, wParam, lParam);
    }
    void PostToSelf(UINT nMessage, WPARAM wParam, LPARAM lParam) const
    {
        if (m_siteWindow.m_hWnd)
            ::PostMessageA(m_siteWindow.m_hWnd, nMessage, wParam, lParam);
    }
    // Removes the messages nFirst..nLast waiting for the site window (main thread only). A
    // stopped source's link that was still connecting posts its connect failure on the way
    // out; handled after the next open it would fail that session ("Connection failed").
    void DiscardPosted(UINT nFirst, UINT nLast) const
    {
        MSG msg;
        while (m_siteWindow.m_hWnd && ::PeekMessageA(&msg, m_siteWindow.m_hWnd, nFirst, nLast, PM_REMOVE))
        {
        }
    }
    // The site window's timer nId (nothing before the window exists).
    void StartTimer(UINT_PTR nId, UINT nPeriod) const
    {
        if (m_siteWindow.m_hWnd)
            ::SetTimer(m_siteWindow.m_hWnd, nId, nPeriod, NULL);
    }
    void StopTimer(UINT_PTR nId) const
    {
        if (m_siteWindow.m_hWnd)
            ::KillTimer(m_siteWindow.m_hWnd, nId);
    }

private:
    CWnd& m_siteWindow;
    CWnd* m_pView = nullptr;
};
