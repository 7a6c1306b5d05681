#pragma once
// The map from Win32 handles to the library objects that wrap them, one per thread and per
// kind of handle (windows, menus, device contexts, GDI objects).
//
// Permanent entries belong to objects that own their handle (Attach, Create). FromHandle
// on a handle without an owner makes a temporary wrapper, which lives until the thread's
// next idle time (AfxDeleteTempMaps) — callers must not keep such a pointer.

#include <unordered_map>

#include "FrameworkBase.h"

template <class Object, class Handle>
class CHandleMap
{
public:
    using MakeTemporary = Object* (*)(Handle);
    using FreeTemporary = void (*)(Object*);

    CHandleMap(MakeTemporary make, FreeTemporary free) : m_make(make), m_free(free) {}
    ~CHandleMap() { DeleteTemporaries(); }

    CHandleMap(const CHandleMap&) = delete;
    CHandleMap& operator=(const CHandleMap&) = delete;

    Object* LookupPermanent(Handle h) const
    {
        auto it = m_permanent.find(h);
        return it == m_permanent.end() ? nullptr : it->second;
    }

    Object* LookupTemporary(Handle h) const
    {
        auto it = m_temporary.find(h);
        return it == m_temporary.end() ? nullptr : it->second;
    }

    // The permanent object of h, else a temporary one (made on first use); NULL for NULL.
    Object* FromHandle(Handle h)
    {
        if (h == nullptr)
            return nullptr;
        if (Object* p = LookupPermanent(h))
            return p;
        if (Object* p = LookupTemporary(h))
            return p;
        Object* p = m_make(h);
        m_temporary[h] = p;
        return p;
    }

    void SetPermanent(Handle h, Object* p)
    {
        // A temporary wrapper of the same handle is superseded by its new owner.
        auto it = m_temporary.find(h);
        if (it != m_temporary.end()) {
            m_free(it->second);
            m_temporary.erase(it);
        }
        m_permanent[h] = p;
    }

    void RemoveHandle(Handle h) { m_permanent.erase(h); }

    void DeleteTemporaries()
    {
        auto temporaries = std::move(m_temporary);
        m_temporary.clear();
        for (auto& entry : temporaries)
            m_free(entry.second);
    }

    std::size_t PermanentCount() const { return m_permanent.size(); }
    std::size_t TemporaryCount() const { return m_temporary.size(); }

private:
    std::unordered_map<Handle, Object*> m_permanent;
    std::unordered_map<Handle, Object*> m_temporary;
    MakeTemporary m_make;
    FreeTemporary m_free;
};

// Frees the calling thread's temporary wrappers of every kind of handle. The message loop
// calls it when the thread goes idle.
void AfxDeleteTempMaps();
