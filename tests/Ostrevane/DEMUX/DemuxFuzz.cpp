// libFuzzer target: stream packets through the stream front end (see DemuxFuzzInput.h).
// Built with OSTR_FUZZ on by clang with -fsanitize=fuzzer,address,undefined; the seed corpus
// is tests/data/Ostrevane/DEMUX/corpus.

#include "DemuxFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    DemuxFuzz::Run(pData, nSize);
    return 0;
}
