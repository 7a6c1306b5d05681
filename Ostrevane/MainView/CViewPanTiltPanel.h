#pragma once
// CViewPanTiltPanel: the pan/tilt panel as the main view holds it (IViewPanel): made as the
// view's child at (682, 136), 337 x 309, hidden; hiding it also hides its output strip.

#include "IViewWorkerFactory.h"

#include <memory>

class CBitmap;
class CPanTiltPanel;
class CWnd;
class IPanelView;

class CViewPanTiltPanel : public IViewPanel
{
public:
    static constexpr int kX = 682;
    static constexpr int kY = 136;

    ~CViewPanTiltPanel() override;

    // The panel in pView (which reaches the sites through view); null when its window
    // cannot be made.
    static CViewPanTiltPanel* Create(CWnd* pView, IPanelView& view, CBitmap* pSkin);

    void Show(BOOL bShow) override;
    void UpdatePanTilt(const DWORD* pWords, const CStringArray* pPresetNames) override;
    void UpdateOutputs(const CStringArray* pNames, const BYTE* pStates) override;

    CPanTiltPanel& Panel() { return *m_pPanel; }

private:
    explicit CViewPanTiltPanel(std::unique_ptr<CPanTiltPanel> pPanel);

    std::unique_ptr<CPanTiltPanel> m_pPanel;
};
