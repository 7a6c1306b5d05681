#pragma once
// Encodes a 24-bit bottom-up picture to PNG or JPEG in memory through the system's Windows
// Imaging Component encoders. The calling thread has COM initialised.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ImageSave {

struct WicEncodeResult
{
    HRESULT hr;                       // S_OK, or why it failed
    std::wstring strStep;             // on failure: the step that failed, in words
    std::vector<std::uint8_t> bytes;  // on success: the whole file
};

// container: GUID_ContainerFormatPng or GUID_ContainerFormatJpeg. fJpegQuality (0..1) is
// handed to a JPEG encoder as its "ImageQuality" option.
WicEncodeResult EncodeWithWic(REFGUID container, const BYTE* pBottomUpRows, UINT width, UINT height,
                              float fJpegQuality);

} // namespace ImageSave
