/*
 * Keeps a list of recently used file names, reads and writes it through the application's profile,
 * and turns it into numbered menu items. The names sit in a fixed number of places with the newest
 * at 0; adding or removing one shifts its neighbours so that no gap opens. The menu update takes
 * the names from the front and stops at the first empty place, asking GetDisplayName for each
 * text, which either drops the current folder or shortens the path. ReadList replaces what the
 * places hold, so names added before it are lost unless WriteList has run.
 */
#include "CRecentFileList.h"

#include "CCmdUI.h"
#include "CMenu.h"
#include "CWinApp.h"

namespace {

BOOL IsSeparator(char ch)
{
    return ch == '\\' || ch == '/';
}

// Where the file's name starts (after the last separator).
int FileNameStart(const CString& path)
{
    // The character tested is the one before i, so i itself is the start of the name. A drive
    // without a separator also ends the folder part: "C:a.txt" gives 2. A path that ends in a
    // separator gives its full length, which means an empty name.
    for (int i = path.GetLength(); i > 0; --i) {
        if (IsSeparator(path[i - 1]) || (i == 2 && path[1] == ':'))
            return i;
    }
    return 0;
}

// The length of the part no shortening takes away: "C:\" or "\\server\share\".
int RootLength(const CString& path)
{
    const int length = path.GetLength();
    if (length >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // The second separator after the leading pair ends the share: "\\srv\pub\a.txt" gives 10.
        // With fewer separators the whole path counts as root.
        int separators = 0;
        for (int i = 2; i < length; ++i) {
            if (IsSeparator(path[i]) && ++separators == 2)
                return i + 1;
        }
        return length;
    }
    if (length >= 3 && path[1] == ':' && IsSeparator(path[2]))
        return 3;
    if (length >= 1 && IsSeparator(path[0]))
        return 1;
    return 0;
}

// path in at most nMaxLength characters: the root, "...", and as many of the last folders
// as fit before the file's name.
CString AbbreviatePath(const CString& path, int nMaxLength, BOOL bAtLeastName)
{
    if (path.GetLength() <= nMaxLength)
        return path;
    const int nameStart = FileNameStart(path);
    const CString name = path.Mid(nameStart);
    const CString root = path.Left(RootLength(path));
    const CString ellipsis = "...\\";
    // Even with no folder kept, the root and the dots must fit beside the name. If they don't, the
    // name stands alone, whole or cut to nMaxLength.
    if (root.GetLength() + ellipsis.GetLength() + name.GetLength() > nMaxLength)
        return bAtLeastName ? name : name.Left(nMaxLength);

    // Take folders from the end while they fit.
    CString tail = name;
    int end = nameStart - 1; // the separator before the part taken so far
    // With nMaxLength 22, "C:\one\two\three\file.txt" (25 characters) first takes "three": 3 + 4 +
    // 5 + 1 + 8 = 21 fits. Then "two" would need 3 + 4 + 3 + 1 + 14 = 25, so the result is
    // "C:\...\three\file.txt".
    while (end > root.GetLength()) {
        int start = end;
        while (start > root.GetLength() && !IsSeparator(path[start - 1]))
            --start;
        const CString folder = path.Mid(start, end - start);
        // The 1 is the separator put between the folder and the tail.
        if (root.GetLength() + ellipsis.GetLength() + folder.GetLength() + 1 + tail.GetLength() > nMaxLength)
            break;
        tail = folder + "\\" + tail;
        end = start - 1;
    }
    return root + ellipsis + tail;
}

// Makes a relative name absolute against the current directory, so that one file isn't listed
// under two spellings. The file need not exist.
CString FullPathOf(LPCTSTR lpszPathName)
{
    char full[MAX_PATH];
    LPSTR filePart = NULL;
    const DWORD length = ::GetFullPathNameA(lpszPathName, MAX_PATH, full, &filePart);
    // 0 means failure, and a value of MAX_PATH or more is the size needed, with no usable text in
    // the buffer. Both keep the name as it was given.
    if (length == 0 || length >= MAX_PATH)
        return CString(lpszPathName);
    return CString(full);
}

} // namespace

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nSize(nSize > 0 ? nSize : 0)
    , m_strSectionName(lpszSection)
    , m_strEntryFormat(lpszEntryFormat)
    , m_nStart(nStart)
    , m_nMaxDisplayLength(nMaxDispLen)
{
    // A size of zero or less asserts in debug builds; otherwise the list has no places and Add
    // does nothing.
    ASSERT(nSize > 0);
    m_arrNames.SetSize(m_nSize);
}

CRecentFileList::~CRecentFileList() = default;

void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    if (lpszPathName == NULL || *lpszPathName == '\0' || m_nSize == 0)
        return;
    // The copy is made before the places shift, so lpszPathName may point into a name of this
    // list.
    const CString name = FullPathOf(lpszPathName);

    // The place it leaves (or the last one, which falls off) closes up behind the front.
    int nFrom = m_nSize - 1;
    for (int i = 0; i < m_nSize; ++i) {
        if (m_arrNames[i].CompareNoCase(name) == 0) {
            nFrom = i;
            break;
        }
    }
    // Runs from the back so that each name is copied before it is overwritten. With A, B, C, D,
    // adding C gives nFrom 2 and the list C, A, B, D; adding E gives nFrom 3 and E, A, B, C.
    for (int i = nFrom; i > 0; --i)
        m_arrNames[i] = m_arrNames[i - 1];
    m_arrNames[0] = name;
}

void CRecentFileList::Remove(int nIndex)
{
    ASSERT(nIndex >= 0 && nIndex < m_nSize);
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    for (int i = nIndex; i < m_nSize - 1; ++i)
        m_arrNames[i] = m_arrNames[i + 1];
    // After the shift the last place still holds a second copy of its name.
    m_arrNames[m_nSize - 1].Empty();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const
{
    strName.Empty();
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty())
        return FALSE;
    const CString& path = m_arrNames[nIndex];

    if (lpszCurDir != NULL && nCurDir > 0) {
        CString curDir(lpszCurDir, nCurDir);
        // Trailing separators go from both sides, since a drive's root has one and other current
        // directories don't: "C:\" and the folder of "C:\a.txt" both become "C:".
        while (curDir.GetLength() > 0 && IsSeparator(curDir[curDir.GetLength() - 1]))
            curDir.Truncate(curDir.GetLength() - 1);
        const int nameStart = FileNameStart(path);
        CString folder = path.Left(nameStart);
        while (folder.GetLength() > 0 && IsSeparator(folder[folder.GetLength() - 1]))
            folder.Truncate(folder.GetLength() - 1);
        if (nameStart > 0 && folder.CompareNoCase(curDir) == 0) {
            strName = path.Mid(nameStart);
            return TRUE;
        }
    }
    strName = AbbreviatePath(path, m_nMaxDisplayLength, bAtLeastName);
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    CMenu* pMenu = pCmdUI->m_pMenu;
    // This must come before any item is deleted, while the placeholder still stands at m_nIndex.
    // Later updates find the text already kept and don't read a file's item by mistake.
    if (m_strOriginal.IsEmpty() && pMenu != NULL) {
        char text[256] = "";
        pMenu->GetMenuString(pCmdUI->m_nIndex, text, static_cast<int>(sizeof text), MF_BYPOSITION);
        m_strOriginal = text;
    }

    const UINT nFirstID = ID_FILE_MRU_FILE1 + m_nStart;
    if (m_nSize == 0 || m_arrNames[0].IsEmpty()) {
        // Nothing to list: the placeholder, disabled, and no items left of a longer list.
        if (pMenu != NULL) {
            // Starts at 1 because the item with the first ID stays and becomes the placeholder
            // again.
            for (int i = 1; i < m_nSize; ++i)
                pMenu->DeleteMenu(nFirstID + static_cast<UINT>(i), MF_BYCOMMAND);
            pCmdUI->m_nIndexMax = static_cast<UINT>(pMenu->GetMenuItemCount());
        }
        if (!m_strOriginal.IsEmpty())
            pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(FALSE);
        return;
    }
    if (pMenu == NULL)
        return;

    // Takes out the first item too, so the position m_nIndex is free for the new items. IDs that
    // aren't in the menu make DeleteMenu fail without effect.
    for (int i = 0; i < m_nSize; ++i)
        pMenu->DeleteMenu(nFirstID + static_cast<UINT>(i), MF_BYCOMMAND);

    char curDir[MAX_PATH] = "";
    const DWORD curDirLength = ::GetCurrentDirectoryA(MAX_PATH, curDir);
    // A length of MAX_PATH or more means the buffer was too small and holds no directory; 0 then
    // turns off the comparison with the current folder.
    const int nCurDir = curDirLength < MAX_PATH ? static_cast<int>(curDirLength) : 0;

    int nInserted = 0;
    for (int i = 0; i < m_nSize; ++i) {
        CString display;
        if (!GetDisplayName(display, i, curDir, nCurDir))
            break;
        // A single & would underline the next letter instead of showing. Doubling comes after
        // shortening, so it doesn't use up display length.
        display.Replace("&", "&&");
        CString text;
        // The digit after & is the access key. With m_nStart 0 the places 0 to 8 get 1 to 9, place
        // 9 gets 10 % 10 = 0, and place 10 starts again at 1.
        text.Format("&%u %s", (static_cast<UINT>(i) + 1 + m_nStart) % 10, display.GetString());
        pMenu->InsertMenu(pCmdUI->m_nIndex + static_cast<UINT>(i), MF_STRING | MF_BYPOSITION,
                          nFirstID + static_cast<UINT>(i), text);
        ++nInserted;
    }
    // The menu walk goes on after the last item put in.
    pCmdUI->m_nIndex += static_cast<UINT>(nInserted - 1);
    pCmdUI->m_nIndexMax = static_cast<UINT>(pMenu->GetMenuItemCount());
    // Enable isn't called on this path, so the flag is set directly.
    pCmdUI->m_bEnableChanged = TRUE;
}

CString CRecentFileList::EntryName(int nIndex) const
{
    CString entry;
    entry.Format(m_strEntryFormat, nIndex + 1);
    return entry;
}

void CRecentFileList::ReadList()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return;
    // A missing entry reads as an empty name, which clears whatever the place held.
    for (int i = 0; i < m_nSize; ++i)
        m_arrNames[i] = pApp->GetProfileString(m_strSectionName, EntryName(i), "");
}

void CRecentFileList::WriteList()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return;
    // A NULL entry name deletes the whole section, so this has to come before the writes, and
    // other values kept in the same section go with it.
    pApp->WriteProfileString(m_strSectionName, NULL, NULL);
    for (int i = 0; i < m_nSize; ++i) {
        if (!m_arrNames[i].IsEmpty())
            pApp->WriteProfileString(m_strSectionName, EntryName(i), m_arrNames[i]);
    }
}
