#pragma once
// CImageSave: the object behind ImageSaveClass. SaveImage writes a 24-bit bottom-up picture
// to a file whose type the path's extension names: .bmp with our own writer (rows padded
// to 4 bytes), .jpg/.jpeg and .png through the system's imaging encoders (the JPEG quality
// is the given quality / 100). Every failure leaves no file behind (a file that was there
// before is replaced only by a complete one), returns a negative HRESULT and keeps a text
// for GetErrorText.
//
// An object is used by one thread at a time (threading model "Both": no marshalling).

#include "ComKit.h"
#include "ImageSaveInterfaces.h"

#include <span>
#include <string>

class CImageSave final : public ComObjectBase<CImageSave, IImageSave>
{
public:
    static std::span<const ComInterfaceEntry<CImageSave>> InterfaceTable();

    HRESULT STDMETHODCALLTYPE Reserved() override;
    HRESULT STDMETHODCALLTYPE SaveImage(BSTR bstrPath, const BYTE* pPicture, DWORD dwByteCount, DWORD dwWidth,
                                        DWORD dwHeight, DWORD dwQuality, DWORD dwReserved) override;
    HRESULT STDMETHODCALLTYPE GetErrorText(BSTR* pbstrText) override;

private:
    // Records the reason and passes hr on.
    HRESULT Fail(HRESULT hr, const std::wstring& strText);
    // Writes the whole file or, failing, removes what it wrote.
    HRESULT WriteWholeFile(const std::wstring& path, const BYTE* pBytes, std::size_t size);

    std::wstring m_strError;
};
