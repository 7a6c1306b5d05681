#pragma once
// CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>: a hash table from KEY to VALUE. ARG_KEY and
// ARG_VALUE are how keys and values are passed in (for example CString keys passed as
// LPCTSTR). Keys are hashed with HashKey<ARG_KEY> and compared with ==, so CString keys
// are case-sensitive.
//
// Iteration (GetStartPosition / GetNextAssoc) visits every entry once, in no particular
// order. Removing the entry that GetNextAssoc has just returned is allowed during the walk;
// adding entries is not (the table may be rebuilt).
//
// The table starts with 17 buckets (or the size given to InitHashTable) and grows as
// entries are added so that chains stay short. Entries come from blocks of nBlockSize
// (see NodeBlockPool); the blocks go back to the heap when the map becomes empty.

#include "CException.h"
#include "CObject.h"
#include "FrameworkBase.h"
#include "NodeBlockPool.h"

#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>

// The hash of a key as CMap sees it. Strings (and anything that converts to const char*,
// such as CString) hash by their characters, other keys by their value. A key type of
// another kind needs a specialisation: template <> UINT HashKey<const CMyKey&>(const CMyKey&).
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key)
{
    using Key = std::remove_cv_t<std::remove_reference_t<ARG_KEY>>;
    if constexpr (std::is_convertible_v<ARG_KEY, const char*>) {
        const char* psz = key;
        UINT nHash = 0;
        if (psz != nullptr) {
            for (; *psz != '\0'; ++psz)
                nHash = (nHash << 5) + nHash + static_cast<unsigned char>(*psz);
        }
        return nHash;
    } else if constexpr (std::is_pointer_v<Key>) {
        // Heap addresses share their low bits.
        const std::uint64_t value = static_cast<std::uint64_t>(reinterpret_cast<UINT_PTR>(key)) >> 4;
        return static_cast<UINT>(value ^ (value >> 32));
    } else if constexpr (std::is_integral_v<Key> || std::is_enum_v<Key>) {
        const std::uint64_t value = static_cast<std::uint64_t>(key);
        return static_cast<UINT>(value ^ (value >> 32));
    } else {
        const std::uint64_t value = static_cast<std::uint64_t>(std::hash<Key>{}(key));
        return static_cast<UINT>(value ^ (value >> 32));
    }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject
{
public:
    typedef KEY BASE_KEY;
    typedef ARG_KEY BASE_ARG_KEY;
    typedef VALUE BASE_VALUE;
    typedef ARG_VALUE BASE_ARG_VALUE;

    // One entry, as PLookup and PGetFirstAssoc / PGetNextAssoc show it.
    class CPair
    {
    public:
        const KEY key;
        VALUE value;

    protected:
        explicit CPair(ARG_KEY keyval) : key(keyval), value() {}
    };

protected:
    class CAssoc : public CPair
    {
    public:
        explicit CAssoc(ARG_KEY keyval) : CPair(keyval) {}
        CAssoc* pNext = nullptr;
        UINT nHashValue = 0; // the key's full hash; the bucket is nHashValue % table size
    };

public:
    explicit CMap(INT_PTR nBlockSize = 10) : m_pool(nBlockSize) {}
    ~CMap() override { RemoveAll(); }
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    INT_PTR GetCount() const noexcept { return m_nCount; }
    INT_PTR GetSize() const noexcept { return m_nCount; }
    BOOL IsEmpty() const noexcept { return m_nCount == 0; }

    // FALSE, leaving rValue alone, when the key is not in the map.
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const;
    // The entry of key, or NULL.
    const CPair* PLookup(ARG_KEY key) const { return FindAssoc(key); }
    CPair* PLookup(ARG_KEY key) { return FindAssoc(key); }

    // The value of key; a new entry with a default value when the key is not there yet.
    VALUE& operator[](ARG_KEY key);
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

    // FALSE when the key was not in the map.
    BOOL RemoveKey(ARG_KEY key);
    void RemoveAll() noexcept;

    // NULL when the map is empty.
    POSITION GetStartPosition() const noexcept { return m_nCount == 0 ? NULL : BEFORE_START_POSITION; }
    // Returns the entry at rNextPosition and moves rNextPosition on (NULL after the last).
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;
    // Walking the entries as CPair pointers: NULL when there is no (further) entry.
    const CPair* PGetFirstAssoc() const noexcept { return FirstAssoc(); }
    CPair* PGetFirstAssoc() noexcept { return FirstAssoc(); }
    const CPair* PGetNextAssoc(const CPair* pAssocRet) const noexcept;
    CPair* PGetNextAssoc(const CPair* pAssocRet) noexcept;

    UINT GetHashTableSize() const noexcept { return m_nHashTableSize; }
    // Sets the number of buckets (best a prime a little above the expected entry count);
    // bAllocNow FALSE leaves the allocation to the first insertion.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

protected:
    CAssoc* FindAssoc(ARG_KEY key) const;
    CAssoc* FirstAssoc() const noexcept;
    CAssoc* NextAssoc(const CAssoc* pAssoc) const noexcept;
    // Builds a table of nNewSize buckets and moves every entry into it.
    void Rehash(UINT nNewSize);

    CAssoc** m_pHashTable = nullptr;
    UINT m_nHashTableSize = 17;
    INT_PTR m_nCount = 0;
    NodeBlockPool<CAssoc> m_pool;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Lookup(ARG_KEY key, VALUE& rValue) const
{
    const CAssoc* pAssoc = FindAssoc(key);
    if (pAssoc == nullptr)
        return FALSE;
    rValue = pAssoc->value;
    return TRUE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key)
{
    if (CAssoc* pAssoc = FindAssoc(key))
        return pAssoc->value;

    if (m_pHashTable == nullptr)
        Rehash(m_nHashTableSize);
    const UINT nHashValue = HashKey<ARG_KEY>(key);
    void* slot = m_pool.Allocate();
    CAssoc* pAssoc;
    try {
        pAssoc = ::new (slot) CAssoc(key);
    } catch (...) {
        m_pool.Release(slot);
        throw;
    }
    pAssoc->nHashValue = nHashValue;
    CAssoc*& rBucket = m_pHashTable[nHashValue % m_nHashTableSize];
    pAssoc->pNext = rBucket;
    rBucket = pAssoc;
    ++m_nCount;

    // Keep chains short: double the table when there are twice as many entries as buckets.
    if (static_cast<std::uint64_t>(m_nCount) > 2 * static_cast<std::uint64_t>(m_nHashTableSize) &&
        m_nHashTableSize < 0x7FFFFFFFu) {
        try {
            Rehash(m_nHashTableSize * 2 + 1);
        } catch (CMemoryException* e) {
            e->Delete(); // the entry is in; the table just stays as it was
        }
    }
    return pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key)
{
    if (m_pHashTable == nullptr)
        return FALSE;
    const UINT nHashValue = HashKey<ARG_KEY>(key);
    for (CAssoc** ppAssoc = &m_pHashTable[nHashValue % m_nHashTableSize]; *ppAssoc != nullptr;
         ppAssoc = &(*ppAssoc)->pNext) {
        CAssoc* pAssoc = *ppAssoc;
        if (pAssoc->nHashValue == nHashValue && pAssoc->key == key) {
            *ppAssoc = pAssoc->pNext;
            pAssoc->~CAssoc();
            m_pool.Release(pAssoc);
            if (--m_nCount == 0)
                RemoveAll(); // gives the blocks back
            return TRUE;
        }
    }
    return FALSE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll() noexcept
{
    if (m_pHashTable != nullptr) {
        for (UINT nBucket = 0; nBucket < m_nHashTableSize; ++nBucket) {
            for (CAssoc* pAssoc = m_pHashTable[nBucket]; pAssoc != nullptr;) {
                CAssoc* pNext = pAssoc->pNext;
                pAssoc->~CAssoc();
                pAssoc = pNext;
            }
        }
        delete[] m_pHashTable;
        m_pHashTable = nullptr;
    }
    m_nCount = 0;
    m_pool.FreeAll();
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
{
    ASSERT(rNextPosition != NULL && m_pHashTable != nullptr);
    const CAssoc* pAssoc = rNextPosition == BEFORE_START_POSITION
                               ? FirstAssoc()
                               : reinterpret_cast<const CAssoc*>(rNextPosition);
    ASSERT(pAssoc != nullptr);
    rNextPosition = reinterpret_cast<POSITION>(NextAssoc(pAssoc));
    rKey = pAssoc->key;
    rValue = pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
auto CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PGetNextAssoc(const CPair* pAssocRet) const noexcept -> const CPair*
{
    ASSERT(pAssocRet != nullptr);
    return NextAssoc(static_cast<const CAssoc*>(pAssocRet));
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
auto CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PGetNextAssoc(const CPair* pAssocRet) noexcept -> CPair*
{
    ASSERT(pAssocRet != nullptr);
    return NextAssoc(static_cast<const CAssoc*>(pAssocRet));
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT hashSize, BOOL bAllocNow)
{
    ASSERT(hashSize > 0);
    if (hashSize == 0)
        hashSize = 1;
    if (m_nCount > 0 || bAllocNow) {
        Rehash(hashSize);
    } else {
        delete[] m_pHashTable;
        m_pHashTable = nullptr;
        m_nHashTableSize = hashSize;
    }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
auto CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::FindAssoc(ARG_KEY key) const -> CAssoc*
{
    if (m_pHashTable == nullptr)
        return nullptr;
    const UINT nHashValue = HashKey<ARG_KEY>(key);
    for (CAssoc* pAssoc = m_pHashTable[nHashValue % m_nHashTableSize]; pAssoc != nullptr; pAssoc = pAssoc->pNext) {
        if (pAssoc->nHashValue == nHashValue && pAssoc->key == key)
            return pAssoc;
    }
    return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
auto CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::FirstAssoc() const noexcept -> CAssoc*
{
    if (m_pHashTable == nullptr)
        return nullptr;
    for (UINT nBucket = 0; nBucket < m_nHashTableSize; ++nBucket) {
        if (m_pHashTable[nBucket] != nullptr)
            return m_pHashTable[nBucket];
    }
    return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
auto CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::NextAssoc(const CAssoc* pAssoc) const noexcept -> CAssoc*
{
    if (pAssoc->pNext != nullptr)
        return pAssoc->pNext;
    for (UINT nBucket = pAssoc->nHashValue % m_nHashTableSize + 1; nBucket < m_nHashTableSize; ++nBucket) {
        if (m_pHashTable[nBucket] != nullptr)
            return m_pHashTable[nBucket];
    }
    return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Rehash(UINT nNewSize)
{
    CAssoc** pNewTable = new (std::nothrow) CAssoc*[nNewSize]();
    if (pNewTable == nullptr)
        AfxThrowMemoryException();
    if (m_pHashTable != nullptr) {
        for (UINT nBucket = 0; nBucket < m_nHashTableSize; ++nBucket) {
            for (CAssoc* pAssoc = m_pHashTable[nBucket]; pAssoc != nullptr;) {
                CAssoc* pNext = pAssoc->pNext;
                CAssoc*& rNewBucket = pNewTable[pAssoc->nHashValue % nNewSize];
                pAssoc->pNext = rNewBucket;
                rNewBucket = pAssoc;
                pAssoc = pNext;
            }
        }
        delete[] m_pHashTable;
    }
    m_pHashTable = pNewTable;
    m_nHashTableSize = nNewSize;
}
