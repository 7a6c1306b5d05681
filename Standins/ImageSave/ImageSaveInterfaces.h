#pragma once
// The image-save component as both sides see it: the class ImageSaveClass and its one
// interface, IImageSave. The program hands it a picture (24-bit, bottom-up rows of
// width x 3 bytes each, no row padding, blue-green-red as a DIB stores them) and a file
// path; the component writes the file in the type the path's extension names.
//
// Failures are negative HRESULTs; GetErrorText then tells why, in words for the operator.

#include <objbase.h>

// {9F52F6D4-737B-4A4A-BDDC-419E37B2CD28}
inline constexpr CLSID CLSID_ImageSaveClass = {
    0x9f52f6d4, 0x737b, 0x4a4a, {0xbd, 0xdc, 0x41, 0x9e, 0x37, 0xb2, 0xcd, 0x28}};
// {010F56A0-D27C-4EF0-BD97-998755C96F0A}
inline constexpr IID IID_IImageSave = {
    0x010f56a0, 0xd27c, 0x4ef0, {0xbd, 0x97, 0x99, 0x87, 0x55, 0xc9, 0x6f, 0x0a}};

struct IImageSave : public IUnknown
{
    // Slot 3: kept free by the interface; answers E_NOTIMPL.
    virtual HRESULT STDMETHODCALLTYPE Reserved() = 0;
    // Slot 4: writes the picture to bstrPath. dwByteCount must be width x 3 x height;
    // dwQuality (1..100) is the JPEG quality; dwReserved is 0.
    virtual HRESULT STDMETHODCALLTYPE SaveImage(BSTR bstrPath, const BYTE* pPicture, DWORD dwByteCount,
                                                DWORD dwWidth, DWORD dwHeight, DWORD dwQuality,
                                                DWORD dwReserved) = 0;
    // Slot 5: the reason for the last failure (empty when nothing failed yet); the caller
    // frees the string with SysFreeString.
    virtual HRESULT STDMETHODCALLTYPE GetErrorText(BSTR* pbstrText) = 0;
};
