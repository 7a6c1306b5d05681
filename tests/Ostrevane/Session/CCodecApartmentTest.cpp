// The codec's apartment: a call made after the object was made runs in the apartment that
// made it, whichever thread asks (a single-threaded one, another thread of the multithreaded
// apartment, a thread in none), and the multithreaded apartment outlives the thread that made
// the object.
#include "CCodecApartment.h"

#include "ProcessCounts.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

enum class Com
{
    None,
    SingleThreaded,
    MultiThreaded
};

// Runs work on a new thread in the given apartment (left again before the thread ends).
void RunOnThread(Com com, const std::function<void()>& work)
{
    std::thread thread([&] {
        HRESULT hr = S_FALSE;
        if (com == Com::SingleThreaded)
            hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        else if (com == Com::MultiThreaded)
            hr = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        work();
        if (com != Com::None && SUCCEEDED(hr))
            ::CoUninitialize();
    });
    thread.join();
}

struct Observed
{
    int nApartment = -2;
    DWORD dwThread = 0;
    CCodecApartment::Where where = CCodecApartment::Where::CallingThread;
};

Observed RunFrom(CCodecApartment& apartment)
{
    Observed observed;
    observed.where = apartment.Run([&] {
        observed.nApartment = CCodecApartment::CurrentApartment();
        observed.dwThread = ::GetCurrentThreadId();
    });
    return observed;
}

TEST(CodecApartment, AnObjectOfTheMultithreadedApartmentIsCalledInIt)
{
    struct Case
    {
        const char* pszCaller;
        Com caller;
        CCodecApartment::Where where;
    };
    const Case cases[] = {
        {"a single-threaded caller (the main thread)", Com::SingleThreaded, CCodecApartment::Where::ApartmentThread},
        {"another thread of the apartment", Com::MultiThreaded, CCodecApartment::Where::CallingThread},
        // The held apartment takes a thread in none in implicitly.
        {"a thread in no apartment", Com::None, CCodecApartment::Where::CallingThread},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszCaller);
        CCodecApartment apartment;
        DWORD dwCreator = 0;
        RunOnThread(Com::MultiThreaded, [&] {
            apartment.NoteCreator();
            dwCreator = ::GetCurrentThreadId();
        });
        ASSERT_TRUE(apartment.HasCreator());
        // The creating thread has left the apartment (as a link thread does at its end).
        Observed observed;
        DWORD dwCaller = 0;
        RunOnThread(c.caller, [&] {
            dwCaller = ::GetCurrentThreadId();
            observed = RunFrom(apartment);
        });
        EXPECT_EQ(observed.nApartment, int(APTTYPE_MTA));
        EXPECT_EQ(observed.where, c.where);
        if (c.where == CCodecApartment::Where::ApartmentThread)
            EXPECT_NE(observed.dwThread, dwCaller);
        else
            EXPECT_EQ(observed.dwThread, dwCaller);
        EXPECT_NE(observed.dwThread, dwCreator);
        apartment.Forget();
        EXPECT_FALSE(apartment.HasCreator());
    }
}

TEST(CodecApartment, AnObjectOfASingleThreadedApartmentIsCalledOnItsThread)
{
    CCodecApartment apartment;
    RunOnThread(Com::SingleThreaded, [&] {
        apartment.NoteCreator();
        const Observed observed = RunFrom(apartment);
        EXPECT_EQ(observed.where, CCodecApartment::Where::CallingThread);
        EXPECT_EQ(observed.dwThread, ::GetCurrentThreadId());
        // The process's first single-threaded apartment is its main one.
        EXPECT_TRUE(observed.nApartment == int(APTTYPE_STA) || observed.nApartment == int(APTTYPE_MAINSTA))
            << observed.nApartment;
    });
}

// Every session's end may make one call through a thread of the apartment: it leaves no
// thread or handle behind.
TEST(CodecApartment, CallsThroughTheApartmentLeaveNoHandlesBehind)
{
    CCodecApartment apartment;
    RunOnThread(Com::MultiThreaded, [&] { apartment.NoteCreator(); });
    int nCalls = 0;
    RunOnThread(Com::SingleThreaded, [&] {
        RunFrom(apartment); // the first call may load what later calls share
        const DWORD dwBefore = TestSupport::CountHandles();
        for (int i = 0; i < 50; ++i)
            if (RunFrom(apartment).where == CCodecApartment::Where::ApartmentThread)
                ++nCalls;
        EXPECT_LE(TestSupport::CountHandles(), dwBefore + 5)
            << TestSupport::DescribeHandleKinds(TestSupport::CountHandlesByKind());
    });
    EXPECT_EQ(nCalls, 50);
}

TEST(CodecApartment, NothingRecordedRunsOnTheCaller)
{
    CCodecApartment apartment;
    const Observed observed = RunFrom(apartment);
    EXPECT_EQ(observed.where, CCodecApartment::Where::CallingThread);
    EXPECT_EQ(observed.dwThread, ::GetCurrentThreadId());
}

} // namespace
