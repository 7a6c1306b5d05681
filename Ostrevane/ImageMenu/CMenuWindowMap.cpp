/*
 * Keeps one record for each menu window in a hash map of owning pointers, so replacing or erasing
 * an entry also deletes its record.
 */
#include "CMenuWindowMap.h"

#include "MenuWindowRecord.h"

// Defined here, where MenuWindowRecord is a complete type, because unique_ptr needs that to delete
// the records.
CMenuWindowMap::CMenuWindowMap() = default;

CMenuWindowMap::~CMenuWindowMap() = default;

MenuWindowRecord* CMenuWindowMap::Lookup(HWND hWnd) const
{
    const auto it = m_records.find(hWnd);
    return it != m_records.end() ? it->second.get() : nullptr;
}

void CMenuWindowMap::Add(HWND hWnd, MenuWindowRecord* pRecord)
{
    m_records[hWnd].reset(pRecord);
}

void CMenuWindowMap::Remove(HWND hWnd)
{
    m_records.erase(hWnd);
}

std::vector<HWND> CMenuWindowMap::GetWindows() const
{
    std::vector<HWND> windows;
    windows.reserve(m_records.size());
    for (const auto& entry : m_records)
        windows.push_back(entry.first);
    return windows;
}
