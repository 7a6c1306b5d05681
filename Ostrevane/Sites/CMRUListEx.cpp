/*
 * Keeps a fixed table of texts packed at the front and stores it through CRegistryListWriter, or
 * through the base class when the application has no registry key. m_nCount is both the number of
 * entries and the index of the next free place. It is 0 until ReadList has packed the table, so
 * stored entries have to be read before Append or Remove is used. Append changes memory alone;
 * Save or WriteList makes the change last.
 */
#include "CMRUListEx.h"

#include "AfxGlobals.h"
#include "CWinApp.h"

CMRUListEx::CMRUListEx(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen)
    : CRecentFileList(nStart, lpszSection, lpszEntryFormat, nSize, nMaxDispLen)
    , m_nCount(0)
{
}

CMRUListEx::~CMRUListEx() = default;

void CMRUListEx::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return;
    CRecentFileList::Remove(nIndex);
    --m_nCount;
}

void CMRUListEx::ReadList()
{
    // Recovery has to precede the base class's read, which could otherwise load a section left
    // half rewritten.
    if (CWinApp* pApp = AfxGetApp(); pApp != NULL && pApp->m_pszRegistryKey != NULL) {
        // A save a crash broke off: back to the list stored before it.
        const HKEY hApp = pApp->GetAppRegistryKey();
        if (hApp != NULL) {
            CRegistryListWriter(hApp, m_strSectionName).Recover();
            ::RegCloseKey(hApp);
        }
    }
    CRecentFileList::ReadList();
    int nUsed = 0;
    BOOL bMoved = FALSE;
    for (int i = 0; i < m_nSize; ++i) {
        if (m_arrNames[i].IsEmpty())
            continue;
        // Stored places 1, 4 and 9 are i = 0, 3 and 8 and land at 0, 1 and 2. nUsed never exceeds
        // i, so no unread entry is overwritten.
        if (i != nUsed) {
            m_arrNames[nUsed] = m_arrNames[i];
            m_arrNames[i].Empty();
            bMoved = TRUE;
        }
        ++nUsed;
    }
    m_nCount = nUsed;
    if (bMoved)
        WriteList();
}

BOOL CMRUListEx::Append(const CString& strEntry)
{
    if (strEntry.IsEmpty() || m_nCount < 0 || m_nCount >= m_nSize)
        return FALSE;
    m_arrNames[m_nCount] = strEntry;
    ++m_nCount;
    return TRUE;
}

BOOL CMRUListEx::Save(CString* pstrError)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return TRUE;
    if (pApp->m_pszRegistryKey == NULL) {
        CRecentFileList::WriteList();
        return TRUE;
    }
    CRegistryListWriter::Values values;
    for (int i = 0; i < m_nSize; ++i) {
        if (m_arrNames[i].IsEmpty())
            continue;
        CString strName;
        strName.Format(m_strEntryFormat, i + 1);
        values.emplace_back(strName, m_arrNames[i]);
    }
    const HKEY hApp = pApp->GetAppRegistryKey();
    CRegistryListWriter writer(hApp, m_strSectionName);
    // Calling an empty std::function throws, so an empty setter is not passed on and the writer
    // keeps its plain registry write.
    if (m_valueSetter)
        writer.SetValueSetter(m_valueSetter);
    const BOOL bSaved = writer.Replace(values, pstrError);
    if (hApp != NULL)
        ::RegCloseKey(hApp);
    return bSaved;
}

void CMRUListEx::WriteList()
{
    CString strError;
    if (Save(&strError))
        return;
    CString strText;
    strText.Format("The list \"%s\" could not be saved: %s.\nThe list saved before this change is kept.",
                   static_cast<LPCTSTR>(m_strSectionName), static_cast<LPCTSTR>(strError));
    AfxMessageBox(strText, MB_ICONHAND);
}
