#pragma once
// CMenuWindowMap: the subclassed menu windows of the process and their records. The map owns
// the records. Used on the menu library's thread only.

#include <windows.h>

#include <memory>
#include <unordered_map>
#include <vector>

class MenuWindowRecord;

class CMenuWindowMap
{
public:
    CMenuWindowMap();
    ~CMenuWindowMap();

    // The record of hWnd, or NULL.
    MenuWindowRecord* Lookup(HWND hWnd) const;
    // Takes pRecord for hWnd (a record already there is deleted).
    void Add(HWND hWnd, MenuWindowRecord* pRecord);
    // Deletes the record of hWnd, if any.
    void Remove(HWND hWnd);
    size_t GetCount() const { return m_records.size(); }
    std::vector<HWND> GetWindows() const;

private:
    std::unordered_map<HWND, std::unique_ptr<MenuWindowRecord>> m_records;

    CMenuWindowMap(const CMenuWindowMap&) = delete;
    CMenuWindowMap& operator=(const CMenuWindowMap&) = delete;
};
