#pragma once
// Calls a function under the Windows x64 convention with chosen values in xmm6-xmm15, the
// registers a callee must give back unchanged, and reads back what they hold afterwards.
// x64 only.

#include <cstdint>

#if defined(__x86_64__)

extern "C" {

// The sixteen bytes of one xmm register.
struct XmmValue
{
    std::uint64_t low;
    std::uint64_t high;
};

// Loads before[0..9] into xmm6..xmm15, calls pfn(pArgument) and stores xmm6..xmm15 into
// after[0..9]; returns pfn's result. Its own caller's xmm6-xmm15 are preserved.
long XmmCanaryCall(long (*pfn)(void*), void* pArgument, const XmmValue* before, XmmValue* after);

// A callee that breaks the convention on purpose: it overwrites xmm6-xmm15 with all ones
// and returns 0. It shows that XmmCanaryCall sees what a callee does to them.
long XmmClobberingCallee(void* pArgument);

}

#endif
