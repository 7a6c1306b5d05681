// The SSSE3 form of the studio-range planar-to-RGB conversion: the arithmetic of the SSE2
// form, with the 48 bytes of B G R laid out by byte shuffles. This source alone is compiled
// for SSSE3 (and, on x86, to realign the stack); callers reach it only when the processor
// reports SSSE3.

#include "DitherKernels.h"

#if defined(__SSSE3__)
#include "DitherShuffleStore.h"
#include "DitherStudioRows.h"
#endif

namespace DitherKernels {

#if defined(__SSSE3__)

void Yuv420ToRgbStudioSsse3(const Yuv420Picture& picture, BYTE* pOut)
{
    const ShuffleMasks shuffles;
    StudioRgbRows(picture, pOut, Store48Shuffled{&shuffles});
}

#else

void Yuv420ToRgbStudioSsse3(const Yuv420Picture& picture, BYTE* pOut)
{
    Yuv420ToRgbStudioSse2(picture, pOut);
}

#endif

} // namespace DitherKernels
