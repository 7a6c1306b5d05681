#pragma once
// CPropertySheet: a tabbed dialog of property pages (CPropertyPage), shown modally.
//
// The sheet is the system's property sheet, created modeless and run in the library's
// modal loop, and adopted by this object so that derived sheets see its messages (override
// OnInitDialog, OnCommand, ...). Pages get their windows the first time they are shown.
//
// OK checks every page that has a window, in page order, with its OnKillActive (by default
// UpdateData(TRUE)). When one refuses, that page becomes the current one (focus on the
// control it complained about) and the sheet stays open: no page applies anything. Only
// when all pages agree does each of them get OnApply (by default OnOK), in page order,
// and DoModal returns IDOK. Apply Now does the same checks and applies without closing.
// Cancel asks the current page (OnQueryCancel), then gives each page with a window OnReset
// (by default OnCancel) and DoModal returns IDCANCEL. Pages never shown take no part.

#include "CPropertyPage.h"
#include "CNamedArrays.h"

#include <commctrl.h>
#include <vector>

class CPropertySheet : public CWnd
{
    DECLARE_DYNAMIC(CPropertySheet)

public:
    CPropertySheet();
    // The caption (a string resource or text), the parent the sheet is owned through, and
    // the page shown first.
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    // What the sheet is created from. Flags the caller sets (PSH_NOAPPLYNOW, PSH_HASHELP,
    // ...) are kept; the sheet adds what it needs to run its pages.
    PROPSHEETHEADERA m_psh;

    // ---- pages ---------------------------------------------------------------------------
    // Pages are not owned: they must outlive the sheet's window.
    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const;
    CPropertyPage* GetPage(int nPage) const;
    // The page's index, or -1 when it is not in the sheet.
    int GetPageIndex(CPropertyPage* pPage) const;

    // The current page (before DoModal: the page to be shown first).
    int GetActiveIndex() const;
    CPropertyPage* GetActivePage() const;
    // Makes a page the current one; FALSE when the page (or the one being left) refused.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);

    // The tab control of the open sheet (a temporary object), or NULL.
    CWnd* GetTabControl() const;

    // The caption; nStyle PSH_PROPTITLE makes it "Properties for <text>".
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);

    // ---- running -------------------------------------------------------------------------
    // Shows the sheet until OK or Cancel; IDOK, IDCANCEL, or -1 when it could not be created.
    virtual INT_PTR DoModal();
    // Ends the sheet with nEndID as DoModal's result, without any page's OnApply or
    // OnReset.
    void EndDialog(int nEndID);

    // The sheet and its first page exist. The default lets the system finish setting the
    // sheet up; derived sheets call it first.
    virtual BOOL OnInitDialog();
    // OK, Cancel and Apply Now are handled here (see above); derived sheets may look at
    // any command first and call this for the rest.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Keyboard input of the sheet and its pages: page and control navigation, OK, Cancel.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL ContinueModal() override;

protected:
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    // The three buttons. Each returns TRUE when it was carried out.
    BOOL PressOK();
    BOOL PressCancel();
    BOOL PressApply();

    CPtrArray m_pages;      // CPropertyPage*, in page order
    CString m_strCaption;
    CWnd* m_pParentWnd;

    DECLARE_MESSAGE_MAP()

private:
    void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);
    // Checks every page that has a window; on the first refusal makes that page current.
    BOOL ValidateCreatedPages();
    static int CALLBACK SheetCallback(HWND hWnd, UINT message, LPARAM lParam);

    std::vector<PROPSHEETPAGEA> m_pageStructs; // what the open sheet was created from
};
