// The image-save stand-in as the program meets it: registered with regsvr32, created
// through COM, writing .bmp, .png and .jpg files that the system's decoders read back, and
// failing with a text and without a file.
#include "ImageSaveInterfaces.h"

#include "ChildProcess.h"
#include "TestData.h"

#include <wincodec.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using TestSupport::BesideThisProgram;
using TestSupport::RegQueryString;
using TestSupport::RunAndWait;

namespace {

// Each test creates the image-save object through COM, hands it packed bottom-up 24-bit pixels and
// judges the outcome from the file on disk as well as the HRESULT. The fixture registers the DLL
// once for the suite, then gives each test a new object and a temp folder that is emptied
// afterwards. Saved files are decoded through WIC and turned back into the layout they were handed
// in, so lossless formats are compared byte for byte and JPEG by its PSNR. The registration is
// state shared by the tests: the one that removes it has to put it back.
const char kServerFile[] = "ImageSave.dll";

DWORD Regsvr32(const char* pszOptions)
{
    // The DLL path is quoted because the program's folder may contain spaces. A start that fails
    // or a run that times out comes back as 0xFFFFFFFF, so comparing with 0 catches those too.
    return RunAndWait(std::string("regsvr32.exe ") + pszOptions + " \"" + BesideThisProgram(kServerFile) + "\"");
}

std::string ClassKey()
{
    // A GUID in braces takes 38 characters plus the terminator, so 40 is enough.
    wchar_t wide[40] = {};
    StringFromGUID2(CLSID_ImageSaveClass, wide, 40);
    return "HKCR\\CLSID\\" + std::string(wide, wide + wcslen(wide));
}

// A bottom-up 24-bit picture with a different value in every byte position that matters.
std::vector<BYTE> TestPicture(int width, int height)
{
    // Rows are packed without padding, so pixel (x, y) starts at (y * width + x) * 3.
    std::vector<BYTE> picture(static_cast<std::size_t>(width) * 3 * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            BYTE* p = &picture[(static_cast<std::size_t>(y) * width + x) * 3];
            // Values wrap at 256: x = 40, y = 0 gives 280, stored as 24. The three bytes follow
            // different formulas, so swapped channels show up, and the second byte changes with
            // the row, so a flipped picture does too.
            p[0] = static_cast<BYTE>(x * 7 + y);
            p[1] = static_cast<BYTE>(y * 5 + 40);
            p[2] = static_cast<BYTE>(x ^ y);
        }
    return picture;
}

// A smooth picture for a lossy encoder.
std::vector<BYTE> GradientPicture(int width, int height)
{
    std::vector<BYTE> picture(static_cast<std::size_t>(width) * 3 * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            BYTE* p = &picture[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = static_cast<BYTE>(x * 255 / width);
            p[1] = static_cast<BYTE>(y * 255 / height);
            // Stays between 28 and 228, so the cast never wraps and adds no hard edges.
            p[2] = static_cast<BYTE>(128 + 100 * std::sin(x / 20.0) * std::cos(y / 15.0));
        }
    return picture;
}

// Filled by DecodeFile and meaningful only when that returned true; the size is what the decoder
// reports, not what the test expects.
struct DecodedPicture
{
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> bottomUp; // 24-bit, rows of width x 3 bytes, as the picture was handed in
};

// Reads an image file back with the system's decoders.
bool DecodeFile(const std::wstring& path, DecodedPicture& out)
{
    // COM must already be initialised on this thread, which the fixture's SetUp does.
    IWICImagingFactory* pFactory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&pFactory))))
        return false;
    bool ok = false;
    IWICBitmapDecoder* pDecoder = nullptr;
    IWICBitmapFrameDecode* pFrame = nullptr;
    IWICFormatConverter* pConverter = nullptr;
    // The chain stops at the first failure and leaves the later pointers null; the release loop
    // below skips those.
    if (SUCCEEDED(pFactory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                      WICDecodeMetadataCacheOnDemand, &pDecoder)) &&
        SUCCEEDED(pDecoder->GetFrame(0, &pFrame)) && SUCCEEDED(pFactory->CreateFormatConverter(&pConverter)) &&
        SUCCEEDED(pConverter->Initialize(pFrame, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                         WICBitmapPaletteTypeCustom)) &&
        SUCCEEDED(pConverter->GetSize(&out.width, &out.height)))
    {
        const UINT stride = out.width * 3;
        std::vector<BYTE> topDown(static_cast<std::size_t>(stride) * out.height);
        if (SUCCEEDED(pConverter->CopyPixels(nullptr, stride, static_cast<UINT>(topDown.size()), topDown.data())))
        {
            out.bottomUp.resize(topDown.size());
            // WIC delivers the top row first, so the rows are reversed: with a height of 240,
            // output row 0 comes from decoded row 239.
            for (UINT y = 0; y < out.height; ++y)
                std::copy_n(&topDown[static_cast<std::size_t>(out.height - 1 - y) * stride], stride,
                            &out.bottomUp[static_cast<std::size_t>(y) * stride]);
            ok = true;
        }
    }
    // Released in the reverse order of use, on success and failure alike. The casts give the list
    // a single element type.
    for (IUnknown* p : {static_cast<IUnknown*>(pConverter), static_cast<IUnknown*>(pFrame),
                        static_cast<IUnknown*>(pDecoder), static_cast<IUnknown*>(pFactory)})
        if (p != nullptr)
            p->Release();
    return ok;
}

// Peak signal-to-noise ratio in dB, higher meaning closer. Both pictures must have the same,
// non-zero size, as the loop indexes b by the length of a. If every byte is off by 8, the mean
// square is 64 and the result about 30.1.
double Psnr(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    const double mse = sum / static_cast<double>(a.size());
    // Identical pictures would divide by zero, so they get a fixed high value.
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class ImageSaveServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(Regsvr32("/s"), 0u); }

    void SetUp() override
    {
        // SUCCEEDED also accepts S_FALSE, the answer when the thread was initialised before; that
        // call needs its CoUninitialize as well.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        ASSERT_EQ(CoCreateInstance(CLSID_ImageSaveClass, nullptr, CLSCTX_INPROC_SERVER, IID_IImageSave,
                                   reinterpret_cast<void**>(&m_pSave)),
                  S_OK);
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // GetTempPathW ends its result with a backslash, so the name is appended directly. The
        // process id keeps test programs running side by side apart.
        m_folder = std::wstring(temp) + L"ImageSaveTest" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_folder.c_str(), nullptr);
    }

    void TearDown() override
    {
        // The object has to go before CoUninitialize. The pointer is null if a test has released
        // the object itself or SetUp could not create it.
        if (m_pSave != nullptr)
            m_pSave->Release();
        // RemoveDirectoryW only removes an empty folder, so the files go first. Deleting a name
        // that was never written just fails without effect.
        for (const std::wstring& file : m_files)
            DeleteFileW(file.c_str());
        RemoveDirectoryW(m_folder.c_str());
        CoUninitialize();
    }

    std::wstring PathFor(const std::wstring& name)
    {
        // Only notes the name for TearDown; nothing is created. The caller gets a copy, since a
        // later push_back may move the strings.
        m_files.push_back(m_folder + L"\\" + name);
        return m_files.back();
    }

    HRESULT Save(const std::wstring& path, const BYTE* pPicture, DWORD dwBytes, DWORD dwWidth, DWORD dwHeight,
                 DWORD dwQuality = 95)
    {
        BSTR bstrPath = SysAllocString(path.c_str());
        // The byte count is passed on as given and not worked out from the size, so a test can
        // state a wrong one.
        const HRESULT hr = m_pSave->SaveImage(bstrPath, pPicture, dwBytes, dwWidth, dwHeight, dwQuality, 0);
        SysFreeString(bstrPath);
        return hr;
    }

    std::wstring ErrorText()
    {
        BSTR bstrText = nullptr;
        EXPECT_EQ(m_pSave->GetErrorText(&bstrText), S_OK);
        // A null text becomes "<null>", which keeps it distinct from an empty one in comparisons.
        // The BSTR belongs to the caller and is freed here; SysFreeString accepts null.
        std::wstring text = bstrText != nullptr ? std::wstring(bstrText) : std::wstring(L"<null>");
        SysFreeString(bstrText);
        return text;
    }

    IImageSave* m_pSave = nullptr;
    std::wstring m_folder;
    std::vector<std::wstring> m_files;
};

std::string Narrow(const std::wstring& text)
{
    // Cuts each character to one byte, which is enough for the ASCII names in failure messages.
    return std::string(text.begin(), text.end());
}

} // namespace

TEST_F(ImageSaveServerTest, IsRegisteredAsAnInProcessServerForAnyThread)
{
    EXPECT_EQ(RegQueryString(ClassKey()), "Image save (BMP, JPEG, PNG)");
    // "Both" lets single-threaded and multithreaded apartments create the object directly, without
    // a proxy.
    EXPECT_EQ(RegQueryString(ClassKey() + "\\InprocServer32", "ThreadingModel"), "Both");
    const std::string server = RegQueryString(ClassKey() + "\\InprocServer32");
    EXPECT_NE(server.find(kServerFile), std::string::npos) << server;
}

TEST_F(ImageSaveServerTest, SlotThreeIsReservedAndNothingFailedYet)
{
    EXPECT_EQ(m_pSave->Reserved(), E_NOTIMPL);
    EXPECT_EQ(ErrorText(), L"");
    EXPECT_EQ(m_pSave->GetErrorText(nullptr), E_POINTER);
}

TEST_F(ImageSaveServerTest, LosslessFilesReadBackIdentical)
{
    struct Case
    {
        const wchar_t* name;
        int width;
        int height;
    };
    // BMP files pad rows to a multiple of 4 bytes, so the widths matter: 320 gives 960 bytes and
    // no padding, 350 gives 1050 padded to 1052, and 1 gives 3 padded to 4.
    const Case cases[] = {
        {L"w320.bmp", 320, 240}, {L"w350.bmp", 350, 13}, {L"w1.bmp", 1, 7}, {L"w352.png", 352, 240}, {L"w1.png", 1, 3},
    };
    for (const Case& c : cases)
    {
        const std::vector<BYTE> picture = TestPicture(c.width, c.height);
        const std::wstring path = PathFor(c.name);
        ASSERT_EQ(Save(path, picture.data(), static_cast<DWORD>(picture.size()), c.width, c.height), S_OK)
            << Narrow(c.name) << ": " << Narrow(ErrorText());
        DecodedPicture decoded;
        ASSERT_TRUE(DecodeFile(path, decoded)) << Narrow(c.name);
        EXPECT_EQ(decoded.width, static_cast<UINT>(c.width)) << Narrow(c.name);
        EXPECT_EQ(decoded.height, static_cast<UINT>(c.height)) << Narrow(c.name);
        // Compared inside EXPECT_TRUE so that a mismatch does not print the whole vectors.
        EXPECT_TRUE(decoded.bottomUp == picture) << Narrow(c.name) << ": pixels differ";
        EXPECT_FALSE(FileExists(path + L".saving")) << "no working file left";
    }
}

TEST_F(ImageSaveServerTest, JpegDecodesAtItsSizeCloseToThePicture)
{
    const int width = 352;
    const int height = 288;
    const std::vector<BYTE> picture = GradientPicture(width, height);
    // The upper-case extension checks that the format is chosen without regard to case.
    const std::wstring path = PathFor(L"snapshot.JPG");
    ASSERT_EQ(Save(path, picture.data(), static_cast<DWORD>(picture.size()), width, height, 95), S_OK)
        << Narrow(ErrorText());
    DecodedPicture decoded;
    ASSERT_TRUE(DecodeFile(path, decoded));
    // The sizes are asserted before Psnr, which needs vectors of equal length.
    ASSERT_EQ(decoded.width, static_cast<UINT>(width));
    ASSERT_EQ(decoded.height, static_cast<UINT>(height));
    EXPECT_GT(Psnr(decoded.bottomUp, picture), 30.0);
}

TEST_F(ImageSaveServerTest, FailuresGiveATextAndNoFile)
{
    const std::vector<BYTE> picture = TestPicture(320, 240);
    const DWORD dwBytes = static_cast<DWORD>(picture.size());
    struct Case
    {
        std::wstring path;
        const BYTE* pPicture;
        DWORD dwBytes;
        const wchar_t* textPart;
    };
    // 320 x 3 x 240 is 230400 bytes. The short case gives 3 fewer; the padded one claims 964 x 240
    // = 231360, more than the buffer holds, so it must be refused before the pixels are read.
    // Paths under "missing" need no cleanup because that folder does not exist.
    const Case cases[] = {
        {PathFor(L"snapshot.gif"), picture.data(), dwBytes, L"\".gif\""},
        {m_folder + L"\\missing\\snapshot.bmp", picture.data(), dwBytes, L"Cannot create the file"},
        {m_folder + L"\\missing\\snapshot.png", picture.data(), dwBytes, L"Cannot create the file"},
        {PathFor(L"short.bmp"), picture.data(), dwBytes - 3, L"takes 230400 bytes, but 230397 were given"},
        {PathFor(L"padded.png"), picture.data(), 964 * 240, L"takes 230400 bytes"},
        {PathFor(L"none.bmp"), nullptr, dwBytes, L"No picture"},
    };
    for (const Case& c : cases)
    {
        EXPECT_LT(Save(c.path, c.pPicture, c.dwBytes, 320, 240), 0) << Narrow(c.path);
        const std::wstring text = ErrorText();
        EXPECT_NE(text.find(c.textPart), std::wstring::npos) << Narrow(c.path) << ": " << Narrow(text);
        EXPECT_FALSE(FileExists(c.path)) << Narrow(c.path);
        EXPECT_FALSE(FileExists(c.path + L".saving")) << Narrow(c.path);
    }
    // Kept out of the table because an empty path has no file to look for.
    EXPECT_LT(Save(L"", picture.data(), dwBytes, 320, 240), 0);
}

TEST_F(ImageSaveServerTest, AFailedSaveKeepsThePictureThatWasThere)
{
    const std::vector<BYTE> first = TestPicture(16, 8);
    const std::wstring path = PathFor(L"kept.bmp");
    ASSERT_EQ(Save(path, first.data(), static_cast<DWORD>(first.size()), 16, 8), S_OK);
    const std::vector<BYTE> second = TestPicture(32, 8);
    // 32 x 3 x 8 is 768 bytes and 767 are given, so this save must fail and leave the first
    // picture readable.
    EXPECT_LT(Save(path, second.data(), static_cast<DWORD>(second.size()) - 1, 32, 8), 0);
    DecodedPicture decoded;
    ASSERT_TRUE(DecodeFile(path, decoded));
    EXPECT_TRUE(decoded.bottomUp == first);
    // A good save then replaces it.
    ASSERT_EQ(Save(path, second.data(), static_cast<DWORD>(second.size()), 32, 8), S_OK);
    ASSERT_TRUE(DecodeFile(path, decoded));
    EXPECT_EQ(decoded.width, 32u);
    EXPECT_TRUE(decoded.bottomUp == second);
}

// Last: the registration goes away again.
TEST_F(ImageSaveServerTest, UnregisteringRemovesTheClass)
{
    // Released and cleared here so that the object is gone before its class is unregistered and
    // TearDown does not release it again.
    m_pSave->Release();
    m_pSave = nullptr;
    ASSERT_EQ(Regsvr32("/s /u"), 0u);
    EXPECT_EQ(RegQueryString(ClassKey() + "\\InprocServer32"), "<missing>");
    IUnknown* pNone = nullptr;
    // Asks for IUnknown, which every COM object has, so a missing interface cannot be the cause of
    // the failure.
    EXPECT_EQ(CoCreateInstance(CLSID_ImageSaveClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&pNone)),
              REGDB_E_CLASSNOTREG);
    ASSERT_EQ(Regsvr32("/s"), 0u); // left registered, as installed
}
