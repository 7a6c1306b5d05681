/*
 * Shows the accounts of the host's user store and carries out the administrator's changes on it.
 * Each change goes to the store as soon as its dialog is confirmed, not when the sheet gets OK.
 * The list is then refilled, which keeps item numbers equal to store indexes and brings the
 * buttons up to date. The handlers check the rights again themselves and do not rely on disabled
 * buttons.
 */
#include "COptionUser.h"

#include "AfxGlobals.h"
#include "CAddUserDlg.h"
#include "COptionDialogs.h"
#include "CUserManager.h"
#include "DDX.h"
#include "IOptionSheetHost.h"
#include "ResourceIds.h"

#include <commdlg.h>

namespace {

// Column widths in pixels.
const int kIdWidth = 90;
const int kDescriptionWidth = 250; // at least

} // namespace

BEGIN_MESSAGE_MAP(COptionUser, CPropertyPage)
    ON_BN_CLICKED(IDC_USERS_ADD, &COptionUser::OnAdd)
    ON_BN_CLICKED(IDC_USERS_DELETE, &COptionUser::OnDelete)
    ON_BN_CLICKED(IDC_USERS_PROPERTIES, &COptionUser::OnProperties)
    ON_BN_CLICKED(IDC_USERS_IMPORT, &COptionUser::OnImport)
    ON_BN_CLICKED(IDC_USERS_EXPORT, &COptionUser::OnExport)
    ON_NOTIFY(NM_CLICK, IDC_USERS_LIST, &COptionUser::OnListClick)
    ON_NOTIFY(NM_DBLCLK, IDC_USERS_LIST, &COptionUser::OnListDblClk)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_USERS_LIST, &COptionUser::OnItemChanged)
END_MESSAGE_MAP()

COptionUser::COptionUser(IOptionSheetHost* pHost, COptionDialogs* pDialogs)
    : CPropertyPage(IDD_OPTION_USER)
    , m_pHost(pHost)
    , m_pDialogs(pDialogs)
{}

// Asks the host on each call, so the page keeps no pointer to the store.
CUserManager& COptionUser::Users() const
{
    return m_pHost->GetUsers();
}

void COptionUser::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    // Attaches m_listUsers to the control; the list cannot be used before the first exchange has
    // run.
    DDX_Control(pDX, IDC_USERS_LIST, m_listUsers);
    DDX_Text(pDX, IDC_USERS_CURRENT, m_strCurrentUser);
}

void COptionUser::EnableItem(int nId, BOOL bEnable)
{
    if (CWnd* pItem = GetDlgItem(nId))
        pItem->EnableWindow(bEnable);
}

// Call it after every change to the store: OnProperties uses the selected item number directly as
// an index into the store's arrays. Refilling drops the selection, so Delete and Properties end up
// disabled.
void COptionUser::FillUserList()
{
    m_listUsers.DeleteAllItems();
    CUserManager& users = Users();
    for (int i = 0; i < users.GetCount(); ++i)
    {
        m_listUsers.InsertItem(i, users.m_arrIds[i]);
        m_listUsers.SetItemText(i, 1, users.m_arrDescriptions[i]);
    }
    UpdateButtons();
}

BOOL COptionUser::OnInitDialog()
{
    // The base call runs the first data exchange, which attaches the list, so the columns can only
    // be added after it.
    CPropertyPage::OnInitDialog();
    CString strHeading;
    strHeading.LoadString(IDS_USERS_COLUMN_ID);
    m_listUsers.InsertColumn(0, strHeading, LVCFMT_LEFT, kIdWidth);
    strHeading.LoadString(IDS_USERS_COLUMN_DESCRIPTION);
    // The description takes what the list has beyond the ID (room kept for the scroll bar).
    CRect rcList;
    m_listUsers.GetClientRect(&rcList);
    // With a client width of 400 and a scroll bar of 17, 400 - 17 - 90 gives 293. A width of 300
    // would give 193, so the minimum of 250 is used and the columns run wider than the list.
    const int nDescriptionWidth = rcList.Width() - ::GetSystemMetrics(SM_CXVSCROLL) - kIdWidth;
    m_listUsers.InsertColumn(1, strHeading, LVCFMT_LEFT,
                             nDescriptionWidth > kDescriptionWidth ? nDescriptionWidth : kDescriptionWidth);
    m_listUsers.SetExtendedStyle(m_listUsers.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_strCurrentUser = Users().m_strLoggedOnId;
    FillUserList();
    const BOOL bAdministrator = Users().IsAdministrator();
    EnableItem(IDC_USERS_ADD, bAdministrator);
    EnableItem(IDC_USERS_IMPORT, bAdministrator);
    EnableItem(IDC_USERS_EXPORT, bAdministrator);
    EnableItem(IDC_USERS_DELETE, FALSE);
    EnableItem(IDC_USERS_PROPERTIES, FALSE);
    // Puts m_strCurrentUser into its control; the exchange inside the base call ran before it was
    // set.
    UpdateData(FALSE);
    return TRUE;
}

int COptionUser::SelectedItem() const
{
    // Searching from -1 includes item 0 and returns the first selected item.
    return m_listUsers.GetNextItem(-1, LVNI_SELECTED);
}

BOOL COptionUser::IsDeletable(const CString& strId) const
{
    return strId != CUserManager::BuiltInId() && strId != Users().m_strLoggedOnId;
}

// Properties needs a selection and administrator rights; Delete needs an account that passes
// IsDeletable as well.
void COptionUser::UpdateButtons()
{
    const int nItem = SelectedItem();
    if (nItem < 0 || !Users().IsAdministrator())
    {
        EnableItem(IDC_USERS_PROPERTIES, FALSE);
        EnableItem(IDC_USERS_DELETE, FALSE);
        return;
    }
    EnableItem(IDC_USERS_PROPERTIES, TRUE);
    EnableItem(IDC_USERS_DELETE, IsDeletable(m_listUsers.GetItemText(nItem, 0)));
}

void COptionUser::OnListClick(NMHDR*, LRESULT* pResult)
{
    UpdateButtons();
    *pResult = 0;
}

void COptionUser::OnItemChanged(NMHDR*, LRESULT* pResult)
{
    UpdateButtons();
    *pResult = 0;
}

void COptionUser::OnListDblClk(NMHDR*, LRESULT* pResult)
{
    // OnProperties checks rights and selection itself, so a double click on empty space opens no
    // dialog.
    OnProperties();
    *pResult = 0;
}

void COptionUser::OnAdd()
{
    CUserManager& users = Users();
    if (!users.IsAdministrator())
        return;
    // Checked before the dialog opens, so nobody fills in an account there is no room for.
    if (users.GetCount() >= CUserManager::MAX_ACCOUNTS)
    {
        AfxMessageBox("Maximum user exceeded", MB_ICONHAND);
        return;
    }
    CAddUserDlg dialog(this);
    dialog.m_bNew = TRUE;
    dialog.m_dwRights = 0;
    dialog.m_pUsers = &users;
    if (m_pDialogs->RunUserDialog(dialog) != IDOK)
        return;
    // The final FALSE marks the password as newly typed text; OnProperties passes TRUE when it
    // hands back the stored hash.
    users.SetUser(dialog.m_dwRights, dialog.m_strId, dialog.m_strPassword, dialog.m_strDescription, FALSE);
    FillUserList();
}

void COptionUser::OnProperties()
{
    CUserManager& users = Users();
    if (!users.IsAdministrator())
    {
        AfxMessageBox("Only Administrator can view user properties", MB_ICONHAND);
        return;
    }
    const int nItem = SelectedItem();
    if (nItem < 0 || nItem >= users.GetCount())
        return;
    // Copies, because the store's arrays may change in SetUser while the old ID is still needed
    // for the delete.
    const CString strOldId = users.m_arrIds[nItem];
    const DWORD dwOldRights = users.m_arrRights[nItem];
    CAddUserDlg dialog(this);
    dialog.m_strId = strOldId;
    // The stored hash fills both password fields, so they agree if the user leaves them alone.
    // m_bPasswordChanged later tells SetUser whether the text is still that hash.
    dialog.m_strPassword = users.m_arrHashes[nItem];
    dialog.m_strConfirm = users.m_arrHashes[nItem];
    dialog.m_dwRights = dwOldRights;
    dialog.m_strDescription = users.m_arrDescriptions[nItem];
    // A new ID ends in deleting the old entry, which must not happen to the account in use.
    dialog.m_bIdLocked = strOldId == users.m_strLoggedOnId;
    dialog.m_pUsers = &users;
    if (m_pDialogs->RunUserDialog(dialog) != IDOK)
        return;
    // The rights are compared separately from m_bChanged; when both are unchanged the store is not
    // touched.
    if (!dialog.m_bChanged && dialog.m_dwRights == dwOldRights)
        return;
    // Stored first: the old ID goes only once the new entry is there.
    if (!users.SetUser(dialog.m_dwRights, dialog.m_strId, dialog.m_strPassword, dialog.m_strDescription,
                       !dialog.m_bPasswordChanged)) {
        AfxMessageBox("The user account could not be stored; it is unchanged.", MB_ICONHAND);
        FillUserList();
        return;
    }
    // Renaming "ann" to "anna" stores "anna" and then deletes "ann". With the ID unchanged,
    // SetUser has already updated the entry and a delete would remove it.
    if (dialog.m_strId != strOldId)
        users.DeleteUser(strOldId);
    FillUserList();
}

void COptionUser::OnDelete()
{
    CUserManager& users = Users();
    const int nItem = SelectedItem();
    if (!users.IsAdministrator() || nItem < 0)
        return;
    const CString strId = m_listUsers.GetItemText(nItem, 0);
    // Repeats the test behind the button, since a command can arrive while the button is disabled.
    if (!IsDeletable(strId))
        return;
    users.DeleteUser(strId);
    FillUserList();
}

CString COptionUser::FileFilter() const
{
    CString strLabel;
    strLabel.LoadString(IDS_FILE_TYPE_LABEL);
    return "XUR " + strLabel + "(*.xur)|*.xur|";
}

void COptionUser::OnImport()
{
    CUserManager& users = Users();
    if (!users.IsAdministrator())
        return;
    CString strPath;
    if (m_pDialogs->ChooseFile(TRUE, "xur", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, FileFilter(), this, strPath))
        users.ImportUsers(strPath);
    // Runs after a cancel too, where it just rebuilds the same list and clears the selection.
    FillUserList();
}

void COptionUser::OnExport()
{
    CUserManager& users = Users();
    if (!users.IsAdministrator())
        return;
    CString strPath;
    // Exporting leaves the store as it is, so no refill follows.
    if (m_pDialogs->ChooseFile(FALSE, "xur", "Pellisar.xur", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, FileFilter(), this,
                               strPath))
        users.ExportUsers(strPath);
}
