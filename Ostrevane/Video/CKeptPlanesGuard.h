#pragma once
// CKeptPlanesGuard: whether a pane's kept planes (the decoder's buffers of its last picture)
// may still be read, between the decode thread and a repaint on another thread.
//
// A picture the pane drops does not wait for the lock the panes share, so it cannot always
// record its planes as the last ones. Then the kept planes are older than the decoder keeps
// alive: MarkStale says so, and waits only for a read that began before (the decoder may
// free those planes as soon as the dropped picture is back in its hands). A reader counts
// itself in before it looks at the mark, so either it sees the mark or MarkStale sees it.

#include <atomic>

class CKeptPlanesGuard
{
public:
    CKeptPlanesGuard() = default;
    CKeptPlanesGuard(const CKeptPlanesGuard&) = delete;
    CKeptPlanesGuard& operator=(const CKeptPlanesGuard&) = delete;

    // A read of the kept planes for the scope of the object; Allowed() is false when they
    // are stale, and then they must not be touched.
    class Read
    {
    public:
        explicit Read(CKeptPlanesGuard& guard) : m_guard(guard)
        {
            ++m_guard.m_nReaders;
            m_bAllowed = !m_guard.m_bStale.load();
        }
        ~Read() { --m_guard.m_nReaders; }
        Read(const Read&) = delete;
        Read& operator=(const Read&) = delete;

        bool Allowed() const { return m_bAllowed; }

    private:
        CKeptPlanesGuard& m_guard;
        bool m_bAllowed;
    };

    // The kept planes are older than the decoder keeps alive: no read starts on them any
    // more, and a read under way has ended when this returns.
    void MarkStale();
    // New planes are kept (under the pane lock).
    void MarkFresh() { m_bStale = false; }
    bool IsStale() const { return m_bStale.load(); }

private:
    std::atomic<bool> m_bStale{false};
    std::atomic<int> m_nReaders{0};
};
