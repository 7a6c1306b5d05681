#pragma once
// CArray<TYPE, ARG_TYPE>: a growable array of TYPE. ARG_TYPE is how elements are passed in
// (usually const TYPE&). Elements are real objects: they are constructed when the array
// grows, destroyed when it shrinks, and moved when the storage is reallocated.
//
// New elements made by growing the array (SetSize, SetAtGrow or InsertAt past the end) are
// value-initialised, so numbers and pointers start at zero.
//
// Indexes are checked by ASSERT in debug builds only. Running out of memory throws
// CMemoryException.

#include "CException.h"
#include "CObject.h"
#include "FrameworkBase.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject
{
public:
    CArray() noexcept = default;
    ~CArray() override { RemoveAll(); }
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    INT_PTR GetSize() const noexcept { return m_nSize; }
    INT_PTR GetCount() const noexcept { return m_nSize; }
    BOOL IsEmpty() const noexcept { return m_nSize == 0; }
    INT_PTR GetUpperBound() const noexcept { return m_nSize - 1; }

    // Makes the array nNewSize elements long. nGrowBy (when >= 0) sets how many elements
    // are added to the storage each time it must grow; 0 lets the array choose.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);
    // Releases storage beyond the current size.
    void FreeExtra();
    void RemoveAll() noexcept;

    const TYPE& GetAt(INT_PTR nIndex) const noexcept { return m_pData[CheckedIndex(nIndex)]; }
    TYPE& GetAt(INT_PTR nIndex) noexcept { return m_pData[CheckedIndex(nIndex)]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_pData[CheckedIndex(nIndex)] = newElement; }
    const TYPE& ElementAt(INT_PTR nIndex) const noexcept { return GetAt(nIndex); }
    TYPE& ElementAt(INT_PTR nIndex) noexcept { return GetAt(nIndex); }
    const TYPE& operator[](INT_PTR nIndex) const noexcept { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) noexcept { return GetAt(nIndex); }

    // Direct access to the elements; valid until the array is resized.
    const TYPE* GetData() const noexcept { return m_pData; }
    TYPE* GetData() noexcept { return m_pData; }

    // Stores newElement at nIndex, growing the array first when nIndex is past the end.
    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement);
    // Appends newElement; returns its index.
    INT_PTR Add(ARG_TYPE newElement)
    {
        const INT_PTR nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }
    // Appends copies of all of src's elements; returns the index of the first one.
    INT_PTR Append(const CArray& src);
    // Makes this array a copy of src.
    void Copy(const CArray& src);

    // Inserts nCount copies of newElement at nIndex, moving later elements up. An index
    // past the end grows the array to reach it.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1);
    // Inserts copies of all of pNewArray's elements at nStartIndex.
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray);
    // Removes nCount elements starting at nIndex, moving later elements down.
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);

protected:
    TYPE* m_pData = nullptr;
    INT_PTR m_nSize = 0;
    INT_PTR m_nMaxSize = 0;
    INT_PTR m_nGrowBy = 0;

private:
    INT_PTR CheckedIndex(INT_PTR nIndex) const noexcept
    {
        ASSERT(nIndex >= 0 && nIndex < m_nSize);
        return nIndex;
    }
    static TYPE* AllocateStorage(INT_PTR nCount);
    static void FreeStorage(TYPE* p) noexcept
    {
        ::operator delete(static_cast<void*>(p), std::align_val_t(alignof(TYPE)));
    }
    static void DestroyRange(TYPE* p, INT_PTR nCount) noexcept
    {
        for (INT_PTR i = 0; i < nCount; ++i)
            p[i].~TYPE();
    }
    // Value-initialises p[0..nCount); on an exception destroys what was made and rethrows.
    static void ConstructRange(TYPE* p, INT_PTR nCount);
    // Moves the elements to new storage of nNewMax elements.
    void Reallocate(INT_PTR nNewMax);
};

template <class TYPE, class ARG_TYPE>
TYPE* CArray<TYPE, ARG_TYPE>::AllocateStorage(INT_PTR nCount)
{
    if (nCount < 0 || static_cast<std::size_t>(nCount) > static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(TYPE))
        AfxThrowMemoryException();
    void* p = ::operator new(static_cast<std::size_t>(nCount) * sizeof(TYPE), std::align_val_t(alignof(TYPE)),
                             std::nothrow);
    if (p == nullptr)
        AfxThrowMemoryException();
    return static_cast<TYPE*>(p);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::ConstructRange(TYPE* p, INT_PTR nCount)
{
    INT_PTR i = 0;
    try {
        for (; i < nCount; ++i)
            ::new (static_cast<void*>(p + i)) TYPE();
    } catch (...) {
        DestroyRange(p, i);
        throw;
    }
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Reallocate(INT_PTR nNewMax)
{
    ASSERT(nNewMax >= m_nSize);
    TYPE* pNewData = AllocateStorage(nNewMax);
    INT_PTR i = 0;
    try {
        for (; i < m_nSize; ++i)
            ::new (static_cast<void*>(pNewData + i)) TYPE(std::move_if_noexcept(m_pData[i]));
    } catch (...) {
        DestroyRange(pNewData, i);
        FreeStorage(pNewData);
        throw;
    }
    DestroyRange(m_pData, m_nSize);
    FreeStorage(m_pData);
    m_pData = pNewData;
    m_nMaxSize = nNewMax;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy)
{
    ASSERT(nNewSize >= 0);
    if (nNewSize < 0)
        nNewSize = 0;
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;

    if (nNewSize == 0) {
        RemoveAll();
        return;
    }
    if (nNewSize > m_nMaxSize) {
        INT_PTR nGrow = m_nGrowBy;
        if (nGrow == 0) {
            // Grow by an eighth of the current size, between 4 and 1024 elements.
            nGrow = m_nSize / 8;
            nGrow = nGrow < 4 ? 4 : (nGrow > 1024 ? 1024 : nGrow);
        }
        const INT_PTR nNewMax = m_nMaxSize + nGrow > nNewSize ? m_nMaxSize + nGrow : nNewSize;
        Reallocate(nNewMax);
    }
    if (nNewSize > m_nSize)
        ConstructRange(m_pData + m_nSize, nNewSize - m_nSize);
    else
        DestroyRange(m_pData + nNewSize, m_nSize - nNewSize);
    m_nSize = nNewSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra()
{
    if (m_nSize == m_nMaxSize)
        return;
    if (m_nSize == 0) {
        RemoveAll();
        return;
    }
    Reallocate(m_nSize);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAll() noexcept
{
    DestroyRange(m_pData, m_nSize);
    FreeStorage(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
    m_nMaxSize = 0;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
{
    ASSERT(nIndex >= 0);
    if (nIndex < 0)
        return;
    if (nIndex < m_nSize) {
        m_pData[nIndex] = newElement;
        return;
    }
    // newElement may refer into this array: copy it before the storage moves.
    TYPE value(newElement);
    SetSize(nIndex + 1);
    m_pData[nIndex] = std::move(value);
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& src)
{
    const INT_PTR nOldSize = m_nSize;
    const INT_PTR nCount = src.m_nSize; // taken first: src may be this array
    SetSize(nOldSize + nCount);
    for (INT_PTR i = 0; i < nCount; ++i)
        m_pData[nOldSize + i] = src.m_pData[i];
    return nOldSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src)
{
    if (this == &src)
        return;
    SetSize(src.m_nSize);
    for (INT_PTR i = 0; i < m_nSize; ++i)
        m_pData[i] = src.m_pData[i];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount)
{
    ASSERT(nIndex >= 0 && nCount > 0);
    if (nIndex < 0 || nCount <= 0)
        return;
    TYPE value(newElement); // newElement may refer into this array
    if (nIndex >= m_nSize) {
        SetSize(nIndex + nCount);
    } else {
        const INT_PTR nOldSize = m_nSize;
        SetSize(nOldSize + nCount);
        for (INT_PTR i = nOldSize; i-- > nIndex;)
            m_pData[i + nCount] = std::move(m_pData[i]);
    }
    for (INT_PTR i = 0; i < nCount; ++i)
        m_pData[nIndex + i] = value;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
{
    ASSERT(pNewArray != nullptr && nStartIndex >= 0);
    if (pNewArray == nullptr || nStartIndex < 0 || pNewArray->m_nSize == 0)
        return;
    if (pNewArray == this) {
        CArray copy;
        copy.Copy(*this);
        InsertAt(nStartIndex, &copy);
        return;
    }
    InsertAt(nStartIndex, pNewArray->m_pData[0], pNewArray->m_nSize);
    for (INT_PTR i = 1; i < pNewArray->m_nSize; ++i)
        m_pData[nStartIndex + i] = pNewArray->m_pData[i];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR nIndex, INT_PTR nCount)
{
    ASSERT(nIndex >= 0 && nCount >= 0 && nIndex + nCount <= m_nSize);
    if (nIndex < 0 || nCount < 0 || nIndex + nCount > m_nSize || nCount == 0)
        return;
    for (INT_PTR i = nIndex + nCount; i < m_nSize; ++i)
        m_pData[i - nCount] = std::move(m_pData[i]);
    DestroyRange(m_pData + m_nSize - nCount, nCount);
    m_nSize -= nCount;
}
