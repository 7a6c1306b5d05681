#pragma once
// NodeBlockPool: raw storage for the nodes of a list or map, taken from the heap a block of
// nBlockSize nodes at a time. Freed slots are kept for reuse; the blocks themselves go back
// to the heap only in FreeAll (the containers call it when they become empty).
//
// Running out of memory throws CMemoryException. The pool hands out uninitialised slots; the container constructs and destroys its node
// objects in them.

#include "CException.h"
#include "FrameworkBase.h"

#include <cstddef>
#include <cstdint>
#include <new>

template <class NODE>
class NodeBlockPool
{
public:
    explicit NodeBlockPool(INT_PTR nBlockSize) noexcept : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 1) {}
    ~NodeBlockPool() { FreeAll(); }
    NodeBlockPool(const NodeBlockPool&) = delete;
    NodeBlockPool& operator=(const NodeBlockPool&) = delete;

    // Storage for one node, suitably aligned.
    void* Allocate()
    {
        if (m_pFree == nullptr)
            AddBlock();
        FreeSlot* slot = m_pFree;
        m_pFree = slot->pNext;
        slot->~FreeSlot();
        return slot;
    }

    // Takes back a slot whose node has been destroyed.
    void Release(void* p) noexcept
    {
        m_pFree = ::new (p) FreeSlot{m_pFree};
    }

    // Returns every block to the heap. All nodes must have been destroyed.
    void FreeAll() noexcept
    {
        while (m_pBlocks != nullptr) {
            BlockHeader* next = m_pBlocks->pNext;
            ::operator delete(m_pBlocks, std::align_val_t(kAlign));
            m_pBlocks = next;
        }
        m_pFree = nullptr;
    }

    INT_PTR GetBlockSize() const noexcept { return m_nBlockSize; }

private:
    struct FreeSlot {
        FreeSlot* pNext;
    };
    struct BlockHeader {
        BlockHeader* pNext;
    };

    static constexpr std::size_t Max(std::size_t a, std::size_t b) { return a > b ? a : b; }
    static constexpr std::size_t kAlign = Max(alignof(NODE), Max(alignof(FreeSlot), alignof(BlockHeader)));
    static constexpr std::size_t RoundUp(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }
    static constexpr std::size_t kSlotSize = RoundUp(Max(sizeof(NODE), sizeof(FreeSlot)));
    static constexpr std::size_t kHeaderSize = RoundUp(sizeof(BlockHeader));

    void AddBlock()
    {
        const std::size_t count = static_cast<std::size_t>(m_nBlockSize);
        if (count > (static_cast<std::size_t>(PTRDIFF_MAX) - kHeaderSize) / kSlotSize)
            AfxThrowMemoryException();
        void* raw = ::operator new(kHeaderSize + count * kSlotSize, std::align_val_t(kAlign), std::nothrow);
        if (raw == nullptr)
            AfxThrowMemoryException();
        m_pBlocks = ::new (raw) BlockHeader{m_pBlocks};
        // Chain the new slots so that they are handed out in address order.
        unsigned char* first = static_cast<unsigned char*>(raw) + kHeaderSize;
        for (std::size_t i = count; i-- > 0;)
            Release(first + i * kSlotSize);
    }

    INT_PTR m_nBlockSize;
    BlockHeader* m_pBlocks = nullptr;
    FreeSlot* m_pFree = nullptr;
};
