#pragma once
// What the processor reports through CPUID function 1 (EDX).

namespace ProcessorFeatures {

// MMX: bit 23 of EDX.
bool HasMmx();
// SSE2: bit 26 of EDX.
bool HasSse2();

} // namespace ProcessorFeatures
