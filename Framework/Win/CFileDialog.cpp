/*
 * Prepares an OPENFILENAMEA structure, shows the system dialog with it and reads the choice back
 * from the same structure. The constructor points the structure at buffers owned by the object,
 * and DoModal refreshes them before each call. Afterwards the file buffer holds either one full
 * path or a folder followed by several names. MultipleSelectionNames tells the two apart, and the
 * path, folder and iteration functions build on its answer.
 */
#include "CFileDialog.h"

#include <algorithm>
#include <cstring>

#include "AfxGlobals.h"
#include "FilePathParts.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

// Characters of the file buffer for a single file.
const DWORD kSingleSelectBufferSize = MAX_PATH;

bool IsSeparator(char ch)
{
    return ch == '\\' || ch == '/';
}

} // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_szFileTitle()
{
    m_pParentWnd = pParentWnd;

    std::memset(&m_ofn, 0, sizeof m_ofn);
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.hInstance = AfxGetInstanceHandle();
    // The Explorer style separates several chosen names with NULs, which is the layout the
    // functions below parse.
    m_ofn.Flags = dwFlags | OFN_EXPLORER;

    // The buffer starts zeroed and at most size - 1 characters are copied into it, so the initial
    // name is terminated even when it is cut.
    m_fileBuffer.assign((dwFlags & OFN_ALLOWMULTISELECT) ? kMultiSelectBufferSize : kSingleSelectBufferSize, '\0');
    if (lpszFileName != NULL)
    {
        const std::size_t length = std::min(std::strlen(lpszFileName), m_fileBuffer.size() - 1);
        std::memcpy(m_fileBuffer.data(), lpszFileName, length);
    }
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;

    if (lpszDefExt != NULL)
    {
        // m_ofn keeps only a pointer, so the extension is copied into a member that lives as long
        // as the object.
        m_defExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_defExt;
    }

    // "Text (*.txt)|*.txt||" -> "Text (*.txt)\0*.txt\0\0": the list ends with an empty string.
    if (lpszFilter != NULL && *lpszFilter != '\0')
    {
        m_filter = lpszFilter;
        std::replace(m_filter.begin(), m_filter.end(), '|', '\0');
        // Adds only the NULs that are lacking: "A|*.a" gets two, "A|*.a||" none. The pointer is
        // taken after the loop because push_back may move the text.
        while (m_filter.size() < 2 || m_filter[m_filter.size() - 1] != '\0' || m_filter[m_filter.size() - 2] != '\0')
            m_filter.push_back('\0');
        m_ofn.lpstrFilter = m_filter.c_str();
    }
}

INT_PTR CFileDialog::DoModal()
{
    // Multiple selection asked for after construction: give our buffer room for it.
    if (m_ofn.lpstrFile == m_fileBuffer.data() && (m_ofn.Flags & OFN_ALLOWMULTISELECT) &&
        m_fileBuffer.size() < kMultiSelectBufferSize)
    {
        // Resizing may move the storage, so the pointer and the size are set again. A buffer
        // supplied by the caller is not resized.
        m_fileBuffer.resize(kMultiSelectBufferSize, '\0');
        m_ofn.lpstrFile = m_fileBuffer.data();
        m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
    }
    // Only the initial name stays, so that what follows it afterwards is the system's.
    if (m_ofn.lpstrFile != NULL && m_ofn.nMaxFile > 0)
    {
        const std::size_t length = strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile - 1);
        // Names left from an earlier call would otherwise follow the initial name and could be
        // read as a multiple choice.
        std::memset(m_ofn.lpstrFile + length, 0, m_ofn.nMaxFile - length);
    }
    m_ofn.Flags |= OFN_EXPLORER;
    m_ofn.hwndOwner = GetSafeOwner(m_pParentWnd);

    // The structure is output too: the later queries read the file buffer, nFileOffset and Flags
    // as the dialog left them.
    const BOOL bChosen = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    return bChosen ? IDOK : IDCANCEL;
}

// For "C:\data", NUL, "a.yrb", NUL, "b.yrb", nFileOffset is 8 and character 7 is a NUL, so the
// names start at 8. For "C:\data\a.yrb" it is also 8, but character 7 is a backslash, so the
// result is NULL.
LPCTSTR CFileDialog::MultipleSelectionNames() const
{
    LPCTSTR buffer = m_ofn.lpstrFile;
    if (buffer == NULL || (m_ofn.Flags & OFN_ALLOWMULTISELECT) == 0 || m_ofn.nMaxFile == 0)
        return NULL;
    // The system tells where the (first) name starts: after a separator for a single path,
    // after the folder's terminating NUL for several files.
    if (m_ofn.nFileOffset > 0 && m_ofn.nFileOffset < m_ofn.nMaxFile)
        return buffer[m_ofn.nFileOffset - 1] == '\0' && buffer[m_ofn.nFileOffset] != '\0' ? buffer + m_ofn.nFileOffset
                                                                                           : NULL;
    // Otherwise: another string after the first one.
    const std::size_t folderLength = strnlen(buffer, m_ofn.nMaxFile);
    // A string that fills the buffer, or is followed by an empty one, is a single path.
    if (folderLength + 1 >= m_ofn.nMaxFile || buffer[folderLength + 1] == '\0')
        return NULL;
    return buffer + folderLength + 1;
}

CString CFileDialog::GetPathName() const
{
    if (m_ofn.lpstrFile == NULL || m_ofn.nMaxFile == 0)
        return CString();
    // Stops at the first NUL, which gives the whole path for one file and just the folder for
    // several.
    return CString(m_ofn.lpstrFile, static_cast<int>(strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile)));
}

CString CFileDialog::GetFileName() const
{
    // pos is a local copy, so reading the first name does not disturb a caller's own iteration.
    POSITION pos = GetStartPosition();
    return pos != NULL ? FilePathParts::NameOf(GetNextPathName(pos)) : CString();
}

CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // Only the last dot counts: "clip.old.yrb" gives "yrb", and a name without a dot gives an
    // empty string.
    return dot >= 0 ? name.Mid(dot + 1) : CString();
}

CString CFileDialog::GetFileTitle() const
{
    return FilePathParts::TitleOf(GetFileName());
}

CString CFileDialog::GetFolderPath() const
{
    const CString path = GetPathName();
    // With several files the first string in the buffer is already the folder, so nothing is cut
    // off.
    if (MultipleSelectionNames() != NULL)
        return path;
    const int separator = FilePathParts::LastSeparator(path);
    if (separator < 0)
        return CString();
    // "C:\clip.yrb" -> "C:\", "C:clip.yrb" -> "C:", "C:\data\clip.yrb" -> "C:\data"
    const bool bRoot = path[separator] == ':' || (separator > 0 && path[separator - 1] == ':') || separator == 0;
    // The root's separator has to stay, because "C:" alone means the current folder of that drive.
    return path.Left(bRoot ? separator + 1 : separator);
}

POSITION CFileDialog::GetStartPosition() const
{
    if (m_ofn.lpstrFile == NULL || m_ofn.nMaxFile == 0 || m_ofn.lpstrFile[0] == '\0')
        return NULL;
    // The position is a pointer into the file buffer, so it must not be used after another DoModal
    // or a change of the buffer.
    return reinterpret_cast<POSITION>(m_ofn.lpstrFile);
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    LPCTSTR buffer = m_ofn.lpstrFile;
    LPCTSTR names = MultipleSelectionNames();
    if (names == NULL)
    {
        pos = NULL;
        return GetPathName();
    }

    // Several files: the folder, then the names, each ended by a NUL, the list by another.
    LPCTSTR name = reinterpret_cast<LPCTSTR>(pos);
    // The starting position points at the folder, so the first call skips to the first name; later
    // positions already point at names.
    if (name == buffer)
        name = names;
    LPCTSTR const end = buffer + m_ofn.nMaxFile;
    const std::size_t nameLength = strnlen(name, static_cast<std::size_t>(end - name));
    LPCTSTR const next = name + nameLength + 1;
    // An empty string or the end of the buffer ends the list, and pos becomes NULL.
    pos = next < end && *next != '\0' ? reinterpret_cast<POSITION>(const_cast<LPTSTR>(next)) : NULL;

    CString path = GetPathName();
    // A drive root such as "C:\" already ends with a separator, and a second one must not be
    // added.
    if (!path.IsEmpty() && !IsSeparator(path[path.GetLength() - 1]))
        path += '\\';
    path.Append(name, static_cast<int>(nameLength));
    return path;
}
