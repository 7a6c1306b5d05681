/*
 * Drives the copying of chosen recordings to disk, one at a time. Names and sizes are parallel
 * arrays, and the selection holds indexes into them, its first element being the current file.
 * Opening a file derives its local name and expected size from that entry, writing advances the
 * byte count, and finishing removes the index so that the next one becomes current. Date and site
 * name must be set before the target folder, and entries added before the selection, because each
 * is read at that moment.
 */
#include "CFileListManager.h"

#include "CFileException.h"
#include "RecordingRules.h"
#include "RemoteCopyNames.h"

CFileListManager::CFileListManager()
    : m_nDate(0), m_nChannel(0), m_nExpected(0), m_nWritten(0), m_nFileNumber(0), m_nFileCount(0)
{
}

// Abort closes an open file without throwing, as a destructor needs.
CFileListManager::~CFileListManager() { m_file.Abort(); }

void CFileListManager::Reset()
{
    m_arrNames.RemoveAll();
    m_arrSizes.RemoveAll();
    m_arrSelection.RemoveAll();
    m_nDate = 0;
    m_nChannel = 0;
    m_strFolder.Empty();
    m_strError.Empty();
    m_file.Abort();
    m_nWritten = 0;
    m_nFileNumber = 0;
    m_nFileCount = 0;
}

void CFileListManager::SetSiteName(const CString& strSiteName)
{
    m_strSiteName = RemoteCopyNames::SafeSiteName(strSiteName);
}

void CFileListManager::AddEntry(const CString& strName, const CString& strSize)
{
    m_arrNames.Add(strName);
    m_arrSizes.Add(strSize);
}

void CFileListManager::SetSelection(const CWordArray& selection)
{
    m_arrSelection.RemoveAll();
    for (INT_PTR i = 0; i < selection.GetSize(); ++i)
    {
        if (INT_PTR(selection[i]) < m_arrNames.GetSize())
            m_arrSelection.Add(selection[i]);
    }
    // Taken once as the total: FinishFile shrinks the selection but leaves this count alone.
    m_nFileCount = WORD(m_arrSelection.GetSize());
}

void CFileListManager::SetTargetFolder(const CString& strPath)
{
    CString strDay;
    strDay.Format("%u", static_cast<unsigned>(m_nDate));
    m_strFolder = strPath;
    if (m_strFolder.IsEmpty() || m_strFolder[m_strFolder.GetLength() - 1] != '\\')
        m_strFolder += '\\';
    switch (RemoteCopyNames::TargetFolderPlan(m_strFolder, m_strSiteName, strDay))
    {
    case RemoteCopyNames::FolderPlan::UseAsIs:
        return;
    case RemoteCopyNames::FolderPlan::AddSiteAndDay:
        // Each level is created before the next, as CreateDirectory makes only the last one of a
        // path. With "C:\Copies\", site "Gate" and day text "7", this case makes "C:\Copies\Gate\"
        // and falls through to make "C:\Copies\Gate\7\".
        m_strFolder += m_strSiteName + "\\";
        ::CreateDirectoryA(m_strFolder, NULL);
        [[fallthrough]];
    case RemoteCopyNames::FolderPlan::AddDay:
        m_strFolder += strDay + "\\";
        ::CreateDirectoryA(m_strFolder, NULL);
        return;
    }
}

const CString* CFileListManager::CurrentEntry() const
{
    if (m_arrSelection.GetSize() == 0)
        return nullptr;
    const INT_PTR nIndex = m_arrSelection[0];
    // The list can be changed through GetNames after the selection was checked, so the index is
    // checked again.
    if (nIndex >= m_arrNames.GetSize())
        return nullptr;
    return &m_arrNames[nIndex];
}

BOOL CFileListManager::BuildLocalName(CString& strName)
{
    const CString* pEntry = CurrentEntry();
    if (pEntry == nullptr)
        return FALSE;
    m_strLocalName = RemoteCopyNames::LocalFileName(*pEntry, m_nChannel);
    strName = m_strLocalName;
    m_nExpected = RemoteCopyNames::SizeValue(m_arrSizes[m_arrSelection[0]]);
    return TRUE;
}

BOOL CFileListManager::OpenNextFile()
{
    CString strName;
    if (!BuildLocalName(strName) || m_strFolder.IsEmpty())
    {
        m_strError = "Unknown File Error";
        return FALSE;
    }
    m_file.Abort();
    CFileException error;
    // modeCreate empties an existing file of the same name. The file number advances only after a
    // successful open, so a failed attempt is not counted.
    if (!m_file.Open(m_strFolder + m_strLocalName, CFile::modeCreate | CFile::modeWrite, &error))
    {
        m_strError = CreateErrorText(error.m_cause);
        return FALSE;
    }
    m_nWritten = 0;
    ++m_nFileNumber;
    return TRUE;
}

BOOL CFileListManager::WriteData(const void* pBuffer, UINT nLength)
{
    if (!IsFileOpen())
    {
        m_strError = "Unknown File Error";
        return FALSE;
    }
    try
    {
        m_file.Write(pBuffer, nLength);
    }
    catch (CFileException* e)
    {
        // The cause is read first because Delete may free the exception object.
        m_strError = WriteErrorText(e->m_cause);
        e->Delete();
        return FALSE;
    }
    m_nWritten += nLength;
    return TRUE;
}

BOOL CFileListManager::FinishFile()
{
    if (m_arrSelection.GetSize() > 0)
        m_arrSelection.RemoveAt(0);
    m_file.Abort();
    m_nWritten = 0;
    return TRUE;
}

DWORD CFileListManager::GetCurrentFileTime() const
{
    const CString* pEntry = CurrentEntry();
    return pEntry == nullptr ? 0 : RemoteCopyNames::EntryTime(*pEntry);
}

BOOL CFileListManager::IsCurrentFileMarked() const
{
    const CString* pEntry = CurrentEntry();
    return pEntry != nullptr && RemoteCopyNames::IsEntryMarked(*pEntry);
}

CString CFileListManager::CreateErrorText(int nCause) { return RecordingRules::OpenErrorText(nCause); }

CString CFileListManager::WriteErrorText(int nCause) { return RecordingRules::WriteErrorText(nCause); }
