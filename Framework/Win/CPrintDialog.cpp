/*
 * Runs the system print dialog on m_pd and reads the chosen printer from the global memory blocks
 * it returns. DoModal and GetDefaults both go through CallPrintDlg, which records the DEVMODE and
 * DEVNAMES handles the system allocated. The destructor frees only recorded handles that m_pd
 * still holds; handles supplied by the caller stay the caller's.
 */
#include "CPrintDialog.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

namespace {

// Frees hAllocated if the member still holds it.
void FreeIfStillHeld(HGLOBAL& hMember, HGLOBAL& hAllocated)
{
    // A member that was cleared or replaced since the call no longer matches, and the block is
    // left to whoever took it.
    if (hAllocated != NULL && hMember == hAllocated)
    {
        ::GlobalFree(hMember);
        hMember = NULL;
    }
    hAllocated = NULL;
}

// After a call that may have allocated hMember: a handle that changed is the system's.
void NoteAllocation(HGLOBAL hBefore, HGLOBAL hMember, HGLOBAL& hAllocated)
{
    // An unchanged handle keeps its earlier record, so a block from a previous call is still freed
    // later.
    if (hMember != hBefore)
        hAllocated = hMember;
}

} // namespace

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : m_hDevModeAllocated(NULL), m_hDevNamesAllocated(NULL)
{
    m_pParentWnd = pParentWnd;

    std::memset(&m_pd, 0, sizeof m_pd);
    m_pd.lStructSize = sizeof m_pd;
    // Only the print dialog asks for a printer DC, returned in m_pd.hDC; page setup does not.
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
    m_pd.nCopies = 1;
    m_pd.nFromPage = 1;
    m_pd.nToPage = 0xFFFF;
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
}

CPrintDialog::~CPrintDialog()
{
    FreeIfStillHeld(m_pd.hDevMode, m_hDevModeAllocated);
    FreeIfStillHeld(m_pd.hDevNames, m_hDevNamesAllocated);
}

BOOL CPrintDialog::CallPrintDlg()
{
    const HGLOBAL hDevModeBefore = m_pd.hDevMode;
    const HGLOBAL hDevNamesBefore = m_pd.hDevNames;
    const BOOL bResult = ::PrintDlgA(&m_pd);
    NoteAllocation(hDevModeBefore, m_pd.hDevMode, m_hDevModeAllocated);
    NoteAllocation(hDevNamesBefore, m_pd.hDevNames, m_hDevNamesAllocated);
    return bResult;
}

INT_PTR CPrintDialog::DoModal()
{
    m_pd.hwndOwner = GetSafeOwner(m_pParentWnd);
    // PrintDlg returns zero for an error as well as for Cancel, so IDCANCEL covers both.
    return CallPrintDlg() ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults()
{
    // The system only reports the default printer into empty members.
    FreeIfStillHeld(m_pd.hDevMode, m_hDevModeAllocated);
    FreeIfStillHeld(m_pd.hDevNames, m_hDevNamesAllocated);
    // Handles set by the caller are not freed above, so they must be cleared before this call.
    ASSERT(m_pd.hDevMode == NULL && m_pd.hDevNames == NULL);

    m_pd.Flags |= PD_RETURNDEFAULT;
    const BOOL bResult = CallPrintDlg();
    // Left set, the flag would make a later DoModal return the defaults without showing a dialog.
    m_pd.Flags &= ~static_cast<DWORD>(PD_RETURNDEFAULT);
    return bResult;
}

HDC CPrintDialog::CreatePrinterDC()
{
    if (m_pd.hDevNames == NULL)
        return NULL;
    const DEVNAMES* pDevNames = static_cast<const DEVNAMES*>(::GlobalLock(m_pd.hDevNames));
    if (pDevNames == NULL)
        return NULL;
    // The DEVMODE is optional: with NULL, CreateDC uses the driver's default settings.
    const DEVMODEA* pDevMode = m_pd.hDevMode != NULL ? static_cast<const DEVMODEA*>(::GlobalLock(m_pd.hDevMode)) : NULL;
    const char* pBase = reinterpret_cast<const char*>(pDevNames);
    // DEVNAMES offsets count characters from the start of the structure, here one byte each:
    // offset 20 means the string at pBase + 20. The destructor does not delete this DC.
    m_pd.hDC = ::CreateDCA(pBase + pDevNames->wDriverOffset, pBase + pDevNames->wDeviceOffset, NULL, pDevMode);
    if (pDevMode != NULL)
        ::GlobalUnlock(m_pd.hDevMode);
    ::GlobalUnlock(m_pd.hDevNames);
    return m_pd.hDC;
}

LPDEVMODEA CPrintDialog::GetDevMode() const
{
    // The block stays locked on return; the caller unlocks m_pd.hDevMode when done.
    return m_pd.hDevMode != NULL ? static_cast<LPDEVMODEA>(::GlobalLock(m_pd.hDevMode)) : NULL;
}

CString CPrintDialog::DevNamesString(WORD DEVNAMES::*pOffset) const
{
    if (m_pd.hDevNames == NULL)
        return CString();
    const DEVNAMES* pDevNames = static_cast<const DEVNAMES*>(::GlobalLock(m_pd.hDevNames));
    if (pDevNames == NULL)
        return CString();
    // Copied before the unlock, since the pointer holds only while the block is locked.
    const CString text(reinterpret_cast<const char*>(pDevNames) + pDevNames->*pOffset);
    ::GlobalUnlock(m_pd.hDevNames);
    return text;
}

CString CPrintDialog::GetDeviceName() const
{
    return DevNamesString(&DEVNAMES::wDeviceOffset);
}

CString CPrintDialog::GetDriverName() const
{
    return DevNamesString(&DEVNAMES::wDriverOffset);
}

CString CPrintDialog::GetPortName() const
{
    return DevNamesString(&DEVNAMES::wOutputOffset);
}

int CPrintDialog::GetCopies() const
{
    // With PD_USEDEVMODECOPIES the count lives in the DEVMODE.
    if ((m_pd.Flags & PD_USEDEVMODECOPIES) && m_pd.hDevMode != NULL)
    {
        const DEVMODEA* pDevMode = static_cast<const DEVMODEA*>(::GlobalLock(m_pd.hDevMode));
        if (pDevMode != NULL)
        {
            // dmCopies counts only when dmFields has DM_COPIES; otherwise the answer is 1,
            // whatever dmCopies contains.
            const int nCopies = (pDevMode->dmFields & DM_COPIES) ? pDevMode->dmCopies : 1;
            ::GlobalUnlock(m_pd.hDevMode);
            return nCopies;
        }
    }
    return m_pd.nCopies;
}
