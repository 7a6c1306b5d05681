#pragma once
// CKeList: a small doubly linked list of pointers that keeps up to 32 spare nodes, so that
// a steady flow of adds and removes stops allocating nodes once it has warmed up. The list
// holds pointers only; what they point to belongs to the caller. It takes no lock: its
// owner guards it.

#include "FrameworkBase.h"

class CKeList
{
public:
    struct Node
    {
        Node* pPrev;
        Node* pNext;
        void* pData;
    };

    // How many removed nodes are kept for reuse; the ones beyond are freed.
    static const int kSpareLimit = 32;

    // The name says what the list is for; it is not kept.
    explicit CKeList(LPCTSTR lpszName = NULL);
    // Frees every node, spare or not.
    ~CKeList();

    CKeList(const CKeList&) = delete;
    CKeList& operator=(const CKeList&) = delete;

    // Appends pData and returns its node (a spare one when there is one).
    Node* AddTail(void* pData);
    // Unlinks pNode and returns its data: NULL for a NULL node. The node is kept as a spare
    // while fewer than kSpareLimit are kept, otherwise freed.
    void* RemoveAt(Node* pNode);
    // RemoveAt of the head; NULL for an empty list.
    void* RemoveHead();
    // The node's data; NULL for a NULL node.
    static void* GetAt(const Node* pNode);
    // Frees every node of the list (they do not become spares); the spares stay.
    void RemoveAll();
    // Frees the spare nodes (the list's own stay): a list that goes idle holds no more than
    // it holds.
    void FreeSpares();

    Node* GetHeadNode() const { return m_pHead; }
    Node* GetTailNode() const { return m_pTail; }
    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    int GetSpareCount() const { return m_nSpareCount; }

private:
    Node* m_pHead;
    Node* m_pTail;
    int m_nCount;
    int m_nSpareLimit;
    int m_nSpareCount;
    Node* m_pSpare; // chained through pNext
};
