/*
 * Owns a site's statistics dialog, whose object lives apart from its window: the counters run from
 * CreateWindowObject on, while Show and Close make and destroy just the window. Calls made before
 * the object exists do nothing.
 */
#include "CSiteStatistics.h"

#include "CSiteDisplay.h"
#include "CSiteMessenger.h"
#include "CStatDlg.h"
#include "IVideoPane.h"

CSiteStatistics::CSiteStatistics(CSiteMessenger& messenger, const CSiteDisplay& display)
    : m_messenger(messenger)
    , m_display(display)
    , m_pDialog(nullptr)
{}

CSiteStatistics::~CSiteStatistics()
{
    delete m_pDialog;
    m_pDialog = nullptr;
}

void CSiteStatistics::CreateWindowObject()
{
    if (!m_pDialog)
        m_pDialog = new CStatDlg(this);
}

void CSiteStatistics::LendCounters(IVideoPane& pane)
{
    // These addresses lie inside the dialog object, so the pane must stop counting before the
    // destructor deletes it.
    if (m_pDialog)
        pane.SetStatCounters(const_cast<LONG*>(&m_pDialog->m_lFrameCount), const_cast<LONG*>(&m_pDialog->m_lByteCount));
}

void CSiteStatistics::Show(const CString& strSiteName, int nChannel)
{
    if (!m_pDialog)
        return;
    // A window handle means it is already shown, and a second Create must not follow.
    if (m_pDialog->m_hWnd)
    {
        m_pDialog->BringWindowToTop();
        return;
    }
    m_pDialog->SetCaption(strSiteName, nChannel);
    m_pDialog->Create(m_messenger.View());
}

void CSiteStatistics::Close()
{
    if (m_pDialog && m_pDialog->m_hWnd)
        m_pDialog->DestroyWindow();
}

void CSiteStatistics::SetCaption(const CString& strSiteName, int nChannel)
{
    if (m_pDialog)
        m_pDialog->SetCaption(strSiteName, nChannel);
}

void CSiteStatistics::CountBytes(int nLength)
{
    // Stream threads add here while other threads use the counter, so the addition has to be
    // atomic.
    if (m_pDialog)
        ::InterlockedExchangeAdd(&m_pDialog->m_lByteCount, nLength);
}

void CSiteStatistics::ResetCounters()
{
    if (m_pDialog)
        m_pDialog->ResetCounters();
}

HWND CSiteStatistics::GetStatNotifyWindow()
{
    return m_messenger.SiteWindow().m_hWnd;
}

CRect CSiteStatistics::GetPaneScreenRect()
{
    return m_display.PaneScreenRect();
}
