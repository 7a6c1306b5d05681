#pragma once
// Hands libmpeg2's pictures over as YuvPlanes with rows contiguous. libmpeg2 decodes into
// planes whose rows are the coded width apart (the picture width rounded up to a multiple
// of 16); when that is the picture width the planes go out as they are, otherwise their
// rows are copied together into a buffer of the packer's own.

#include <windows.h>

#include <cstdint>

#include "VideoDecoder.h"

class CPlanePacker
{
public:
    CPlanePacker() = default;
    CPlanePacker(const CPlanePacker&) = delete;
    CPlanePacker& operator=(const CPlanePacker&) = delete;
    ~CPlanePacker() { Close(); }

    // Prepares for pictures of nWidth x nHeight (chroma nWidth / 2 x nHeight / 2). The copy
    // buffer is made here, once per stream, when the width is not a multiple of 16.
    // FALSE when it cannot be allocated.
    BOOL Open(int nWidth, int nHeight);
    void Close();

    // The planes of one picture whose rows are nLumaStride and nChromaStride bytes apart.
    // FALSE, and planes unchanged, when the rows are narrower than the picture or a copy
    // would be needed and there is no buffer for it.
    BOOL Pack(uint8_t* const ppPlanes[3], int nLumaStride, int nChromaStride, YuvPlanes& planes);

    // TRUE when the last Pack copied the rows.
    BOOL Copied() const { return m_bCopied; }

private:
    static void CopyRows(BYTE* pOut, const uint8_t* pIn, int nWidth, int nHeight, int nStride);

    int m_nWidth = 0;
    int m_nHeight = 0;
    BYTE* m_pPacked = nullptr;
    BOOL m_bCopied = FALSE;
};
