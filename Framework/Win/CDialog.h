#pragma once
// CDialog: a dialog box made from a dialog template, modal (DoModal) or modeless (Create).
//
// The system creates the dialog window; the object adopts it as it is created, so every
// message reaches the object's message map first and then the system's dialog procedure.
// The library's dialog procedure (AfxDlgProc) only turns WM_INITDIALOG into the virtual
// OnInitDialog. The OK and Cancel buttons (IDOK, IDCANCEL) run the virtual OnOK and
// OnCancel through CDialog's message map; keyboard navigation (Tab, Enter, Escape) comes
// from PreTranslateMessage, which the modal loop and the application's message loop offer
// every message to.

#include "CWnd.h"

class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)

public:
    // A dialog without a template yet: call InitModalIndirect or a Create... member.
    CDialog();
    // The dialog template resource nIDTemplate / lpszTemplateName (found in the resource
    // module, else the program). A template name is not copied: it must outlive the object.
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    // Destroys the dialog window if it still exists.
    ~CDialog() override;

    // A modal dialog from a template in memory (the template must outlive DoModal).
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL);
    BOOL InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL);

    // Runs the dialog as a modal one: its owner (see GetSafeOwner) is disabled while it is
    // up. Returns the value given to EndDialog (IDOK, IDCANCEL, ...), or -1 when the
    // template is missing or the window could not be created.
    virtual INT_PTR DoModal();

    // Creates a modeless dialog, a child or an owned popup of pParentWnd as the template
    // says. It shows itself only if the template has WS_VISIBLE.
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL);

    // Ends a modal dialog: DoModal returns nResult once the current message is handled. For
    // a modeless dialog the window is only hidden; destroying it is up to its owner.
    void EndDialog(int nResult);

    // Keyboard focus within the dialog (WM_NEXTDLGCTL): the next / previous tab stop, or a
    // given control.
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);

    // The default push button. GetDefID returns MAKELONG(id, DC_HASDEFID), or 0 for none.
    void SetDefID(UINT nID);
    DWORD GetDefID() const;

    // Dialog units to pixels with this dialog's font.
    void MapDialogRect(LPRECT lpRect) const;

    // Fills list and combo boxes from the template's RT_DLGINIT resource of the same name,
    // if there is one. FALSE when the resource is malformed.
    BOOL ExecuteDlgInit(LPCTSTR lpszResourceName);

    // ---- overridables ------------------------------------------------------------------
    // Called once the controls exist, before the dialog is shown. The default fills the
    // list and combo boxes of the template's RT_DLGINIT resource and loads the controls
    // from the members (UpdateData(FALSE)). TRUE lets the system put the focus on the first
    // tab stop; return FALSE after setting the focus yourself.
    virtual BOOL OnInitDialog();
    // The OK button: saves and checks the controls (UpdateData(TRUE)); the dialog ends with
    // IDOK only when that succeeded, otherwise it stays open.
    virtual void OnOK();
    // The Cancel button (and Escape, and the close box): ends with IDCANCEL.
    virtual void OnCancel();

    // Keyboard and mouse input of the dialog's windows goes through IsDialogMessage.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The window a modal dialog or property sheet with parent pParentWnd is owned by: the
    // top-level window of pParentWnd, else the last active popup of the thread's active
    // window; NULL for none.
    static HWND GetSafeOwner(CWnd* pParentWnd);

    // What DoModal and Create use.
    LPCTSTR m_lpszTemplateName;       // the template resource (NULL: m_lpDialogTemplate)
    LPCDLGTEMPLATE m_lpDialogTemplate; // a template in memory (InitModalIndirect)
    HGLOBAL m_hDialogTemplate;        // a template in a memory handle (InitModalIndirect)
    UINT m_nIDHelp;                   // help context: the template id by default
    CWnd* m_pParentWnd;               // as given to the constructor or Create

protected:
    // Creates the dialog window from lpTemplate and adopts it. FALSE when it failed.
    BOOL CreateDlgIndirect(LPCDLGTEMPLATE lpTemplate, HWND hWndParent, HINSTANCE hInst);

    DECLARE_MESSAGE_MAP()
};

// The dialog procedure of CDialog windows: WM_INITDIALOG calls the object's OnInitDialog;
// everything else is left to the system (the object has seen it already).
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
