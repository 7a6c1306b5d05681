/*
 * Checks the arguments, builds the complete file in memory, and only then touches the disk.
 * SaveImage picks the format from the path's extension and gets the bytes from BuildBmpFile or
 * EncodeWithWic; both routes end in WriteWholeFile. A save that fails goes through Fail, which
 * keeps the text in m_strError for a later GetErrorText. A successful save does not clear that
 * text, so the HRESULT tells whether it applies.
 */
#include "CImageSave.h"

#include "BmpFileImage.h"
#include "ImageFileType.h"
#include "WicPictureEncoder.h"

#include <wincodec.h>

#include <algorithm>
#include <string>

namespace {

// The system's words for a Win32 error, without the line break it ends with.
std::wstring SystemText(DWORD dwError)
{
    wchar_t buffer[512] = {};
    const DWORD dwLength = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, dwError,
                                          0, buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    std::wstring text(buffer, dwLength);
    // Callers add their own full stop, so the one the system's sentence ends with goes too.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    // FormatMessageW returns 0 when it has no text for the code; the number then stands in, as in
    // "error 1234".
    if (text.empty())
        text = L"error " + std::to_wstring(dwError);
    return text;
}

} // namespace

std::span<const ComInterfaceEntry<CImageSave>> CImageSave::InterfaceTable()
{
    // Static, because the returned span only points at the table and must stay valid after the
    // call.
    static const ComInterfaceEntry<CImageSave> table[] = {
        ComInterfaceOf<CImageSave, IImageSave>(IID_IImageSave),
    };
    return table;
}

HRESULT CImageSave::Reserved()
{
    return E_NOTIMPL;
}

HRESULT CImageSave::Fail(HRESULT hr, const std::wstring& strText)
{
    m_strError = strText;
    return hr;
}

HRESULT CImageSave::SaveImage(BSTR bstrPath, const BYTE* pPicture, DWORD dwByteCount, DWORD dwWidth, DWORD dwHeight,
                              DWORD dwQuality, DWORD /*dwReserved*/)
{
    const std::wstring path = bstrPath != nullptr ? std::wstring(bstrPath, SysStringLen(bstrPath)) : std::wstring();
    if (path.empty())
        return Fail(E_INVALIDARG, L"No file name was given for the picture.");
    if (pPicture == nullptr)
        return Fail(E_POINTER, L"No picture was given to save.");
    // With both sides at most 0x4000 (16384), the largest picture takes 805306368 bytes, which
    // still fits the DWORD count.
    if (dwWidth == 0 || dwHeight == 0 || dwWidth > 0x4000 || dwHeight > 0x4000)
        return Fail(E_INVALIDARG, L"The picture size " + std::to_wstring(dwWidth) + L" x " + std::to_wstring(dwHeight) +
                                      L" cannot be saved.");
    // 3ull makes the product 64-bit, so it cannot wrap; 320 x 240 gives 230400.
    const unsigned long long expected = 3ull * dwWidth * dwHeight;
    if (dwByteCount != expected)
        return Fail(E_INVALIDARG, L"A picture of " + std::to_wstring(dwWidth) + L" x " + std::to_wstring(dwHeight) +
                                      L" pixels takes " + std::to_wstring(expected) + L" bytes, but " +
                                      std::to_wstring(dwByteCount) + L" were given.");

    const ImageSave::ImageFileType type = ImageSave::FileTypeOf(path);
    if (type == ImageSave::ImageFileType::Unsupported)
    {
        const std::wstring extension = ImageSave::ExtensionOf(path);
        return Fail(E_INVALIDARG, L"Pictures cannot be saved as \"" + (extension.empty() ? path : extension) +
                                      L"\": use .bmp, .jpg or .png.");
    }

    if (type == ImageSave::ImageFileType::Bmp)
    {
        const std::vector<std::uint8_t> file = ImageSave::BuildBmpFile(pPicture, dwWidth, dwHeight);
        if (file.empty())
            return Fail(E_OUTOFMEMORY, L"Not enough memory to save the picture.");
        return WriteWholeFile(path, file.data(), file.size());
    }

    // Values above 100 count as 100: 85 gives 0.85 and 250 gives 1.0. For a PNG the encoder
    // function does not use it.
    const float fQuality = static_cast<float>(std::min<DWORD>(dwQuality, 100)) / 100.0f;
    const ImageSave::WicEncodeResult encoded =
        ImageSave::EncodeWithWic(type == ImageSave::ImageFileType::Png ? GUID_ContainerFormatPng : GUID_ContainerFormatJpeg,
                                 pPicture, dwWidth, dwHeight, fQuality);
    if (FAILED(encoded.hr))
        return Fail(encoded.hr, L"The picture could not be encoded: " + encoded.strStep + L".");
    return WriteWholeFile(path, encoded.bytes.data(), encoded.bytes.size());
}

HRESULT CImageSave::WriteWholeFile(const std::wstring& path, const BYTE* pBytes, std::size_t size)
{
    // Into a file of our own beside the target first, so that a failure never leaves half
    // a picture (nor destroys a picture that was there before).
    const std::wstring temporary = path + L".saving";
    const HANDLE hFile =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        // Read at once, since building the message could change the thread's last error.
        const DWORD dwError = GetLastError();
        return Fail(HRESULT_FROM_WIN32(dwError), L"Cannot create the file \"" + path + L"\": " + SystemText(dwError) + L".");
    }
    DWORD dwError = ERROR_SUCCESS;
    std::size_t written = 0;
    while (written < size)
    {
        // At most 1 MiB per call, so the cast to DWORD loses nothing; 2.5 MiB takes three writes.
        const DWORD dwChunk = static_cast<DWORD>(std::min<std::size_t>(size - written, 1u << 20));
        DWORD dwDone = 0;
        if (!WriteFile(hFile, pBytes + written, dwChunk, &dwDone, nullptr) || dwDone != dwChunk)
        {
            dwError = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_WRITE_FAULT;
            break;
        }
        written += dwDone;
    }
    // The file was opened without sharing, so the handle must be closed before the move or the
    // delete below. An earlier write error is kept in preference to one from closing.
    if (!CloseHandle(hFile) && dwError == ERROR_SUCCESS)
        dwError = GetLastError();
    // Until this move succeeds, a picture already stored at path is untouched.
    if (dwError == ERROR_SUCCESS && !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        dwError = GetLastError();
    if (dwError != ERROR_SUCCESS)
    {
        DeleteFileW(temporary.c_str());
        return Fail(HRESULT_FROM_WIN32(dwError), L"Cannot write the file \"" + path + L"\": " + SystemText(dwError) + L".");
    }
    return S_OK;
}

HRESULT CImageSave::GetErrorText(BSTR* pbstrText)
{
    if (pbstrText == nullptr)
        return E_POINTER;
    *pbstrText = SysAllocStringLen(m_strError.data(), static_cast<UINT>(m_strError.size()));
    // An empty text still yields a non-null BSTR, so null here means the allocation failed.
    return *pbstrText != nullptr ? S_OK : E_OUTOFMEMORY;
}
