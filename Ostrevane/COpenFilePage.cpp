/*
 * Lets the user keep a list of recently used local files, and turns the chosen ones into session
 * records when the page is confirmed. The site store holds the lasting list; LoadFileList copies
 * it into m_arrFiles, and FillList shows that copy. After each change the same round is made:
 * change the store, save it, reload, refill. The host supplies the store and decides whether the
 * user has the right to local files.
 */
#include "COpenFilePage.h"

#include "AfxGlobals.h"
#include "CFileDialog.h"
#include "CSiteStore.h"
#include "CToken.h"
#include "DDX.h"
#include "IOpenSheetHost.h"
#include "ResourceIds.h"

#include <vector>

namespace {

const int kRightLocalFile = 4;

} // namespace

BEGIN_MESSAGE_MAP(COpenFilePage, CPropertyPage)
    ON_BN_CLICKED(IDC_FILE_ADD, &COpenFilePage::OnAdd)
    ON_BN_CLICKED(IDC_FILE_BROWSE, &COpenFilePage::OnBrowse)
    ON_BN_CLICKED(IDC_FILE_DELETE, &COpenFilePage::OnDelete)
    ON_EN_CHANGE(IDC_FILE_NAME, &COpenFilePage::OnFileNameChange)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_FILE_LIST, &COpenFilePage::OnItemChanged)
END_MESSAGE_MAP()

COpenFilePage::COpenFilePage(IOpenSheetHost* pHost)
    : CPropertyPage(IDD_OPEN_FILE)
    , m_nSelected(0)
    , m_nFileCount(0)
    , m_pHost(pHost)
{
    // Sized once to its full length, because LoadFileList assigns by index and does not make the
    // array grow.
    m_arrFiles.SetSize(MAX_FILES);
}

CSiteStore& COpenFilePage::Store() const
{
    ASSERT(m_pHost != NULL);
    return m_pHost->GetSiteStore();
}

void COpenFilePage::EnableItem(int nId, BOOL bEnable)
{
    if (CWnd* pItem = GetDlgItem(nId))
        pItem->EnableWindow(bEnable);
}

void COpenFilePage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FILE_LIST, m_listFiles);
    DDX_Text(pDX, IDC_FILE_NAME, m_strFileName);
}

int COpenFilePage::LoadFileList()
{
    CSiteStore& store = Store();
    const int nCapacity = store.GetRecentCapacity(CSiteStore::LIST_FILE);
    m_nFileCount = 0;
    for (int i = 0; i < nCapacity && m_nFileCount < MAX_FILES; ++i) {
        // Empty slots are skipped, so the names close up at the front: "a", "", "b" gives "a", "b"
        // and a count of 2.
        const CString strEntry = store.GetRecentEntry(CSiteStore::LIST_FILE, i);
        if (!strEntry.IsEmpty())
            m_arrFiles[m_nFileCount++] = strEntry;
    }
    store.m_FileList.m_nCount = m_nFileCount;
    return m_nFileCount;
}

void COpenFilePage::FillList()
{
    m_listFiles.DeleteAllItems();
    for (int i = 0; i < m_nFileCount; ++i)
        m_listFiles.InsertItem(i, m_arrFiles[i]);
}

void COpenFilePage::FocusFirstRow()
{
    m_listFiles.SetFocus();
    m_listFiles.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

BOOL COpenFilePage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CString strHeading;
    strHeading.LoadString(IDS_FILE_TYPE_LABEL);
    m_listFiles.InsertColumn(0, strHeading, LVCFMT_LEFT, 360);
    LoadFileList();
    if (m_pHost->HasRight(kRightLocalFile))
        FillList();
    else
        EnableItem(IDC_FILE_BROWSE, FALSE);
    EnableItem(IDC_FILE_ADD, FALSE);
    EnableItem(IDC_FILE_DELETE, FALSE);
    // FALSE tells the dialog manager that the focus is already set. With TRUE it would move the
    // focus to the first control and away from the list.
    if (m_listFiles.GetItemCount() > 0) {
        FocusFirstRow();
        return FALSE;
    }
    return TRUE;
}

int COpenFilePage::CountSelected()
{
    m_nSelected = 0;
    // The selection is counted afresh each time and not adjusted by one, as a single click can
    // change several rows. Delete is enabled as long as one row is selected.
    for (int nRow = m_listFiles.GetNextItem(-1, LVNI_SELECTED); nRow >= 0;
         nRow = m_listFiles.GetNextItem(nRow, LVNI_SELECTED))
        ++m_nSelected;
    EnableItem(IDC_FILE_DELETE, m_nSelected >= 1);
    return m_nSelected;
}

void COpenFilePage::OnItemChanged(NMHDR*, LRESULT* pResult)
{
    CountSelected();
    *pResult = 0;
}

void COpenFilePage::OnFileNameChange()
{
    UpdateData(TRUE);
    EnableItem(IDC_FILE_ADD, !m_strFileName.IsEmpty());
}

void COpenFilePage::OnBrowse()
{
    CString strLabel;
    strLabel.LoadString(IDS_FILE_TYPE_LABEL);
    const CString strFilter = "YRB " + strLabel + "(*.yrb)|*.yrb|All Files (*.*)|*.*||";
    CFileDialog dialog(TRUE, NULL, NULL, OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter,
                       NULL);
    if (dialog.DoModal() != IDOK)
        return;
    CString strNames;
    // Several chosen files become one text with ";" between them, such as "C:\a.yrb;C:\b.yrb",
    // which OnAdd takes apart again.
    for (POSITION pos = dialog.GetStartPosition(); pos != NULL;) {
        if (!strNames.IsEmpty())
            strNames += ";";
        strNames += dialog.GetNextPathName(pos);
    }
    m_strFileName = strNames;
    SetDlgItemText(IDC_FILE_NAME, m_strFileName);
    EnableItem(IDC_FILE_ADD, !m_strFileName.IsEmpty());
}

void COpenFilePage::OnAdd()
{
    UpdateData(TRUE);
    if (m_strFileName.IsEmpty())
        return;
    CSiteStore& store = Store();
    std::vector<CString> parts;
    CToken token(m_strFileName, ";");
    // If the tokenizer has nothing to offer, the whole text counts as one name.
    if (!token.MoreTokens())
        parts.push_back(m_strFileName);
    while (token.MoreTokens())
        parts.push_back(token.GetNextToken());
    for (const CString& strPart : parts) {
        if (++m_nFileCount >= MAX_FILES) {
            AfxMessageBox("List Box is full", MB_ICONHAND);
            return;
        }
        // Each name is saved as soon as it is appended, so the names before a stop at the full
        // list are already stored.
        store.AppendRecent(CSiteStore::LIST_FILE, strPart);
        store.SaveRecentList(CSiteStore::LIST_FILE);
    }
    LoadFileList();
    FillList();
    FocusFirstRow();
    m_strFileName.Empty();
    SetDlgItemText(IDC_FILE_NAME, m_strFileName);
}

void COpenFilePage::OnDelete()
{
    UpdateData(TRUE);
    // The rows are collected before anything is removed, since the search for the next selected
    // row needs an unchanged list.
    std::vector<int> rows;
    for (int nRow = m_listFiles.GetNextItem(-1, LVNI_SELECTED); nRow >= 0;
         nRow = m_listFiles.GetNextItem(nRow, LVNI_SELECTED))
        rows.push_back(nRow);
    CSiteStore& store = Store();
    // Goes from the last row to the first, so that a removal does not move the entries still to
    // go: of rows 1 and 3, 3 is removed first and 1 still means the same entry.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        store.m_FileList.Remove(*it);
    store.SaveRecentList(CSiteStore::LIST_FILE);
    LoadFileList();
    FillList();
    if (m_nFileCount > 0)
        FocusFirstRow();
    else
        EnableItem(IDC_FILE_DELETE, FALSE);
    m_strFileName.Empty();
    SetDlgItemText(IDC_FILE_NAME, m_strFileName);
    EnableItem(IDC_FILE_ADD, !m_strFileName.IsEmpty());
}

void COpenFilePage::OnOK()
{
    m_nSelected = 0;
    // Brings the typed name into m_strFileName, which is needed below when no row is selected.
    UpdateData(TRUE);
    if (m_pHost->HasRight(kRightLocalFile)) {
        // Selected rows fill m_Sessions from the front, and rows beyond MAX_SESSIONS are left out.
        // The server field carries the file name in this mode.
        for (int nRow = m_listFiles.GetNextItem(-1, LVNI_SELECTED); nRow >= 0 && m_nSelected < MAX_SESSIONS;
             nRow = m_listFiles.GetNextItem(nRow, LVNI_SELECTED)) {
            SessionRecord& record = m_Sessions[m_nSelected++];
            record.mode = SESSION_LOCAL_FILE;
            record.server = m_listFiles.GetItemText(nRow, 0);
        }
        // The typed name counts only when no row is selected. With neither a row nor a name the
        // page stays open, because the base OnOK is not reached.
        if (m_nSelected == 0) {
            if (m_strFileName.IsEmpty())
                return;
            m_Sessions[0].mode = SESSION_LOCAL_FILE;
            m_Sessions[0].server = m_strFileName;
            m_nSelected = 1;
        }
    }
    CPropertyPage::OnOK();
}
