/*
 * Runs the system encoder over a memory stream and copies the finished file out as a byte vector.
 * EncodeWithWic goes through the steps in the order the encoder demands: stream, encoder, frame,
 * options, size, pixel format, rows, commits. The first step that fails ends the run through
 * Failed, which pairs the HRESULT with words for the caller's message, while the ComRef holders
 * release whatever was obtained so far.
 */
#include "WicPictureEncoder.h"

#include <wincodec.h>

#include <cstring>

namespace ImageSave {
namespace {

// Releases a COM pointer when it goes out of scope.
template <class T>
class ComRef
{
public:
    ComRef() = default;
    // A copy would hold the same pointer without an AddRef, and the two destructors would release
    // it twice.
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef()
    {
        if (m_p != nullptr)
            m_p->Release();
    }
    // Hands out the raw pointer's address for a call to fill. Nothing held is released first, so
    // use it only while the holder is empty.
    T** operator&() { return &m_p; }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }

private:
    T* m_p = nullptr;
};

WicEncodeResult Failed(HRESULT hr, const wchar_t* pszStep)
{
    // A success code passed in by mistake becomes E_FAIL, so this result is always a failure.
    return WicEncodeResult{FAILED(hr) ? hr : E_FAIL, pszStep, {}};
}

HRESULT SetJpegQuality(IPropertyBag2* pOptions, float fQuality)
{
    PROPBAG2 option = {};
    // A writable array, because pstrName is not a pointer to const.
    wchar_t name[] = L"ImageQuality";
    option.pstrName = name;
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_R4;
    value.fltVal = fQuality;
    return pOptions->Write(1, &option, &value);
}

} // namespace

WicEncodeResult EncodeWithWic(REFGUID container, const BYTE* pBottomUpRows, UINT width, UINT height,
                              float fJpegQuality)
{
    const bool bJpeg = IsEqualGUID(container, GUID_ContainerFormatJpeg) != 0;
    ComRef<IWICImagingFactory> factory;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return Failed(hr, L"the imaging component is not available");

    ComRef<IStream> stream;
    // TRUE ties the memory block to the stream: it is freed with the last release, so the bytes
    // must be copied out before this function returns.
    if (FAILED(hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream)))
        return Failed(hr, L"out of memory");
    ComRef<IWICBitmapEncoder> encoder;
    if (FAILED(hr = factory->CreateEncoder(container, nullptr, &encoder)))
        return Failed(hr, L"no encoder for this file type");
    if (FAILED(hr = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)))
        return Failed(hr, L"the encoder did not start");

    ComRef<IWICBitmapFrameEncode> frame;
    ComRef<IPropertyBag2> options;
    if (FAILED(hr = encoder->CreateNewFrame(&frame, &options)))
        return Failed(hr, L"the encoder made no picture");
    // The quality has to be in the option bag before frame->Initialize, which reads the bag.
    if (bJpeg && options.Get() != nullptr && FAILED(hr = SetJpegQuality(options.Get(), fJpegQuality)))
        return Failed(hr, L"the encoder refused the quality");
    if (FAILED(hr = frame->Initialize(options.Get())))
        return Failed(hr, L"the encoder refused its options");
    if (FAILED(hr = frame->SetSize(width, height)))
        return Failed(hr, L"the encoder refused the picture size");
    // SetPixelFormat may replace this variable with the nearest format the encoder supports, hence
    // the comparison after the call.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (FAILED(hr = frame->SetPixelFormat(&format)))
        return Failed(hr, L"the encoder refused the pixel format");
    if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR))
        return Failed(WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT, L"the encoder takes no 24-bit pictures");

    // The encoder wants the rows top-down.
    const UINT rowBytes = width * 3;
    // Row y is read from stored row height - 1 - y: with 240 rows, output row 0 comes from row
    // 239.
    std::vector<BYTE> topDown(static_cast<std::size_t>(rowBytes) * height);
    for (UINT y = 0; y < height; ++y)
        std::memcpy(topDown.data() + static_cast<std::size_t>(y) * rowBytes,
                    pBottomUpRows + static_cast<std::size_t>(height - 1 - y) * rowBytes, rowBytes);
    if (FAILED(hr = frame->WritePixels(height, rowBytes, static_cast<UINT>(topDown.size()), topDown.data())))
        return Failed(hr, L"the encoder refused the picture");
    // The frame must be committed before the encoder; a failed first commit skips the second.
    if (FAILED(hr = frame->Commit()) || FAILED(hr = encoder->Commit()))
        return Failed(hr, L"the encoder could not finish the file");

    STATSTG stat = {};
    if (FAILED(hr = stream->Stat(&stat, STATFLAG_NONAME)))
        return Failed(hr, L"the encoded file could not be read back");
    HGLOBAL hMemory = nullptr;
    if (FAILED(hr = GetHGlobalFromStream(stream.Get(), &hMemory)))
        return Failed(hr, L"the encoded file could not be read back");
    // The length comes from the stream, since its memory block can be larger than the data
    // written.
    const std::size_t size = static_cast<std::size_t>(stat.cbSize.QuadPart);
    const BYTE* pBytes = static_cast<const BYTE*>(GlobalLock(hMemory));
    if (pBytes == nullptr)
        return Failed(E_OUTOFMEMORY, L"the encoded file could not be read back");
    // The vector copies the bytes while the block is still locked.
    WicEncodeResult result{S_OK, std::wstring(), std::vector<std::uint8_t>(pBytes, pBytes + size)};
    GlobalUnlock(hMemory);
    return result;
}

} // namespace ImageSave
