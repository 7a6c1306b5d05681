#pragma once
// Per-thread state of the class library (handle maps, the message being handled...).
//
// MinGW's thread_local objects with destructors are destroyed after their storage has been
// released when a thread ends, so the library keeps per-thread state on the heap instead:
// one fiber-local slot per kind of state, whose callback deletes the thread's object when the
// thread ends. Objects are made on first use on each thread.

#include "FrameworkBase.h"

template <class State>
class AfxPerThread
{
public:
    static State& Get()
    {
        State* state = static_cast<State*>(::FlsGetValue(Slot()));
        if (state == nullptr) {
            state = new State();
            ::FlsSetValue(Slot(), state);
        }
        return *state;
    }

private:
    static void WINAPI Free(void* state) { delete static_cast<State*>(state); }

    static DWORD Slot()
    {
        static const DWORD slot = ::FlsAlloc(&AfxPerThread::Free);
        return slot;
    }
};
