/*
 * Runs the shell's folder browser and follows it through a callback. The constructor fills the
 * shell's structure with pointers into this object, so the object has to stay where it is while
 * the browser runs. During DoModal the shell calls BrowseCallbackProc, which finds the object
 * again through lpData and lets OnBrowseMessage pick the handler.
 */
#include "CFolderDialog.h"

#include "CWnd.h"

namespace {

const char kBrowseTitle[] = "Current Selection";

} // namespace

CFolderDialog::CFolderDialog(LPCTSTR pszInitialFolder, UINT uFlags, CWnd* pOwner)
    : m_bi()
    , m_strInitialFolder(pszInitialFolder != NULL ? pszInitialFolder : "")
    , m_hWndBrowser(NULL)
    , m_szPath()
{
    m_bi.hwndOwner = pOwner != NULL ? pOwner->GetSafeHwnd() : NULL;
    m_bi.pidlRoot = NULL;
    m_bi.pszDisplayName = m_szPath;
    m_bi.lpszTitle = kBrowseTitle;
    m_bi.ulFlags = uFlags | BIF_STATUSTEXT;
    m_bi.lpfn = &CFolderDialog::BrowseCallbackProc;
    m_bi.lParam = reinterpret_cast<LPARAM>(this);
}

CString CFolderDialog::StatusText(const CString& strPath)
{
    // 36 characters become 35 plus the dots, 38 in all.
    if (strPath.GetLength() > kStatusChars)
        return strPath.Left(kStatusChars) + "...";
    return strPath;
}

INT_PTR CFolderDialog::DoModal()
{
    // Starts over on each run, so a choice from an earlier DoModal does not survive a cancel.
    m_strFolderPath = m_strInitialFolder;
    INT_PTR nResult = IDCANCEL;
    LPITEMIDLIST pidl = ::SHBrowseForFolderA(&m_bi);
    m_hWndBrowser = NULL;
    if (pidl == NULL)
        return nResult;
    char szPath[MAX_PATH] = "";
    if (::SHGetPathFromIDListA(pidl, szPath))
    {
        m_strFolderPath = szPath;
        nResult = IDOK;
    }
    // The shell allocated pidl and leaves freeing it to the caller, through the shell's own
    // allocator. A choice without a path comes through here too.
    IMalloc* pMalloc = NULL;
    if (SUCCEEDED(::SHGetMalloc(&pMalloc)) && pMalloc != NULL)
    {
        pMalloc->Free(pidl);
        pMalloc->Release();
    }
    return nResult;
}

int CALLBACK CFolderDialog::BrowseCallbackProc(HWND hWnd, UINT uMsg, LPARAM lParam, LPARAM lpData)
{
    if (auto* pDialog = reinterpret_cast<CFolderDialog*>(lpData))
        pDialog->OnBrowseMessage(hWnd, uMsg, lParam);
    return 0;
}

void CFolderDialog::OnBrowseMessage(HWND hWnd, UINT uMsg, LPARAM lParam)
{
    m_hWndBrowser = hWnd;
    if (uMsg == BFFM_INITIALIZED)
        OnInitialized();
    else if (uMsg == BFFM_SELCHANGED)
        OnSelChanged(reinterpret_cast<LPCITEMIDLIST>(lParam));
}

void CFolderDialog::OnInitialized()
{
    ::SendMessageA(m_hWndBrowser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(m_strInitialFolder.GetString()));
    const CString strStatus = StatusText(m_strInitialFolder);
    ::SendMessageA(m_hWndBrowser, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(strStatus.GetString()));
}

void CFolderDialog::OnSelChanged(LPCITEMIDLIST pidl)
{
    char szPath[MAX_PATH] = "";
    // An item without a file-system path blanks the status line but leaves m_strFolderPath at the
    // last real folder.
    if (pidl != NULL && ::SHGetPathFromIDListA(pidl, szPath))
        m_strFolderPath = szPath;
    else
        szPath[0] = '\0';
    const CString strStatus = StatusText(szPath);
    ::SendMessageA(m_hWndBrowser, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(strStatus.GetString()));
}
