// Saving and printing a paused pane's picture, the pane faked: the saved .bmp holds exactly
// the picture the pane shows (its RGB picture, its YUY2 picture converted, its zoomed area),
// a running pane or one without a picture saves and prints nothing, and the component's
// failures reach the operator. A fake component registered in this process shows what the
// pane hands over.

#include "CPaneSnapshot.h"

#include "CDither.h"
#include "ChildProcess.h"
#include "ISnapshotSource.h"
#include "ImageSaveInterfaces.h"
#include "PictureScaler.h"
#include "ScriptedMessageBoxes.h"
#include "SnapshotTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using SnapshotTest::BmpRows;
using SnapshotTest::FileExists;
using TestSupport::BesideThisProgram;
using TestSupport::RunAndWait;

namespace {

// Each answer comes straight from a public field, so a test can change the pane's state between
// two calls on the same snapshot object. It starts paused with an empty picture.
class FakeSnapshotSource final : public ISnapshotSource
{
public:
    BOOL IsPaused() override { return m_bPaused; }
    // The format flag is written even when there is no picture. The pointer leads into m_picture,
    // so it holds only until a test assigns or clears that vector.
    const BYTE* GetConvertedPicture(BOOL* pbYuy2) override
    {
        *pbYuy2 = m_bYuy2;
        return m_picture.empty() ? nullptr : m_picture.data();
    }
    int GetPictureWidth() override { return m_nWidth; }
    int GetPictureHeight() override { return m_nHeight; }
    CRect GetZoomRect() override { return m_zoom; }
    int GetPictureAreaWidth() override { return m_nWidth; }

    BOOL m_bPaused = TRUE;
    BOOL m_bYuy2 = FALSE;
    std::vector<BYTE> m_picture;
    int m_nWidth = 0;
    int m_nHeight = 0;
    CRect m_zoom;
};

// Rows follow each other without padding. The i / 7 term breaks the 256-byte repeat of i * 31, so
// shifted or swapped bytes show up in a comparison; byte 7, for example, is 217 ^ 1 = 216.
std::vector<BYTE> PatternPicture(int width, int height, int bytesPerPixel)
{
    std::vector<BYTE> picture(static_cast<std::size_t>(width) * bytesPerPixel * height);
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<BYTE>((i * 31) ^ (i / 7));
    return picture;
}

// The process id keeps test programs running side by side off each other's files. Within one run
// the same name gives the same path again.
std::string TempPath(const char* name)
{
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + "PaneSnapshot" + std::to_string(::GetCurrentProcessId()) + name;
}

// Regsvr32's exit code is 0 on success. The quotes keep a program folder with spaces in one
// argument.
DWORD Regsvr32(const char* pszOptions)
{
    return RunAndWait(std::string("regsvr32.exe ") + pszOptions + " \"" + BesideThisProgram("ImageSave.dll") + "\"");
}

class PaneSnapshotTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(Regsvr32("/s"), 0u); }

    // SUCCEEDED also accepts S_FALSE, COM already being initialized on this thread; that call too
    // needs its CoUninitialize.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(NULL, COINIT_APARTMENTTHREADED))); }
    void TearDown() override
    {
        // The result is ignored, since several tests expect that no file was written.
        for (const std::string& file : m_files)
            ::DeleteFileA(file.c_str());
        ::CoUninitialize();
    }

    // The path is noted before anything is saved to it, so TearDown removes the file even when an
    // assertion ends the test early.
    std::string File(const char* name)
    {
        m_files.push_back(TempPath(name));
        return m_files.back();
    }

    // YUY2 takes 2 bytes a pixel, RGB 3. The zoom goes back to the whole picture, so a test
    // wanting another one sets it after this call.
    void UsePicture(int width, int height, BOOL bYuy2)
    {
        m_source.m_nWidth = width;
        m_source.m_nHeight = height;
        m_source.m_bYuy2 = bYuy2;
        m_source.m_picture = PatternPicture(width, height, bYuy2 ? 2 : 3);
        m_source.m_zoom = CRect(0, 0, width, height);
    }

    FakeSnapshotSource m_source;
    TestSupport::ScriptedMessageBoxes m_boxes;
    std::vector<std::string> m_files;
};

// A stand-in for the component, registered in this process: records what it was handed.
struct SaveCall
{
    std::wstring path;
    DWORD dwBytes = 0;
    DWORD dwWidth = 0;
    DWORD dwHeight = 0;
    DWORD dwQuality = 0;
    // Starts at a value other than 0, so that the check for 0 proves SaveImage wrote it.
    DWORD dwReserved = 99;
    int calls = 0;
};

// One object is both the class factory and the component it creates, so whatever is saved through
// it ends up in the same SaveCall.
class RecordingImageSave final : public IImageSave, public IClassFactory
{
public:
    explicit RecordingImageSave(SaveCall& call) : m_call(call) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        // Both bases derive from IUnknown, so the cast has to name one. COM also requires the same
        // IUnknown pointer at each query.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IImageSave))
            *ppv = static_cast<IImageSave*>(this);
        else if (IsEqualIID(riid, IID_IClassFactory))
            *ppv = static_cast<IClassFactory*>(this);
        else
        {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    // The counts are fixed and free nothing, so the object must outlive its registration and the
    // pointers it hands out.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; } // lives on the test's stack
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override
    {
        return pOuter != nullptr ? CLASS_E_NOAGGREGATION : QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    HRESULT STDMETHODCALLTYPE Reserved() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SaveImage(BSTR bstrPath, const BYTE*, DWORD dwByteCount, DWORD dwWidth, DWORD dwHeight,
                                        DWORD dwQuality, DWORD dwReserved) override
    {
        // A null BSTR stands for an empty string, while assigning a null pointer to a wstring is
        // undefined.
        m_call.path = bstrPath != nullptr ? bstrPath : L"";
        m_call.dwBytes = dwByteCount;
        m_call.dwWidth = dwWidth;
        m_call.dwHeight = dwHeight;
        m_call.dwQuality = dwQuality;
        m_call.dwReserved = dwReserved;
        ++m_call.calls;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetErrorText(BSTR* pbstrText) override
    {
        *pbstrText = ::SysAllocString(L"");
        return S_OK;
    }

private:
    SaveCall& m_call;
};

} // namespace

TEST_F(PaneSnapshotTest, TheSavedBitmapIsThePicturePaneShows)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        BOOL yuy2;
        // An empty rectangle leaves the zoom at the whole picture.
        CRect zoom;
    };
    // A 350-pixel RGB row is 1050 bytes, which a .bmp pads to 1052; the expected bytes have no
    // padding.
    const Case cases[] = {
        {"rgb 320", 320, 240, FALSE, CRect()},
        {"rgb 350", 350, 16, FALSE, CRect()},
        {"yuy2 352", 352, 240, TRUE, CRect()},
        {"rgb zoomed", 320, 240, FALSE, CRect(40, 30, 280, 210)},
        {"yuy2 zoomed: already at full size", 320, 240, TRUE, CRect(40, 30, 280, 210)},
    };
    for (const Case& c : cases)
    {
        UsePicture(c.width, c.height, c.yuy2);
        if (!c.zoom.IsRectEmpty())
            m_source.m_zoom = c.zoom;
        std::vector<BYTE> expected = m_source.m_picture;
        if (c.yuy2)
        {
            // Grows from 2 to 3 bytes a pixel: 352x240 goes from 168,960 to 253,440 bytes. This
            // branch comes before the zoom one, so a zoomed YUY2 picture is expected whole.
            expected.assign(static_cast<std::size_t>(c.width) * 3 * c.height, 0);
            CDither::DitherYuy2ToRgb(c.width, c.height, m_source.m_picture.data(), expected.data());
        }
        else if (!c.zoom.IsRectEmpty())
        {
            const std::size_t stride = static_cast<std::size_t>(c.width) * 3;
            std::vector<BYTE> scratch(stride * c.height);
            // The view starts at the zoom's top left pixel but keeps the full picture's stride: 30
            // * 960 + 40 * 3 = byte 28,920. Its 240x180 pixels are then scaled up to 320x240.
            const PlaneView view = {m_source.m_picture.data() + c.zoom.top * stride + c.zoom.left * 3, stride,
                                    c.zoom.Width(), c.zoom.Height()};
            ASSERT_TRUE(ScaleBilinear(view, 3, PlaneTarget{expected.data(), expected.size(), stride, c.width, c.height},
                                      ScratchBuffer{scratch.data(), scratch.size()}));
            // Were the two equal, a save that ignored the zoom would pass as well.
            ASSERT_NE(expected, m_source.m_picture);
        }
        // The cases share this path, so each deletes its file at the end and the next cannot read
        // an old one.
        const std::string path = File(".bmp");
        CPaneSnapshot snapshot(m_source);
        ASSERT_TRUE(snapshot.SaveSnapshot(path.c_str())) << c.name;
        int width = 0;
        int height = 0;
        const std::vector<BYTE> rows = BmpRows(path, width, height);
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        // Compared inside EXPECT_TRUE, so a mismatch prints the case's name and not hundreds of
        // thousands of bytes.
        EXPECT_TRUE(rows == expected) << c.name << ": the file differs from the pane's picture";
        ::DeleteFileA(path.c_str());
    }
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(PaneSnapshotTest, ARunningPaneOrOneWithoutAPictureSavesAndPrintsNothing)
{
    UsePicture(320, 240, FALSE);
    // The picture is there, so only the pause state can stop this save.
    m_source.m_bPaused = FALSE;
    const std::string running = File("running.bmp");
    CPaneSnapshot snapshot(m_source);
    EXPECT_FALSE(snapshot.SaveSnapshot(running.c_str()));
    EXPECT_FALSE(FileExists(running));

    // Paused before the first picture (or after a size change): no picture to read.
    m_source.m_bPaused = TRUE;
    // Width and height stay at 320x240; the null picture alone must stop the save and the print.
    m_source.m_picture.clear();
    const std::string empty = File("empty.bmp");
    EXPECT_FALSE(snapshot.SaveSnapshot(empty.c_str()));
    EXPECT_FALSE(FileExists(empty));
    snapshot.PrintFrame(nullptr, SnapshotPrintArt(), "Ostrevane", nullptr, 1, "Gate", nullptr);
    EXPECT_EQ(m_boxes.Count(), 0u) << "not even the printer question";
}

TEST_F(PaneSnapshotTest, AFailedSaveShowsTheComponentsText)
{
    UsePicture(320, 240, FALSE);
    const std::string path = File(".gif");
    CPaneSnapshot snapshot(m_source);
    EXPECT_FALSE(snapshot.SaveSnapshot(path.c_str()));
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Pictures cannot be saved as \".gif\": use .bmp, .jpg or .png.");
    // The mask leaves out the button and other style bits, so only the icon is compared.
    EXPECT_EQ(m_boxes.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
    EXPECT_FALSE(FileExists(path));
}

TEST_F(PaneSnapshotTest, TheComponentReceivesThePictureAsTheInterfaceDefinesIt)
{
    SaveCall call;
    RecordingImageSave fake(call);
    DWORD dwCookie = 0;
    // Registered under the component's own class id, so the snapshot's creation call reaches the
    // fake. The cast picks one of its two IUnknown bases.
    ASSERT_EQ(::CoRegisterClassObject(CLSID_ImageSaveClass, static_cast<IClassFactory*>(&fake), CLSCTX_INPROC_SERVER,
                                      REGCLS_MULTIPLEUSE, &dwCookie),
              S_OK);
    UsePicture(350, 10, FALSE); // a width whose rows are no multiple of 4 bytes
    CPaneSnapshot snapshot(m_source);
    // The fake writes no file, so this folder need not exist.
    EXPECT_TRUE(snapshot.SaveSnapshot("C:\\snapshots\\gate.jpg"));
    ::CoRevokeClassObject(dwCookie);
    ASSERT_EQ(call.calls, 1);
    EXPECT_EQ(call.path, L"C:\\snapshots\\gate.jpg");
    // 10,500 bytes, the rows packed; padded to 4 bytes they would make 10,520.
    EXPECT_EQ(call.dwBytes, 350u * 3u * 10u);
    EXPECT_EQ(call.dwWidth, 350u);
    EXPECT_EQ(call.dwHeight, 10u);
    EXPECT_EQ(call.dwQuality, 95u);
    EXPECT_EQ(call.dwReserved, 0u);
}

// Last: the class unregistered, then registered again as installed.
TEST_F(PaneSnapshotTest, WithoutTheComponentTheOperatorIsTold)
{
    ASSERT_EQ(Regsvr32("/s /u"), 0u);
    UsePicture(320, 240, FALSE);
    const std::string path = File("unregistered.bmp");
    CPaneSnapshot snapshot(m_source);
    EXPECT_FALSE(snapshot.SaveSnapshot(path.c_str()));
    ASSERT_EQ(m_boxes.Count(), 1u);
    // With no component to ask for an error text, the message is the snapshot's own.
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Image Save COM object creation failure !");
    EXPECT_EQ(m_boxes.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
    EXPECT_FALSE(FileExists(path));
    // SetUpTestSuite runs once for the suite, so a test running after this one depends on this
    // registration.
    ASSERT_EQ(Regsvr32("/s"), 0u);
}
