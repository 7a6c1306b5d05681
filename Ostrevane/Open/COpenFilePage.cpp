/*
 * Keeps a list of recorded files in step with the store's recent-file list, and turns the rows
 * picked at OK into session records. Adding and deleting change the store and save it, then reload
 * m_arrFiles and rebuild the rows from that array, so that a row's number is its array index. The
 * host must be set before the page opens: it supplies the store and the right that decides whether
 * files are listed at opening and played at OK. Rows are painted here by custom draw; the
 * shortened path is worked out at each paint and not stored.
 */
#include "COpenFilePage.h"

#include "AfxGlobals.h"
#include "CFileDialog.h"
#include "CSiteStore.h"
#include "CToken.h"
#include "DDX.h"
#include "IOpenSheetHost.h"
#include "ResourceIds.h"

#include <cstring>
#include <vector>

namespace {

const int kRightLocalFile = 4;
const int kColumnWidth = 360; // at least; the column takes the list's whole width
const int kTextMargin = 4;    // between the column's edge and a row's text, as the list leaves it

} // namespace

BEGIN_MESSAGE_MAP(COpenFilePage, CPropertyPage)
    ON_BN_CLICKED(IDC_FILE_ADD, &COpenFilePage::OnAdd)
    ON_BN_CLICKED(IDC_FILE_BROWSE, &COpenFilePage::OnBrowse)
    ON_BN_CLICKED(IDC_FILE_DELETE, &COpenFilePage::OnDelete)
    ON_EN_CHANGE(IDC_FILE_NAME, &COpenFilePage::OnFileNameChange)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_FILE_LIST, &COpenFilePage::OnItemChanged)
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_FILE_LIST, &COpenFilePage::OnCustomDrawList)
END_MESSAGE_MAP()

COpenFilePage::COpenFilePage(IOpenSheetHost* pHost)
    : CPropertyPage(IDD_OPEN_FILE)
    , m_nSelected(0)
    , m_nFileCount(0)
    , m_pHost(pHost)
{
    // Sized once for the largest list, because LoadFileList assigns by index and does not grow the
    // array.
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
    // Stops at the store's capacity or at MAX_FILES, whichever comes first. Array entries past
    // m_nFileCount may be left from a longer list, so readers must go by the count.
    for (int i = 0; i < nCapacity && m_nFileCount < MAX_FILES; ++i)
    {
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
    // The base class runs the data exchange that attaches m_listFiles to its control, so this must
    // come before any use of the list.
    CPropertyPage::OnInitDialog();
    CString strHeading;
    strHeading.LoadString(IDS_FILE_TYPE_LABEL);
    // One column across the list (room kept for the scroll bar), so that no row needs the
    // horizontal scroll bar; a path longer than the column is shortened in its middle.
    CRect rcList;
    m_listFiles.GetClientRect(&rcList);
    const int nWidth = rcList.Width() - ::GetSystemMetrics(SM_CXVSCROLL);
    // A client width of 500 with a 17 pixel scroll bar gives a column of 483; a width of 300 would
    // give 283, so kColumnWidth is used.
    m_listFiles.InsertColumn(0, strHeading, LVCFMT_LEFT, nWidth > kColumnWidth ? nWidth : kColumnWidth);
    m_listFiles.SetExtendedStyle(m_listFiles.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    LoadFileList();
    if (m_pHost->HasRight(kRightLocalFile))
        FillList();
    else
        EnableItem(IDC_FILE_BROWSE, FALSE);
    EnableItem(IDC_FILE_ADD, FALSE);
    // Disabled before the first row is selected: that selection sends LVN_ITEMCHANGED, and
    // CountSelected then enables Delete again.
    EnableItem(IDC_FILE_DELETE, FALSE);
    if (m_listFiles.GetItemCount() > 0)
    {
        FocusFirstRow();
        // FALSE tells the dialog manager that the focus has already been set; TRUE would let it
        // move the focus off the list.
        return FALSE;
    }
    return TRUE;
}

int COpenFilePage::CountSelected()
{
    m_nSelected = 0;
    // Starting at -1 includes row 0 in the search; each call then goes on after the row last
    // found, until -1 ends it.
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

CRect COpenFilePage::TextRect(int nRow) const
{
    CRect rcLabel;
    m_listFiles.GetItemRect(nRow, &rcLabel, LVIR_LABEL);
    // The right edge is set from the column's width, so that the space measured does not depend on
    // the length of the text. A column of 360 leaves 352 pixels once both margins are taken off.
    rcLabel.right = rcLabel.left + m_listFiles.GetColumnWidth(0);
    rcLabel.DeflateRect(kTextMargin, 0);
    return rcLabel;
}

CString COpenFilePage::ShortenPath(HDC hDC, const CString& strPath, int nWidth)
{
    // DT_MODIFYSTRING writes the shortened text back, which may add up to four characters.
    std::vector<char> text(strPath.GetLength() + 5, '\0');
    // The buffer was filled with zeros, so the copied text is terminated without copying a
    // terminator. A path of 20 characters gets 25 bytes: 20, four for the ellipsis and one for the
    // end.
    std::memcpy(text.data(), strPath.GetString(), strPath.GetLength());
    // At least one pixel wide, so that a very narrow column does not give an empty or inverted
    // rectangle. With DT_CALCRECT nothing is drawn; only the text in the buffer is changed.
    RECT rc = {0, 0, nWidth > 0 ? nWidth : 1, 100};
    ::DrawTextA(hDC, text.data(), -1, &rc,
                DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_CALCRECT);
    return CString(text.data());
}

CString COpenFilePage::ShownPath(int nRow)
{
    HDC hDC = ::GetDC(m_listFiles.GetSafeHwnd());
    // A fresh window DC carries the system font. The list's own font is selected so that the path
    // is measured as it appears in the list, and the old one is put back before the DC is
    // released.
    HGDIOBJ hOldFont = ::SelectObject(hDC, reinterpret_cast<HFONT>(m_listFiles.SendMessage(WM_GETFONT)));
    const CString strShown = ShortenPath(hDC, m_listFiles.GetItemText(nRow, 0), TextRect(nRow).Width());
    ::SelectObject(hDC, hOldFont);
    ::ReleaseDC(m_listFiles.GetSafeHwnd(), hDC);
    return strShown;
}

// A row as the list draws it, but with the path shortened in its middle rather than at its
// end, so that the file name stays in sight.
void COpenFilePage::DrawRow(HDC hDC, int nRow)
{
    CRect rcRow;
    m_listFiles.GetItemRect(nRow, &rcRow, LVIR_BOUNDS);
    const BOOL bSelected = (m_listFiles.GetItemState(nRow, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    const BOOL bFocusHere = ::GetFocus() == m_listFiles.GetSafeHwnd();
    int nBack = COLOR_WINDOW;
    int nText = COLOR_WINDOWTEXT;
    if (bSelected)
    {
        // A selected row turns grey while the focus is elsewhere, so the selection stays visible
        // without looking active.
        nBack = bFocusHere ? COLOR_HIGHLIGHT : COLOR_3DFACE;
        nText = bFocusHere ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT;
    }
    ::FillRect(hDC, &rcRow, ::GetSysColorBrush(nBack));
    const CRect rcText = TextRect(nRow);
    const CString strShown = ShortenPath(hDC, m_listFiles.GetItemText(nRow, 0), rcText.Width());
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF crOldText = ::SetTextColor(hDC, ::GetSysColor(nText));
    // DrawText takes a RECT it may write to, so it gets a copy. DT_END_ELLIPSIS cuts what is still
    // too wide after the middle has been shortened.
    RECT rcDraw = rcText;
    ::DrawTextA(hDC, strShown, -1, &rcDraw, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_END_ELLIPSIS);
    ::SetTextColor(hDC, crOldText);
    ::SetBkMode(hDC, nOldMode);
    if (bFocusHere && (m_listFiles.GetItemState(nRow, LVIS_FOCUSED) & LVIS_FOCUSED) != 0)
        ::DrawFocusRect(hDC, &rcRow);
}

void COpenFilePage::OnCustomDrawList(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVCUSTOMDRAW* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    switch (pDraw->nmcd.dwDrawStage)
    {
        // Item notifications come only when asked for here; without this answer DrawRow would not
        // be reached.
        case CDDS_PREPAINT:
            *pResult = CDRF_NOTIFYITEMDRAW;
            return;
        case CDDS_ITEMPREPAINT:
            // The row is complete after this call, and CDRF_SKIPDEFAULT keeps the list from
            // painting its own version over it.
            DrawRow(pDraw->nmcd.hdc, static_cast<int>(pDraw->nmcd.dwItemSpec));
            *pResult = CDRF_SKIPDEFAULT;
            return;
        default:
            *pResult = CDRF_DODEFAULT;
            return;
    }
}

void COpenFilePage::OnFileNameChange()
{
    // Brings the edit's new text into m_strFileName first, since Add follows that member.
    UpdateData(TRUE);
    EnableItem(IDC_FILE_ADD, !m_strFileName.IsEmpty());
}

void COpenFilePage::OnBrowse()
{
    CString strLabel;
    strLabel.LoadString(IDS_FILE_TYPE_LABEL);
    // Pairs of label and pattern are separated by "|", and "||" ends the filter.
    const CString strFilter = "YRB " + strLabel + "(*.yrb)|*.yrb|All Files (*.*)|*.*||";
    CFileDialog dialog(TRUE, NULL, NULL, OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter,
                       NULL);
    if (dialog.DoModal() != IDOK)
        return;
    CString strNames;
    // Two picked files become "C:\a.yrb;C:\b.yrb", the form OnAdd splits again. Nothing reaches
    // the store until Add is pressed.
    for (POSITION pos = dialog.GetStartPosition(); pos != NULL;)
    {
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
    // When the tokenizer finds nothing, the whole text counts as one entry, so parts is never
    // empty below.
    if (!token.MoreTokens())
        parts.push_back(m_strFileName);
    while (token.MoreTokens())
        parts.push_back(token.GetNextToken());
    for (const CString& strPart : parts)
    {
        if (++m_nFileCount >= MAX_FILES)
        {
            AfxMessageBox("List Box is full", MB_ICONHAND);
            return;
        }
        store.AppendRecent(CSiteStore::LIST_FILE, strPart);
        store.SaveRecentList(CSiteStore::LIST_FILE);
    }
    // Reading the store again replaces the count kept by the loop with the number of entries the
    // store really returns, and the rows follow it.
    LoadFileList();
    FillList();
    FocusFirstRow();
    m_strFileName.Empty();
    SetDlgItemText(IDC_FILE_NAME, m_strFileName);
}

void COpenFilePage::OnDelete()
{
    UpdateData(TRUE);
    std::vector<int> rows;
    for (int nRow = m_listFiles.GetNextItem(-1, LVNI_SELECTED); nRow >= 0;
         nRow = m_listFiles.GetNextItem(nRow, LVNI_SELECTED))
        rows.push_back(nRow);
    CSiteStore& store = Store();
    // Highest row first, so that entries closing up behind a removed one cannot shift those still
    // to be removed.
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
    // The member changes meaning here, from picked rows to filled records. Without the right it
    // stays 0, so the view gets no records from this page.
    m_nSelected = 0;
    UpdateData(TRUE);
    if (m_pHost->HasRight(kRightLocalFile))
    {
        for (int nRow = m_listFiles.GetNextItem(-1, LVNI_SELECTED); nRow >= 0 && m_nSelected < MAX_SESSIONS;
             nRow = m_listFiles.GetNextItem(nRow, LVNI_SELECTED))
        {
            SessionRecord& record = m_Sessions[m_nSelected++];
            record.mode = SESSION_LOCAL_FILE;
            record.server = m_listFiles.GetItemText(nRow, 0);
        }
        // The typed text serves only when no row is picked; with neither, the method returns
        // before the base class's OnOK.
        if (m_nSelected == 0)
        {
            if (m_strFileName.IsEmpty())
                return;
            m_Sessions[0].mode = SESSION_LOCAL_FILE;
            m_Sessions[0].server = m_strFileName;
            m_nSelected = 1;
        }
    }
    CPropertyPage::OnOK();
}
