// The decoder library's registration as regsvr32 leaves it, read back with reg query: the
// class with its server and threading model, both ProgIDs with CurVer, the type library;
// creation through the registry; and unregistration removing all of it.
#include <windows.h>
#include <oleauto.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "DecoderTestSupport.h"

namespace {

using namespace DecoderTest;

// Registers the decoder library with regsvr32 before each test and unregisters it afterwards, so
// each test starts from a fresh registration. The tests look at the result from three sides: raw
// values through reg.exe, the type library through LoadRegTypeLib, and object creation through
// CoCreateInstance. The state they share is the machine's registry, not a member, so two of them
// running at the same time would disturb each other. The GUIDs and ProgIDs are spelled out again
// here as literals and must be changed together with the library's own.
const char kClassKey[] = "HKCR\\CLSID\\{2610968A-7D96-4A6F-B8CA-7D30F180987B}";
const char kTypeLibKey[] = "HKCR\\TypeLib\\{5A439753-1B61-4BC9-A07A-2D2741A9E8C0}";
const char kProgID[] = "Quelm.D2ODizevur.1";
const char kIndependentProgID[] = "Quelm.D2ODizevur";
const char kDescription[] = "Mpeg2Decode Class";

// CharLowerA changes the buffer in place, which is why the text is taken by value. Paths are
// compared through this because Windows file names ignore case.
std::string Lower(std::string text)
{
    CharLowerA(text.data());
    return text;
}

// A value as reg query prints it ("<missing>" when reg query fails); valueName null: the
// key's default value.
std::string RegQuery(const std::string& key, const char* valueName = nullptr)
{
    return TestSupport::RegQueryString(key, valueName);
}

// Only the exit code decides: reg.exe returns 0 when it finds the key. The captured output is not
// looked at.
bool RegKeyExists(const std::string& key)
{
    std::string output;
    return RunProgram("reg.exe query \"" + key + "\"", &output) == 0;
}

// Only the topmost keys are listed, since a subkey such as InprocServer32 cannot outlive its
// parent.
std::vector<std::string> RegisteredKeys()
{
    return {kClassKey, std::string("HKCR\\") + kProgID, std::string("HKCR\\") + kIndependentProgID, kTypeLibKey};
}

// The apartment is a member, so it exists from before SetUp until after TearDown and spans the
// whole test body. If an assertion in SetUp fails, GoogleTest skips the body but still runs
// TearDown.
class DecoderRegistration : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(m_apartment.Result()));
        ASSERT_EQ(Regsvr32(false), 0u);
    }
    // The exit code is not checked, and the keys may already be gone, as after the unregistration
    // test.
    void TearDown() override { Regsvr32(true); }

    Apartment m_apartment;
};

TEST_F(DecoderRegistration, WritesTheClassWithItsServerAndProgIDs)
{
    const std::string guid = "{2610968A-7D96-4A6F-B8CA-7D30F180987B}";
    const std::string server = Lower(TestSupport::BesideThisProgram(kServerFile));
    EXPECT_EQ(RegQuery(kClassKey), kDescription);
    EXPECT_EQ(Lower(RegQuery(std::string(kClassKey) + "\\InprocServer32")), server);
    EXPECT_EQ(RegQuery(std::string(kClassKey) + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(RegQuery(std::string(kClassKey) + "\\ProgID"), kProgID);
    EXPECT_EQ(RegQuery(std::string(kClassKey) + "\\VersionIndependentProgID"), kIndependentProgID);

    EXPECT_EQ(RegQuery(std::string("HKCR\\") + kProgID), kDescription);
    EXPECT_EQ(RegQuery(std::string("HKCR\\") + kProgID + "\\CLSID"), guid);
    EXPECT_EQ(RegQuery(std::string("HKCR\\") + kIndependentProgID), kDescription);
    EXPECT_EQ(RegQuery(std::string("HKCR\\") + kIndependentProgID + "\\CLSID"), guid);
    EXPECT_EQ(RegQuery(std::string("HKCR\\") + kIndependentProgID + "\\CurVer"), kProgID);
}

TEST_F(DecoderRegistration, WritesTheTypeLibraryItCarries)
{
    const std::string version = std::string(kTypeLibKey) + "\\1.0";
    EXPECT_EQ(RegQuery(version), "Drummaveltz 1.0 Type Library");
    // Below the version, 0 is the neutral locale, followed by the platform. The server is loaded
    // into this process, so this program's pointer size tells which platform key to expect.
    const char* platform = sizeof(void*) == 8 ? "\\0\\win64" : "\\0\\win32";
    EXPECT_EQ(Lower(RegQuery(version + platform)), Lower(TestSupport::BesideThisProgram(kServerFile)));

    ITypeLib* pTypeLib = nullptr;
    ASSERT_EQ(LoadRegTypeLib(LIBID_DRUMMAVELTZLib, 1, 0, LOCALE_NEUTRAL, &pTypeLib), S_OK);
    ITypeInfo* pTypeInfo = nullptr;
    ASSERT_EQ(pTypeLib->GetTypeInfoOfGuid(IID_IVideoDecoder, &pTypeInfo), S_OK);
    TYPEATTR* pAttr = nullptr;
    ASSERT_EQ(pTypeInfo->GetTypeAttr(&pAttr), S_OK);
    EXPECT_EQ(pAttr->typekind, TKIND_INTERFACE) << "a custom interface, not a dispatch one";
    // cFuncs leaves out inherited functions, so IUnknown's three are not in the 7.
    EXPECT_EQ(pAttr->cFuncs, 7) << "the seven methods after IUnknown's";
    EXPECT_EQ(pAttr->wTypeFlags & (TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION), 0);
    // The TYPEATTR belongs to the type info and has to go back through it before that is released.
    pTypeInfo->ReleaseTypeAttr(pAttr);
    pTypeInfo->Release();
    ASSERT_EQ(pTypeLib->GetTypeInfoOfGuid(CLSID_Mpeg2VDecoder, &pTypeInfo), S_OK);
    pTypeInfo->Release();
    pTypeLib->Release();
}

TEST_F(DecoderRegistration, CreatesTheDecoderByClassAndByEitherProgID)
{
    CLSID fromVersioned = CLSID_NULL;
    CLSID fromIndependent = CLSID_NULL;
    ASSERT_EQ(CLSIDFromProgID(L"Quelm.D2ODizevur.1", &fromVersioned), S_OK);
    ASSERT_EQ(CLSIDFromProgID(L"Quelm.D2ODizevur", &fromIndependent), S_OK);
    EXPECT_TRUE(IsEqualCLSID(fromVersioned, CLSID_Mpeg2VDecoder));
    EXPECT_TRUE(IsEqualCLSID(fromIndependent, CLSID_Mpeg2VDecoder));

    const CLSID* const clsids[] = {&CLSID_Mpeg2VDecoder, &fromVersioned, &fromIndependent};
    for (const CLSID* clsid : clsids) {
        IVideoDecoder* pDecoder = nullptr;
        ASSERT_EQ(CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IVideoDecoder,
                                   reinterpret_cast<void**>(&pDecoder)), S_OK);
        // Starts as a non-null value, so the check below proves that a failed QueryInterface sets
        // the pointer to null.
        void* pDispatch = reinterpret_cast<void*>(1);
        EXPECT_EQ(pDecoder->QueryInterface(IID_IDispatch, &pDispatch), E_NOINTERFACE) << "not an automation interface";
        EXPECT_EQ(pDispatch, nullptr);
        IUnknown* pUnknown = nullptr;
        ASSERT_EQ(pDecoder->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pUnknown)), S_OK);
        EXPECT_EQ(static_cast<void*>(pUnknown), static_cast<void*>(pDecoder));
        pUnknown->Release();
        // Creation gives one reference and the IUnknown query a second, released above; the
        // refused IDispatch query adds none. This release must therefore reach 0.
        EXPECT_EQ(pDecoder->Release(), 0u);
    }

    using DllCanUnloadNowFn = HRESULT(STDAPICALLTYPE*)();
    // GetModuleHandleA finds only modules already loaded and adds no reference, so a handle here
    // shows that the server runs in this process.
    HMODULE hServer = GetModuleHandleA(kServerFile);
    ASSERT_NE(hServer, nullptr) << "COM loaded the library into this process";
    auto canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(reinterpret_cast<void*>(GetProcAddress(hServer, "DllCanUnloadNow")));
    ASSERT_NE(canUnloadNow, nullptr);
    EXPECT_EQ(canUnloadNow(), S_OK) << "every decoder is released";
}

TEST_F(DecoderRegistration, UnregisterRemovesEveryKeyButTheClassesRoot)
{
    // Without this check first, the test for missing keys would also pass if registration had
    // written nothing.
    for (const std::string& key : RegisteredKeys())
        ASSERT_TRUE(RegKeyExists(key)) << key;

    ASSERT_EQ(Regsvr32(true), 0u);
    for (const std::string& key : RegisteredKeys())
        EXPECT_FALSE(RegKeyExists(key)) << key << " is left";
    // The shared parent of all classes must survive, as deleting it would take other programs'
    // registrations along.
    EXPECT_TRUE(RegKeyExists("HKCR\\CLSID"));

    IVideoDecoder* pDecoder = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_Mpeg2VDecoder, nullptr, CLSCTX_INPROC_SERVER, IID_IVideoDecoder,
                               reinterpret_cast<void**>(&pDecoder)), REGDB_E_CLASSNOTREG);
    // TearDown relies on this too, since it unregisters once more after this test.
    EXPECT_EQ(Regsvr32(true), 0u) << "unregistering twice is no error";
}

} // namespace
