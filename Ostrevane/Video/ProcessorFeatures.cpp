#include "ProcessorFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace ProcessorFeatures {

namespace {

unsigned FeatureEdx()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return edx;
#endif
    return 0;
}

} // namespace

bool HasMmx()
{
    return (FeatureEdx() & 0x800000u) != 0;
}

bool HasSse2()
{
    return (FeatureEdx() & 0x4000000u) != 0;
}

} // namespace ProcessorFeatures
