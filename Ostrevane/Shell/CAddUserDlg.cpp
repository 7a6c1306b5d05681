/*
 * Edits one user's id, password, description and rights, and leaves the result in the members for
 * the caller to read after IDOK. The caller sets those members before the dialog opens. Rights are
 * split between two list boxes, each shadowed by a byte array of right numbers, and moving a row
 * updates both. Nothing is folded back into m_dwRights until OnOK, which also sets the change
 * flags.
 */
#include "CAddUserDlg.h"

#include "CResourceLibraryLoader.h"
#include "CUserManager.h"
#include "DDX.h"
#include "UserRightNames.h"

BEGIN_MESSAGE_MAP(CAddUserDlg, CDialog)
    ON_BN_CLICKED(IDC_USER_GRANT, &CAddUserDlg::OnGrant)
    ON_BN_CLICKED(IDC_USER_REVOKE, &CAddUserDlg::OnRevoke)
    ON_LBN_SELCHANGE(IDC_USER_GRANTED, &CAddUserDlg::OnSelChangeGranted)
    ON_LBN_SELCHANGE(IDC_USER_AVAILABLE, &CAddUserDlg::OnSelChangeAvailable)
END_MESSAGE_MAP()

CAddUserDlg::CAddUserDlg(CWnd* pParent)
    : CDialog(IDD_ADD_USER, pParent)
    , m_dwRights(0)
    , m_bChanged(FALSE)
    , m_bPasswordChanged(FALSE)
    , m_bIdLocked(FALSE)
    , m_pUsers(NULL)
    , m_bNew(FALSE)
{
    // The names must match the current language before OnInitDialog copies them into the lists.
    SetRightNamesForLanguage(g_LanguageId);
}

void CAddUserDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_USER_AVAILABLE, m_lstAvailable);
    DDX_Control(pDX, IDC_USER_GRANTED, m_lstGranted);
    DDX_Text(pDX, IDC_USER_ID, m_strId);
    // Each length check directly follows its own field's exchange, because a failed check puts the
    // focus back on the control exchanged last.
    DDV_MaxChars(pDX, m_strId, 64);
    DDX_Text(pDX, IDC_USER_PASSWORD, m_strPassword);
    DDV_MaxChars(pDX, m_strPassword, 64);
    DDX_Text(pDX, IDC_USER_CONFIRM, m_strConfirm);
    DDV_MaxChars(pDX, m_strConfirm, 64);
    DDX_Text(pDX, IDC_USER_DESCRIPTION, m_strDescription);
    DDV_MaxChars(pDX, m_strDescription, 256);
}

void CAddUserDlg::EnableControl(int nId, BOOL bEnable)
{
    if (CWnd* pControl = GetDlgItem(nId))
        pControl->EnableWindow(bEnable);
}

void CAddUserDlg::AddEntry(CListBox& list, CByteArray& rights, int nRight)
{
    list.AddString(g_strRightNames[nRight]);
    // Row i of the list and element i of the array must name the same right; MoveSelected relies
    // on it.
    rights.Add(static_cast<BYTE>(nRight));
}

BOOL CAddUserDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    if (m_bNew)
    {
        CString strTitle;
        GetWindowText(strTitle);
        SetWindowText(strTitle + " (New)");
    }
    if (CWnd* pNote = GetDlgItem(IDC_USER_PASSWORD_NOTE))
        pNote->ShowWindow(m_bNew ? SW_HIDE : SW_SHOW);
    if (m_bIdLocked)
        EnableControl(IDC_USER_ID, FALSE);

    m_arrGranted.RemoveAll();
    m_arrAvailable.RemoveAll();
    // This exact value marks an administrator, so it is tested before the rights are split bit by
    // bit.
    if (m_dwRights == ADMINISTRATOR_RIGHTS)
    {
        // Everything is granted and nothing can be changed.
        EnableControl(IDC_USER_ID, FALSE);
        EnableControl(IDC_USER_GRANT, FALSE);
        EnableControl(IDC_USER_REVOKE, FALSE);
        for (int n = 0; n < RIGHT_NAME_COUNT; ++n)
            AddEntry(m_lstGranted, m_arrGranted, n);
        return TRUE;
    }
    for (int n = 0; n < RIGHT_NAME_COUNT; ++n)
    {
        // Bit n stands for right n, the index into the name table. Going upwards leaves both
        // arrays in ascending order.
        if ((m_dwRights & (1u << n)) != 0)
            AddEntry(m_lstGranted, m_arrGranted, n);
        else
            AddEntry(m_lstAvailable, m_arrAvailable, n);
    }
    m_lstAvailable.SetCurSel(0);
    // Selecting a row from code sends no selection message, so the button state is set by hand
    // here.
    if (m_dwRights == 0)
        EnableControl(IDC_USER_REVOKE, FALSE);
    return TRUE;
}

void CAddUserDlg::MoveSelected(CListBox& from, CByteArray& fromRights, CListBox& to, CByteArray& toRights)
{
    const int nSelected = from.GetCurSel();
    // No selection gives a negative index, and the move is then silently dropped.
    if (nSelected < 0 || nSelected >= fromRights.GetSize())
        return;
    // The number and name are taken before the row is deleted, as they cannot be read afterwards.
    const BYTE nRight = fromRights[nSelected];
    CString strName;
    from.GetText(nSelected, strName);
    from.DeleteString(static_cast<UINT>(nSelected));
    fromRights.RemoveAt(nSelected);

    INT_PTR nAt = 0;
    // Finds the place that keeps the target ascending: right 4 moved into 0, 3, 5 goes to index 2.
    while (nAt < toRights.GetSize() && toRights[nAt] <= nRight)
        ++nAt;
    to.InsertString(static_cast<int>(nAt), strName);
    toRights.InsertAt(nAt, nRight);

    // Selecting the first remaining row lets repeated clicks move one right after another.
    if (from.GetCount() > 0)
        from.SetCurSel(0);
}

void CAddUserDlg::OnGrant()
{
    MoveSelected(m_lstAvailable, m_arrAvailable, m_lstGranted, m_arrGranted);
}

void CAddUserDlg::OnRevoke()
{
    MoveSelected(m_lstGranted, m_arrGranted, m_lstAvailable, m_arrAvailable);
}

void CAddUserDlg::OnSelChangeGranted()
{
    // The administrator's buttons were disabled at the start and must stay so when a row is
    // clicked.
    if (m_dwRights == ADMINISTRATOR_RIGHTS)
        return;
    EnableControl(IDC_USER_GRANT, FALSE);
    EnableControl(IDC_USER_REVOKE, TRUE);
}

void CAddUserDlg::OnSelChangeAvailable()
{
    EnableControl(IDC_USER_GRANT, TRUE);
    EnableControl(IDC_USER_REVOKE, FALSE);
}

BOOL CAddUserDlg::IsModified(int nId) const
{
    const CWnd* pEdit = GetDlgItem(nId);
    // The edit control sets this flag when the user types and clears it when its text is set from
    // code, so filling in the initial text does not count as a change.
    return pEdit != NULL && pEdit->SendMessage(EM_GETMODIFY) != 0;
}

BOOL CAddUserDlg::ConfirmOverwrite()
{
    // Without a user list there is nothing to compare with, so no question is asked.
    if (m_pUsers == NULL)
        return TRUE;
    for (int i = 0; i < m_pUsers->GetCount(); ++i)
    {
        // The comparison is case-sensitive: "Anna" and "anna" are different ids.
        if (m_pUsers->m_arrIds[i].Compare(m_strId) != 0)
            continue;
        CString strQuestion;
        strQuestion.Format("\"%s\" is alreay exists. Overwrite ?", m_strId.GetString());
        if (MessageBox(strQuestion, NULL, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return FALSE;
    }
    return TRUE;
}

void CAddUserDlg::OnOK()
{
    // Copies the controls into the members first, as the checks below work on those; a text that
    // is too long keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    if (!ConfirmOverwrite())
        return;
    if (m_strPassword.Compare(m_strConfirm) != 0)
    {
        MessageBox("Password is inconsistent. Retry", NULL, MB_ICONHAND);
        return;
    }

    // The built-in id receives full rights whatever the lists hold, and an administrator's rights
    // are never rebuilt from them.
    if (m_strId.Compare(CUserManager::BuiltInId()) == 0 || m_dwRights == ADMINISTRATOR_RIGHTS)
    {
        m_dwRights = ADMINISTRATOR_RIGHTS;
    }
    else
    {
        // Rebuilt from nothing so that revoked rights drop out: granted rights 0 and 2 give 1 | 4
        // = 5.
        m_dwRights = 0;
        for (INT_PTR i = 0; i < m_arrGranted.GetSize(); ++i)
            m_dwRights |= 1u << m_arrGranted[i];
    }

    if (IsModified(IDC_USER_ID) || IsModified(IDC_USER_DESCRIPTION))
        m_bChanged = TRUE;
    // Typing in either password field counts, even if the text ends up the same. The separate flag
    // tells a new password from a change to the other fields.
    if (IsModified(IDC_USER_PASSWORD) || IsModified(IDC_USER_CONFIRM))
    {
        m_bChanged = TRUE;
        m_bPasswordChanged = TRUE;
    }
    // Closes directly, since the data exchange has already been done above.
    EndDialog(IDOK);
}
