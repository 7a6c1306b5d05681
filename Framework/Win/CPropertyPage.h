#pragma once
// CPropertyPage: one page of a property sheet (CPropertySheet), made from a dialog template.
//
// The sheet creates a page's window the first time the page is shown and the page adopts
// it then (its OnInitDialog runs at that moment); a page never shown has no window. The
// sheet tells the page what happens through the virtual On... members below.

#include "CDialog.h"

#include <commctrl.h>

class CPropertyPage : public CDialog
{
    DECLARE_DYNAMIC(CPropertyPage)

public:
    // The page's dialog template, and the string resource of its tab's title (0: the
    // template's caption).
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);

    // What the sheet creates the page from. The sheet fills in the resource module, the
    // title, the dialog procedure and lParam (this page) when it is created; other flags
    // set by the caller are kept.
    PROPSHEETPAGEA m_psp;

    // Marks the page as changed or not; the sheet's Apply button is enabled while any
    // page is changed.
    void SetModified(BOOL bChanged = TRUE);
    // Changes the sheet's Cancel button to Close once a change cannot be taken back.
    void CancelToClose();
    // Sends PSM_QUERYSIBLINGS to every page; the first non-zero answer is returned.
    LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);

    // ---- overridables ------------------------------------------------------------------
    // The page becomes the current page. The default loads the controls from the members,
    // except the first time (OnInitDialog has just done it). FALSE refuses the page.
    virtual BOOL OnSetActive();
    // The page stops being the current page, or the sheet is about to be closed with OK
    // or applied. The default saves and checks the controls (UpdateData(TRUE)); FALSE
    // keeps the page (and the sheet) as it is.
    virtual BOOL OnKillActive();
    // The sheet's OK: the data of every page has been checked. The default does nothing.
    void OnOK() override;
    // The sheet's Cancel. The default does nothing.
    void OnCancel() override;
    // The sheet's OK or Apply Now; the default calls OnOK and marks the page unchanged.
    // FALSE keeps the sheet open on this page.
    virtual BOOL OnApply();
    // The sheet is cancelled; the default calls OnCancel.
    virtual void OnReset();
    // Asked before the sheet is cancelled while this is the current page; FALSE keeps the
    // sheet open. The default allows it.
    virtual BOOL OnQueryCancel();

    // Keyboard input is left to the sheet, which handles navigation across its pages.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // The sheet's PSN_ notifications, turned into the calls above.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    CString m_strCaption;
    BOOL m_bFirstSetActive;

private:
    friend class CPropertySheet;
    friend INT_PTR CALLBACK AfxPropPageDlgProc(HWND, UINT, WPARAM, LPARAM);

    // Completes m_psp for a sheet being built; bHasHelp when the sheet shows a Help button.
    void PreparePageStruct(BOOL bHasHelp);
};

// The dialog procedure of property pages: on WM_INITDIALOG the page object named by the
// PROPSHEETPAGE's lParam adopts the window and its OnInitDialog runs.
INT_PTR CALLBACK AfxPropPageDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
