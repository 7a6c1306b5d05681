// libFuzzer target: the bitmap layout parser, on file bytes and on resource bytes. Every
// layout it accepts must lie inside the bytes; the fuzzer reads the whole of it so that
// the sanitizers catch a layout that does not.

#include "DibLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

unsigned Touch(const BYTE* pBytes, const DibLayout& layout)
{
    const BYTE* pDib = pBytes + layout.dibOffset;
    unsigned sum = 0;
    for (std::size_t i = 0; i < layout.dibSize; ++i)
        sum += pDib[i];
    if (layout.colourTableOffset + static_cast<std::size_t>(layout.colourCount) * layout.colourEntrySize >
            layout.dibSize ||
        layout.bitsOffset + layout.imageSize > layout.dibSize || layout.colourCount > kMaxColourCount ||
        layout.width <= 0 || layout.height <= 0)
        std::abort();
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    volatile unsigned sink = 0;
    const DibLayout file = ParseDibFile(data, size);
    if (file.result == DibParseResult::Ok)
        sink = sink + Touch(data, file);
    const DibLayout resource = ParseDibResource(data, size);
    if (resource.result == DibParseResult::Ok)
        sink = sink + Touch(data, resource);
    return 0;
}
