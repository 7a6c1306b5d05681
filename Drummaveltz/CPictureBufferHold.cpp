/*
 * Intercepts libmpeg2's buffer frees through a process-wide hook and puts off those of planes the
 * caller may still read. A held buffer that libmpeg2 frees moves from m_held to m_putOff, the next
 * Hold moves it to m_earlier, and FreeEarlier then frees it for real. The table's lock also guards
 * these lists, because the hook reaches a hold through the table and not through its own decoder.
 */
#include "CPictureBufferHold.h"

#include <mutex>
#include <unordered_map>

extern "C" {
#include <mpeg2.h>
}

// Which hold keeps which buffer: libmpeg2's hook knows only the buffer.
struct CPictureBufferHold::HeldTable
{
    std::mutex lock;
    std::unordered_map<void*, CPictureBufferHold*> owners;
};

namespace {

CPictureBufferHold::HeldTable& Table()
{
    static CPictureBufferHold::HeldTable table;
    return table;
}

} // namespace

CPictureBufferHold::CPictureBufferHold()
{
    // Before any decoder of the process parses: every decoder makes its hold first.
    static const bool bHooked = [] {
        mpeg2_malloc_hooks(nullptr, &CPictureBufferHold::OnLibraryFree);
        return true;
    }();
    (void)bHooked;
}

CPictureBufferHold::~CPictureBufferHold()
{
    ReleaseAll();
}

void CPictureBufferHold::Hold(uint8_t* const ppBuffers[3])
{
    HeldTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    HoldNothing(table);
    for (int i = 0; i < 3; ++i) {
        m_held[i] = ppBuffers[i];
        if (ppBuffers[i] != nullptr)
            table.owners[ppBuffers[i]] = this;
    }
    m_earlier.insert(m_earlier.end(), m_putOff.begin(), m_putOff.end());
    m_putOff.clear();
}

void CPictureBufferHold::FreeEarlier()
{
    // mpeg2_free enters OnLibraryFree, which takes the same non-recursive lock, so the list is
    // swapped out here and freed after the guard is gone.
    std::vector<void*> toFree;
    {
        std::lock_guard<std::mutex> guard(Table().lock);
        toFree.swap(m_earlier);
    }
    // Held by nobody now: libmpeg2's own free runs.
    for (void* pBuffer : toFree)
        mpeg2_free(pBuffer);
}

void CPictureBufferHold::ReleaseAll()
{
    std::vector<void*> toFree;
    {
        HeldTable& table = Table();
        std::lock_guard<std::mutex> guard(table.lock);
        HoldNothing(table);
        toFree.swap(m_earlier);
        toFree.insert(toFree.end(), m_putOff.begin(), m_putOff.end());
        m_putOff.clear();
    }
    for (void* pBuffer : toFree)
        mpeg2_free(pBuffer);
}

void CPictureBufferHold::HoldNothing(HeldTable& table)
{
    for (void*& pHeld : m_held) {
        if (pHeld != nullptr)
            table.owners.erase(pHeld);
        pHeld = nullptr;
    }
}

int CPictureBufferHold::OnLibraryFree(void* pBuffer)
{
    if (pBuffer == nullptr)
        return 0;
    HeldTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto it = table.owners.find(pBuffer);
    if (it == table.owners.end())
        return 0;
    CPictureBufferHold* pOwner = it->second;
    // With the entry gone, the later mpeg2_free of this buffer gets 0 from this hook and goes
    // through.
    table.owners.erase(it);
    for (void*& pHeld : pOwner->m_held)
        if (pHeld == pBuffer)
            pHeld = nullptr;
    pOwner->m_putOff.push_back(pBuffer);
    // Nonzero tells libmpeg2 to leave the memory alone.
    return 1;
}
