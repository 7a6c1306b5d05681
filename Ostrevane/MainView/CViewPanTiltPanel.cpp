/*
 * Wraps a CPanTiltPanel window as the main view's pan/tilt panel: Create makes, places and hides
 * it, and Show and the two update methods pass the view's calls on to it.
 */
#include "CViewPanTiltPanel.h"

#include "CAuxPanel.h"
#include "CPanTiltPanel.h"
#include "ResourceIds.h"

CViewPanTiltPanel::CViewPanTiltPanel(std::unique_ptr<CPanTiltPanel> pPanel)
    : m_pPanel(std::move(pPanel))
{}

CViewPanTiltPanel::~CViewPanTiltPanel()
{
    // The window goes first, while the panel object still exists; m_pPanel frees that object after
    // this body.
    if (m_pPanel->m_hWnd != NULL)
        m_pPanel->DestroyWindow();
}

CViewPanTiltPanel* CViewPanTiltPanel::Create(CWnd* pView, IPanelView& view, CBitmap* pSkin)
{
    auto pPanel = std::make_unique<CPanTiltPanel>(pView, view, pSkin);
    if (!pPanel->Create(IDD_PANTILT_PANEL, pView))
        return nullptr;
    pPanel->MoveWindow(kX, kY, CPanTiltPanel::kWidth, CPanTiltPanel::kHeight);
    pPanel->ShowWindow(SW_HIDE);
    return new CViewPanTiltPanel(std::move(pPanel));
}

void CViewPanTiltPanel::Show(BOOL bShow)
{
    if (!bShow)
        m_pPanel->HideAuxPanel();
    m_pPanel->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CViewPanTiltPanel::UpdatePanTilt(const DWORD* pWords, const CStringArray* pPresetNames)
{
    m_pPanel->UpdateControls(pWords, pPresetNames);
}

void CViewPanTiltPanel::UpdateOutputs(const CStringArray* pNames, const BYTE* pStates)
{
    // Output changes are dropped while the panel, one of its parents or the strip is hidden.
    if (::IsWindowVisible(m_pPanel->m_hWnd) && m_pPanel->IsAuxPanelShown() && m_pPanel->AuxPanel() != nullptr)
        m_pPanel->AuxPanel()->UpdateButtons(pNames, pStates);
}
