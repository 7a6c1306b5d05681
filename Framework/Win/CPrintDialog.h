#pragma once
// CPrintDialog: the system's Print and Print Setup dialogs, and the default printer.
//
//     CPrintDialog dlg(FALSE);                // the Print dialog; it returns a printer DC
//     if (dlg.DoModal() == IDOK)
//     {
//         HDC hdcPrinter = dlg.GetPrinterDC(); // the caller's to delete (DeleteDC)
//         ...
//     }
//
// The printer chosen is described by m_pd.hDevMode (a DEVMODE) and m_pd.hDevNames (a
// DEVNAMES). Handles the system allocated during this object's calls are freed with the
// object; to keep one, take it from m_pd and set the member to NULL. Handles the caller put
// into m_pd stay the caller's. A device context in m_pd.hDC is always the caller's.

#include "CDialog.h"
#include "CString.h"

#include <cderr.h>
#include <commdlg.h>

class CPrintDialog : public CDialog
{
    DECLARE_DYNAMIC(CPrintDialog)

public:
    // bPrintSetupOnly TRUE: the Print Setup dialog; FALSE: the Print dialog, which also
    // returns a device context for the printer (PD_RETURNDC).
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                          PD_NOSELECTION,
                          CWnd* pParentWnd = NULL);
    // Frees the DEVMODE and DEVNAMES the system allocated for this object (see above).
    ~CPrintDialog() override;

    PRINTDLGA m_pd;

    // Shows the dialog: IDOK when the user confirmed, IDCANCEL when cancelled or when the
    // dialog failed (for instance without any printer; CommDlgExtendedError tells which).
    INT_PTR DoModal() override;
    // The default printer without showing anything, into m_pd (a printer DC too unless
    // bPrintSetupOnly). m_pd.hDevMode and m_pd.hDevNames must be NULL (or this object's,
    // which are freed first). FALSE when there is no default printer.
    BOOL GetDefaults();

    // The printer DC DoModal or GetDefaults returned (PD_RETURNDC), or NULL.
    HDC GetPrinterDC() const { return m_pd.hDC; }
    // Makes a DC for the printer of m_pd.hDevNames / m_pd.hDevMode and stores it in
    // m_pd.hDC (a DC there before is not deleted). NULL when there is no printer.
    HDC CreatePrinterDC();

    // The printer's settings, or NULL. The memory stays locked; it belongs to m_pd.hDevMode.
    LPDEVMODEA GetDevMode() const;
    // From m_pd.hDevNames: "HP LaserJet", "winspool", "LPT1:"; empty without one.
    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;

    // The choices of the Print dialog.
    int GetCopies() const;
    BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    BOOL PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }
    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }

private:
    // Calls the system with m_pd and records the handles it allocated.
    BOOL CallPrintDlg();
    // The one of the DEVNAMES strings at the offset member pOffset points to.
    CString DevNamesString(WORD DEVNAMES::*pOffset) const;

    HGLOBAL m_hDevModeAllocated;  // the system's, while m_pd holds it
    HGLOBAL m_hDevNamesAllocated;
};
