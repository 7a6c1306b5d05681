#pragma once
// What the processor reports through CPUID (asked once per process).

namespace ProcessorFeatures {

// MMX: bit 23 of EDX.
bool HasMmx();
// SSE2: bit 26 of EDX.
bool HasSse2();
// SSSE3: bit 9 of ECX.
bool HasSsse3();
// AVX2: CPUID function 7 EBX bit 5, and the system saves the 256-bit registers (OSXSAVE,
// XCR0 bits 1 and 2).
bool HasAvx2();

} // namespace ProcessorFeatures
