/*
 * Nodes move between two chains: the list proper, linked both ways, and a stack of spares linked
 * through pNext alone. RemoveAt pushes onto that stack and AddTail pops from it, so the node
 * removed last is reused first.
 */
#include "CKeList.h"

CKeList::CKeList(LPCTSTR /*lpszName*/)
    : m_pHead(NULL), m_pTail(NULL), m_nCount(0), m_nSpareLimit(kSpareLimit), m_nSpareCount(0), m_pSpare(NULL)
{
}

CKeList::~CKeList()
{
    RemoveAll();
    FreeSpares();
}

void CKeList::FreeSpares()
{
    while (m_pSpare != NULL)
    {
        // Read before the delete, since the link lies in the node being freed.
        Node* pNext = m_pSpare->pNext;
        delete m_pSpare;
        m_pSpare = pNext;
    }
    m_nSpareCount = 0;
}

CKeList::Node* CKeList::AddTail(void* pData)
{
    Node* pNode = m_pSpare;
    if (pNode != NULL)
    {
        m_pSpare = pNode->pNext;
        --m_nSpareCount;
    }
    else
    {
        pNode = new Node;
    }
    // A spare still holds its link to the next spare, so pNext must be reset here.
    pNode->pPrev = m_pTail;
    pNode->pNext = NULL;
    pNode->pData = pData;
    if (m_pTail != NULL)
        m_pTail->pNext = pNode;
    else
        m_pHead = pNode;
    m_pTail = pNode;
    ++m_nCount;
    return pNode;
}

void* CKeList::RemoveAt(Node* pNode)
{
    if (pNode == NULL)
        return NULL;
    // A side without a neighbour is an end of the list, so m_pHead or m_pTail moves instead;
    // removing the sole node sets both to NULL.
    if (pNode->pPrev != NULL)
        pNode->pPrev->pNext = pNode->pNext;
    else
        m_pHead = pNode->pNext;
    if (pNode->pNext != NULL)
        pNode->pNext->pPrev = pNode->pPrev;
    else
        m_pTail = pNode->pPrev;
    --m_nCount;

    void* pData = pNode->pData;
    if (m_nSpareCount < m_nSpareLimit)
    {
        pNode->pPrev = NULL;
        pNode->pData = NULL;
        pNode->pNext = m_pSpare;
        m_pSpare = pNode;
        ++m_nSpareCount;
    }
    else
    {
        delete pNode;
    }
    return pData;
}

void* CKeList::RemoveHead()
{
    return RemoveAt(m_pHead);
}

void* CKeList::GetAt(const Node* pNode)
{
    return pNode != NULL ? pNode->pData : NULL;
}

void CKeList::RemoveAll()
{
    Node* pNode = m_pHead;
    while (pNode != NULL)
    {
        Node* pNext = pNode->pNext;
        delete pNode;
        pNode = pNext;
    }
    m_pHead = NULL;
    m_pTail = NULL;
    m_nCount = 0;
}
