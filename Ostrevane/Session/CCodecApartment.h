#pragma once
// CCodecApartment: the COM apartment a component object was made in, and calls into it later
// from any thread. A session's audio codec is made on the link thread that delivers the
// stream (the multithreaded apartment) and used there, but the session ends on the main
// thread (a single-threaded apartment), which may not call an object of another apartment:
// Run takes such a call to a short-lived thread of the multithreaded apartment. While an
// object made in the multithreaded apartment is recorded, the apartment is held open
// (CoIncrementMTAUsage), so it outlives the link threads that made and used the object.
//
//     apartment.NoteCreator();             // on the thread that makes the object
//     ...
//     apartment.Run([&] { pObject->Release(); });  // on any thread
//     apartment.Forget();

#include "FrameworkBase.h"

#include <objbase.h>

#include <functional>

class CCodecApartment
{
public:
    // Where a call ran.
    enum class Where
    {
        CallingThread,  // in the apartment of the caller (or no object recorded)
        ApartmentThread // on a thread of the multithreaded apartment made for the call
    };

    CCodecApartment() = default;
    ~CCodecApartment();

    CCodecApartment(const CCodecApartment&) = delete;
    CCodecApartment& operator=(const CCodecApartment&) = delete;

    // Records the calling thread's apartment as the object's (called on the thread that makes
    // it). A thread in no apartment records nothing.
    void NoteCreator();
    // The object is gone: the multithreaded apartment is no longer held for it.
    void Forget();
    BOOL HasCreator() const { return m_bRecorded; }

    // Runs call in the recorded apartment: on the calling thread when it is the creating
    // thread or, for the multithreaded apartment, in it too; otherwise on a thread that joins
    // the multithreaded apartment for the call and is waited for (it waits for nothing).
    // A single-threaded creator other than the caller cannot be reached here: the call runs
    // on the caller (a site makes and ends its file session's codec on the main thread).
    Where Run(const std::function<void()>& call);

    // The calling thread's apartment (APTTYPE_*), or -1 in none.
    static int CurrentApartment();

private:
    BOOL m_bRecorded = FALSE;
    int m_nCreatorApartment = -1;
    DWORD m_dwCreatorThread = 0;
    void* m_pMtaHold = nullptr; // the apartment's usage cookie while held
};
