#include "CMRUListEx.h"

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
    CRecentFileList::ReadList();
    int nUsed = 0;
    BOOL bMoved = FALSE;
    for (int i = 0; i < m_nSize; ++i) {
        if (m_arrNames[i].IsEmpty())
            continue;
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
