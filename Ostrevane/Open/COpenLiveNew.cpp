/*
 * Edits a copy of one site's fields and hands it back through the public members, without touching
 * the table or the stored list. SetSite and SetNew come before the run; OnInitDialog then fills
 * the controls and notes the starting kind and hot key, and OnOK validates, reads the key and
 * works out m_bModified against that start.
 */
#include "COpenLiveNew.h"

#include "AfxGlobals.h"
#include "COpenLiveDetail.h"
#include "CSiteDialogFactory.h"
#include "CSiteDialogRules.h"
#include "CSiteTable.h"
#include "DDX.h"
#include "ResourceIds.h"

namespace {

const int kMaxText = 64;
const int kEdits[] = {IDC_SITE_NAME,     IDC_SITE_ADDRESS,  IDC_SITE_USER,
                      IDC_SITE_PASSWORD, IDC_SITE_CHANNELS, IDC_SITE_EXTRA};

} // namespace

BEGIN_MESSAGE_MAP(COpenLiveNew, CDialog)
    ON_BN_CLICKED(IDC_SITE_KIND_LAN, &COpenLiveNew::OnKind0)
    ON_BN_CLICKED(IDC_SITE_KIND_DIALUP, &COpenLiveNew::OnKind1)
    ON_BN_CLICKED(IDC_SITE_DETAIL, &COpenLiveNew::OnDetail)
END_MESSAGE_MAP()

COpenLiveNew::COpenLiveNew(CWnd* pParent, CSiteDialogFactory* pDialogs)
    : CDialog(IDD_SITE, pParent)
    , m_bKind0(1)
    , m_bKind1(0)
    , m_bModified(FALSE)
    , m_pNames(NULL)
    , m_bStartKind0(1)
    , m_pUsedHotKeys(NULL)
    , m_nHotKey(CSiteTable::NO_HOT_KEY)
    , m_bHideHotKey(FALSE)
    , m_bFixKind(FALSE)
    , m_bNew(FALSE)
    , m_nPresetHotKey(CSiteTable::NO_HOT_KEY)
    , m_pDialogs(pDialogs != NULL ? pDialogs : &CSiteDialogFactory::Modal())
{}

void COpenLiveNew::SetSite(int nKind, const CString& strName, const CString& strAddress, const CString& strUser,
                           const CString& strPassword, const CString& strChannels, const CString& strExtra,
                           const CString& strDescription, const CDWordArray* pUsedHotKeys, DWORD dwHotKey)
{
    m_bKind1 = nKind != 0 ? 1 : 0;
    m_bKind0 = nKind != 0 ? 0 : 1;
    m_strName = strName;
    m_strAddress = strAddress;
    m_strUser = strUser;
    m_strPassword = strPassword;
    m_strChannels = strChannels;
    m_strExtra = strExtra;
    m_strDescription = strDescription;
    // Only the pointer is kept and OnInitDialog reads through it, so the array must live until the
    // dialog has run.
    m_pUsedHotKeys = pUsedHotKeys;
    m_nHotKey = dwHotKey;
}

// Leaves the fields alone, so it may come before or after SetSite, which in turn does not clear
// m_bNew.
void COpenLiveNew::SetNew(const CStringArray& arrNames)
{
    m_pNames = &arrNames;
    m_bNew = TRUE;
}

void COpenLiveNew::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SITE_HOT_KEY, m_comboHotKey);
    DDX_Text(pDX, IDC_SITE_CHANNELS, m_strChannels);
    DDV_MaxChars(pDX, m_strChannels, kMaxText);
    DDX_Text(pDX, IDC_SITE_EXTRA, m_strExtra);
    DDV_MaxChars(pDX, m_strExtra, kMaxText);
    DDX_Text(pDX, IDC_SITE_PASSWORD, m_strPassword);
    DDV_MaxChars(pDX, m_strPassword, kMaxText);
    DDX_Text(pDX, IDC_SITE_ADDRESS, m_strAddress);
    DDV_MaxChars(pDX, m_strAddress, kMaxText);
    DDX_Text(pDX, IDC_SITE_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxText);
    DDX_Text(pDX, IDC_SITE_USER, m_strUser);
    DDV_MaxChars(pDX, m_strUser, kMaxText);
    DDX_Check(pDX, IDC_SITE_KIND_LAN, m_bKind0);
    DDX_Check(pDX, IDC_SITE_KIND_DIALUP, m_bKind1);
}

BOOL COpenLiveNew::OnInitDialog()
{
    // The base call attaches the combo and loads the edits, so it must precede everything below
    // that uses them.
    CDialog::OnInitDialog();
    if (m_bNew)
    {
        CString strTitle;
        GetWindowText(strTitle);
        SetWindowText(strTitle + " (New)");
    }
    if (m_bFixKind)
    {
        m_bKind0 = 1;
        m_bKind1 = 0;
        ShowKind();
        GetDlgItem(IDC_SITE_KIND_LAN)->EnableWindow(FALSE);
        GetDlgItem(IDC_SITE_KIND_DIALUP)->EnableWindow(FALSE);
    }
    // Noted after m_bFixKind has had its effect, so a kind forced to network does not count as a
    // change by the user.
    m_bStartKind0 = m_bKind0;
    m_nPresetHotKey = m_nHotKey;

    m_comboHotKey.ResetContent();
    m_comboHotKey.SetItemData(m_comboHotKey.AddString("<none>"), CSiteDialogRules::NO_HOT_KEY);
    if (m_pUsedHotKeys != NULL)
    {
        for (DWORD dwKey = CSiteDialogRules::FIRST_HOT_KEY; dwKey <= CSiteDialogRules::LAST_HOT_KEY; ++dwKey)
        {
            BOOL bUsed = FALSE;
            for (INT_PTR i = 0; i < m_pUsedHotKeys->GetSize() && !bUsed; ++i)
                bUsed = (*m_pUsedHotKeys)[i] == dwKey;
            if (bUsed && dwKey != m_nHotKey)
                continue;
            m_comboHotKey.SetItemData(m_comboHotKey.AddString(CSiteDialogRules::HotKeyName(dwKey)), dwKey);
        }
    }
    int nSelect = 0;
    if (!m_bNew)
    {
        for (int i = 0; i < m_comboHotKey.GetCount(); ++i)
        {
            if (m_comboHotKey.GetItemData(i) == m_nHotKey)
            {
                nSelect = i;
                break;
            }
        }
    }
    m_comboHotKey.SetCurSel(nSelect);

    if (m_bHideHotKey)
    {
        GetDlgItem(IDC_SITE_HOT_KEY)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_SITE_HOT_KEY_LABEL)->ShowWindow(SW_HIDE);
    }
    return TRUE;
}

// OnOK reads the kind back from the buttons, so a kind set in the members must be written to them
// here or it would be lost.
void COpenLiveNew::ShowKind()
{
    CheckDlgButton(IDC_SITE_KIND_LAN, m_bKind0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SITE_KIND_DIALUP, m_bKind1 ? BST_CHECKED : BST_UNCHECKED);
}

void COpenLiveNew::OnKind0()
{
    m_bKind0 = 1;
    m_bKind1 = 0;
    ShowKind();
}

void COpenLiveNew::OnKind1()
{
    m_bKind0 = 0;
    m_bKind1 = 1;
    ShowKind();
}

void COpenLiveNew::OnDetail()
{
    // The default text goes into the member before the detail dialog runs, so it stays there even
    // after Cancel.
    if (m_strDescription.IsEmpty())
        m_strDescription.LoadString(IDS_SITE_DEFAULT_DESCRIPTION);
    COpenLiveDetail detail;
    // Taken from the edit because m_strName is not refreshed until OnOK.
    GetDlgItemText(IDC_SITE_NAME, detail.m_strName);
    detail.m_strDescription = m_strDescription;
    detail.m_bReadOnly = FALSE;
    if (m_pDialogs->RunDetailDialog(detail) == IDOK && detail.m_bModified)
    {
        m_strDescription = detail.m_strDescription;
        m_bModified = TRUE;
    }
}

void COpenLiveNew::OnOK()
{
    // A failed exchange, such as a text over 64 characters, keeps the dialog open; so does a
    // validation message below.
    if (!UpdateData(TRUE))
        return;
    const CString strMessage =
        CSiteDialogRules::ValidationMessage(m_strName, m_strAddress, m_strUser, m_strPassword, m_strChannels);
    if (!strMessage.IsEmpty())
    {
        AfxMessageBox(strMessage, MB_ICONHAND);
        return;
    }
    const int nSelected = m_comboHotKey.GetCurSel();
    m_nHotKey = nSelected >= 0 ? static_cast<DWORD>(m_comboHotKey.GetItemData(nSelected))
                               : static_cast<DWORD>(CSiteDialogRules::NO_HOT_KEY);
    if (!m_bNew)
    {
        // The edits count as changed once typed in, while the kind and the key are compared by
        // value, so switching one of those and back leaves m_bModified alone.
        for (int nId : kEdits)
        {
            if (SendDlgItemMessage(nId, EM_GETMODIFY, 0, 0) != 0)
                m_bModified = TRUE;
        }
        if (m_bKind0 != m_bStartKind0 || m_nHotKey != m_nPresetHotKey)
            m_bModified = TRUE;
    }
    EndDialog(IDOK);
}
