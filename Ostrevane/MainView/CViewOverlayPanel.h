#pragma once
// CViewOverlayPanel: the pane overlay panel as the main view owns it. The panel is a child of
// the view at (221, 533) keeping its template's size, hidden until the view shows it; its
// commands go to the view's selected site (CPellisarView::SendSiteCommand), which drops them
// unless that site is connected and live. The view sets it from the selected site through
// IViewOverlayPanel.

#include "COverlayPanel.h"
#include "IPanelView.h"
#include "IViewWorkerFactory.h"

class CBitmap;
class CPellisarView;

class CViewOverlayPanel : public IViewOverlayPanel, private IPanelView
{
public:
    // pSkin: the third panel skin (not owned; null: a black panel).
    CViewOverlayPanel(CPellisarView& view, CBitmap* pSkin);
    CViewOverlayPanel(const CViewOverlayPanel&) = delete;
    CViewOverlayPanel& operator=(const CViewOverlayPanel&) = delete;

    // Creates the panel in the view, places it and hides it; FALSE when it cannot be made.
    BOOL Create();

    void Show(BOOL bShow) override;
    void SetState(int nMode, unsigned nToggleState, BYTE byNumber, const int* pPresent) override;
    void EnableChannelButtons() override;

    COverlayPanel& Panel() { return m_panel; }

private:
    // Puts the panel over the view's children it covers, but under those that reach into it
    // from above; each clips the others.
    void LayerWithSiblings();

    // What the panel asks of the view.
    int SendSiteCommand(int nCommand, INT_PTR nArgument) override;
    int SelectedChannelIndex() override;
    // The overlay panel shows no outputs and never asks: none.
    BOOL SelectedOutputs(const CStringArray*& pNames, const BYTE*& pStates) override;

    CPellisarView& m_view;
    COverlayPanel m_panel;
};
