#pragma once
// The fixed-point lookup tables of the colour converters, shared by every converter and
// built once for the whole run (GetDitherTables).
//
// RGB to YUV (JFIF coefficients times 65536): Y, U and V of a pixel are the sums of three
// entries shifted right by 16; the rounding term and the offset 128 of the chroma sit in
// the entries. YUV to RGB (the JFIF inverse, full range): entries indexed by a chroma value.

#include "FrameworkBase.h"

#include <cstdint>

struct DitherTables
{
    // RGB to YUV, indexed by a colour component 0..255.
    std::int32_t yFromR[256];
    std::int32_t yFromG[256];
    std::int32_t yFromB[256];   // includes the rounding term 32768
    std::int32_t uFromR[256];
    std::int32_t uFromG[256];
    std::int32_t uFromB[256];   // also V from R: 32768 x v + 0x807FFF
    std::int32_t vFromG[256];
    std::int32_t vFromB[256];

    // YUV to RGB, indexed by a chroma value 0..255.
    std::int32_t rFromCr[256];  // added to Y as it is
    std::int32_t bFromCb[256];  // added to Y as it is
    std::int32_t gFromCr[256];  // summed with gFromCb, then shifted right by 16
    std::int32_t gFromCb[256];  // includes the rounding term 32768

    const std::int32_t* vFromR() const { return uFromB; }
};

// The tables, built on the first call (thread-safe).
const DitherTables& GetDitherTables();
