/*
 * Runs the modal list in which the operator marks remote files and names the local folder they go
 * to. OnInitDialog fills the controls from the caller's arrays and the option profile; later
 * changes of folder or selection arrive as notifications, refresh the matching text and end in
 * UpdateOk, which decides whether OK is available. The controls hold the working state, and only
 * OnOK copies it into m_strFolder and m_selection, where the caller can read it once the window is
 * gone.
 */
#include "CFileListDlg.h"

#include "CFilePwdDlg.h"
#include "COptionDialogs.h"
#include "FileListTexts.h"
#include "OptionProfile.h"
#include "ResourceIds.h"
#include "TimeOutNotice.h"

#include <commctrl.h>

namespace {
const char kLastSaveFolder[] = "LastSaveFolder";
const char kReceiveTimeOut[] = "Receive TimeOut";
const int kDefaultReceiveTimeOut = 5;
} // namespace

BEGIN_MESSAGE_MAP(CFileListDlg, CDialog)
    ON_BN_CLICKED(IDC_FILE_LIST_BROWSE, &CFileListDlg::OnBrowse)
    ON_BN_CLICKED(IDC_FILE_LIST_SELECT_ALL, &CFileListDlg::OnSelectAll)
    ON_EN_CHANGE(IDC_FILE_LIST_FOLDER, &CFileListDlg::OnFolderChange)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_FILE_LIST_FILES, &CFileListDlg::OnItemChanged)
END_MESSAGE_MAP()

CFileListDlg::CFileListDlg(CWnd* pParent, const CString& strDescription, const CStringArray& arrNames,
                           const CStringArray& arrSizes, const CString& strTimeFormat)
    : CDialog(IDD_FILE_LIST, pParent)
    , m_strDescription(strDescription)
    , m_arrNames(arrNames)
    , m_arrSizes(arrSizes)
    , m_strTimeFormat(strTimeFormat)
    , m_pChooser(nullptr)
{}

COptionDialogs& CFileListDlg::Chooser()
{
    return m_pChooser ? *m_pChooser : COptionDialogs::Modal();
}

void CFileListDlg::EndList()
{
    // Before DoModal has made the window, or after it has gone, there is nothing to end. On a
    // running list DoModal returns IDCANCEL, so a caller testing for IDOK takes no files.
    if (m_hWnd != NULL)
        EndDialog(IDCANCEL);
}

BOOL CFileListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The list is attached before the folder is set, because OnFolderChange ignores notices until
    // m_list has a window.
    m_list.SubclassDlgItem(IDC_FILE_LIST_FILES, this);
    SetDlgItemText(IDC_FILE_LIST_DESCRIPTION, m_strDescription);
    SetDlgItemText(IDC_FILE_LIST_FREE_SPACE, "");
    SetDlgItemText(IDC_FILE_LIST_SELECTED_SIZE, "");

    // The folder first: its change notice finds no rows yet and leaves OK off.
    const CString strFolder = OptionProfile::ReadText(kLastSaveFolder);
    SetDlgItemText(IDC_FILE_LIST_FOLDER, strFolder);
    if (!strFolder.IsEmpty())
        ShowFreeSpace();

    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.InsertColumn(0, "File Time", LVCFMT_LEFT, kTimeColumnWidth);
    m_list.InsertColumn(1, "File Size", LVCFMT_RIGHT, kSizeColumnWidth);
    for (INT_PTR i = 0; i < m_arrNames.GetSize(); ++i)
    {
        const int nRow = m_list.InsertItem(int(i), m_arrNames[i]);
        // With fewer sizes than names the surplus rows keep an empty size column: 3 names and 2
        // sizes leave row 2 blank.
        if (nRow >= 0 && i < m_arrSizes.GetSize())
            m_list.SetItemText(nRow, 1, m_arrSizes[i]);
    }

    GetDlgItem(IDOK)->EnableWindow(FALSE);

    SYSTEMTIME now;
    ::GetLocalTime(&now);
    CString strTemplate;
    strTemplate.LoadString(IDS_RECEIVE_TIMEOUT_NOTICE);
    const CString strFormat = m_strTimeFormat;
    SetDlgItemText(IDC_FILE_LIST_NOTICE,
                   TimeOutNotice::Build(strTemplate, OptionProfile::ReadInt(kReceiveTimeOut, kDefaultReceiveTimeOut),
                                        now, [&strFormat](const SYSTEMTIME& deadline) {
                                            return CFilePwdDlg::FormatTimeOfDay(deadline, strFormat);
                                        }));
    return TRUE;
}

CString CFileListDlg::FolderText() const
{
    CString strFolder;
    GetDlgItemText(IDC_FILE_LIST_FOLDER, strFolder);
    return strFolder;
}

void CFileListDlg::CollectSelection(CWordArray& selection) const
{
    selection.RemoveAll();
    // GetNextItem walks the rows in order, so the indexes come ascending.
    for (int nRow = m_list.GetNextItem(-1, LVNI_SELECTED); nRow >= 0; nRow = m_list.GetNextItem(nRow, LVNI_SELECTED))
        selection.Add(WORD(nRow));
}

void CFileListDlg::ShowFreeSpace()
{
    ULARGE_INTEGER available = {};
    const CString strFolder = FolderText();
    CString strText;
    // The figure is what the calling user may still write, which a disk quota can make smaller
    // than the volume's free space. On failure strText stays empty and wipes the previous folder's
    // figure.
    if (!strFolder.IsEmpty() && ::GetDiskFreeSpaceExA(strFolder, &available, NULL, NULL))
        strText = FileListTexts::FreeSpaceText(available.QuadPart);
    SetDlgItemText(IDC_FILE_LIST_FREE_SPACE, strText);
}

void CFileListDlg::ShowSelectedSize()
{
    CWordArray selection;
    CollectSelection(selection);
    // Row numbers serve as indexes into m_arrSizes, so the rows must keep the order in which
    // OnInitDialog inserted them.
    SetDlgItemText(IDC_FILE_LIST_SELECTED_SIZE, FileListTexts::SelectedSizeText(m_arrSizes, selection));
    UpdateOk();
}

void CFileListDlg::UpdateOk()
{
    GetDlgItem(IDOK)->EnableWindow(!FolderText().IsEmpty() && m_list.GetSelectedCount() > 0);
}

void CFileListDlg::OnBrowse()
{
    CString strChosen;
    if (!Chooser().ChooseFolder(FolderText(), this, strChosen))
        return;
    SetDlgItemText(IDC_FILE_LIST_FOLDER, strChosen);
    OptionProfile::WriteText(kLastSaveFolder, strChosen);
    ShowFreeSpace();
    UpdateOk();
}

void CFileListDlg::OnSelectAll()
{
    m_list.SetFocus();
    // Index -1 applies the state to all rows in one call.
    m_list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    ShowFreeSpace();
    ShowSelectedSize();
}

void CFileListDlg::OnFolderChange()
{
    // Edit notices can arrive while the dialog is still being set up; UpdateOk needs the list's
    // window, which m_list has only after SubclassDlgItem.
    if (m_list.m_hWnd == NULL)
        return;
    ShowFreeSpace();
    UpdateOk();
}

void CFileListDlg::OnItemChanged(NMHDR* pNotify, LRESULT* pResult)
{
    const NMLISTVIEW* pChange = reinterpret_cast<const NMLISTVIEW*>(pNotify);
    // The bits that differ between old and new state show what changed. Going from focused (1) to
    // focused and selected (3) gives 3 ^ 1 = 2, which is LVIS_SELECTED, so the size is worked out
    // again; gaining focus alone gives 1 ^ 0 = 1 and is ignored.
    if ((pChange->uChanged & LVIF_STATE) && ((pChange->uNewState ^ pChange->uOldState) & LVIS_SELECTED))
        ShowSelectedSize();
    *pResult = 0;
}

void CFileListDlg::OnOK()
{
    CollectSelection(m_selection);
    m_strFolder = FolderText();
    if (m_selection.GetSize() == 0 || m_strFolder.IsEmpty())
    {
        // Nothing to copy, or nowhere to: the list stays open.
        if (m_selection.GetSize() == 0)
            SetDlgItemText(IDC_FILE_LIST_SELECTED_SIZE, "");
        GetDlgItem(IDOK)->EnableWindow(FALSE);
        return;
    }
    EndDialog(IDOK);
}
