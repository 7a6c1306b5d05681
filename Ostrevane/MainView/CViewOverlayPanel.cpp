#include "CViewOverlayPanel.h"

#include "CClientSite.h"
#include "CPellisarView.h"
#include "CViewSiteSet.h"

CViewOverlayPanel::CViewOverlayPanel(CPellisarView& view, CBitmap* pSkin)
    : m_view(view)
    , m_panel(*this, pSkin, &view)
{}

BOOL CViewOverlayPanel::Create()
{
    if (!m_panel.Create(&m_view))
        return FALSE;
    CRect rc;
    m_panel.GetWindowRect(&rc);
    m_panel.SetWindowPos(NULL, COverlayPanel::kLeft, COverlayPanel::kTop, rc.Width(), rc.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    m_panel.ShowWindow(SW_HIDE);
    return TRUE;
}

void CViewOverlayPanel::Show(BOOL bShow)
{
    if (m_panel.GetSafeHwnd() == NULL)
        return;
    m_panel.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    if (bShow)
        m_panel.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CViewOverlayPanel::SetState(int nMode, unsigned nToggleState, BYTE byNumber, const int* pPresent)
{
    if (m_panel.GetSafeHwnd() != NULL)
        m_panel.SetState(nMode, nToggleState, byNumber, pPresent);
}

void CViewOverlayPanel::EnableChannelButtons()
{
    if (m_panel.GetSafeHwnd() != NULL)
        m_panel.EnableChannelButtons();
}

int CViewOverlayPanel::SendSiteCommand(int nCommand, INT_PTR nArgument)
{
    return m_view.SendSiteCommand(nCommand, static_cast<int>(nArgument));
}

int CViewOverlayPanel::SelectedChannelIndex()
{
    auto* pSites = dynamic_cast<CViewSiteSet*>(&m_view.GetPanes());
    if (pSites == nullptr)
        return 0;
    return static_cast<int>(pSites->Site(m_view.GetSelectedPane()).Commands().GetChannel());
}

BOOL CViewOverlayPanel::SelectedOutputs(const CStringArray*& pNames, const BYTE*& pStates)
{
    pNames = nullptr;
    pStates = nullptr;
    return FALSE;
}
