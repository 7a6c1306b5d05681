#include "ProcessorFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace ProcessorFeatures {

namespace {

struct Features
{
    unsigned ecx = 0;
    unsigned edx = 0;
    bool bAvx2 = false;
};

Features Query()
{
    Features features;
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &features.ecx, &features.edx))
        return Features();
    if ((features.ecx & (1u << 27)) == 0) // OSXSAVE
        return features;
    unsigned xcr0Low = 0, xcr0High = 0;
    __asm__ volatile("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
    if ((xcr0Low & 0x6u) != 0x6u)
        return features;
    unsigned ecx = 0, edx = 0;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        features.bAvx2 = (ebx & (1u << 5)) != 0;
#endif
    return features;
}

// Asked once: the converters ask for every picture, and in a virtual machine each CPUID
// is a trip to the hypervisor (tens of microseconds).
const Features& Read()
{
    static const Features features = Query();
    return features;
}

} // namespace

bool HasMmx()
{
    return (Read().edx & 0x800000u) != 0;
}

bool HasSse2()
{
    return (Read().edx & 0x4000000u) != 0;
}

bool HasSsse3()
{
    return (Read().ecx & 0x200u) != 0;
}

bool HasAvx2()
{
    return Read().bAvx2;
}

} // namespace ProcessorFeatures
