// The ComKit test server end to end: its exports called directly (class factories, object
// and lock counts, QueryInterface, IDispatch from the embedded type library), then
// registration with regsvr32 — classes, ProgIDs with CurVer, the type library — creation
// through the registry, and unregistration removing every key.
#include <windows.h>
#include <oleauto.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"

#include "ComKitTestServer_h.h"
#include "ComRegistration.h"

namespace {

// Loaded directly by the export tests and registered through regsvr32 by the registration tests.
const char kServerFile[] = "ComKitTestServer.dll";
const char kCalculatorProgID[] = "OstrevaneTest.ComKitCalculator.1";
const char kCalculatorIndependentProgID[] = "OstrevaneTest.ComKitCalculator";
// {6B18435B-793B-4B03-B2AE-848E447D5343}: a class the server does not serve.
const CLSID kForeignClsid = {0x6b18435b, 0x793b, 0x4b03, {0xb2, 0xae, 0x84, 0x8e, 0x44, 0x7d, 0x53, 0x43}};

using DllGetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using DllCanUnloadNowFn = HRESULT(STDAPICALLTYPE*)();

using TestSupport::BesideThisProgram;
using TestSupport::RunAndWait;

// Returns the exit code of regsvr32, which is 0 on success. The quotes keep a path with blanks
// together as one argument.
DWORD Regsvr32(const char* options)
{
    return RunAndWait(std::string("regsvr32.exe ") + options + " \"" + BesideThisProgram(kServerFile) + "\"");
}

std::string GuidText(REFGUID guid)
{
    // A GUID in braces takes 38 characters and a terminator, so 40 is enough.
    wchar_t wide[40] = {};
    StringFromGUID2(guid, wide, 40);
    // Copying character by character is enough to narrow the text, since it holds only hex digits,
    // hyphens and braces.
    return std::string(wide, wide + wcslen(wide));
}

// A failure to open for another reason, such as denied access, also counts as absent.
bool ClassesKeyExists(const std::string& subKey)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// A string value of HKCR\subKey (valueName NULL: the default value); "<missing>" if absent.
std::string ClassesString(const std::string& subKey, const char* valueName = nullptr)
{
    char buffer[512] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    // RRF_RT_REG_SZ turns a value of another type into an error, so that reads as "<missing>" too,
    // as does a string too long for the buffer. RegGetValueA makes sure that the string it returns
    // is terminated.
    if (RegGetValueA(HKEY_CLASSES_ROOT, subKey.c_str(), valueName, RRF_RT_REG_SZ, &type, buffer, &size) != ERROR_SUCCESS)
        return "<missing>";
    return buffer;
}

// For comparing paths, whose case may differ between the registry and the path built here.
std::string Lower(std::string text)
{
    CharLowerA(text.data());
    return text;
}

// By COM convention a null BSTR is an empty string. The caller still owns text and has to free it.
std::string Narrow(BSTR text)
{
    return text ? std::string(text, text + SysStringLen(text)) : std::string();
}

// One single-threaded apartment for the life of a test.
class Apartment
{
public:
    Apartment() : m_hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~Apartment()
    {
        // S_FALSE, for a thread that was already initialised, is a success and needs its own
        // CoUninitialize. A failed call must not be balanced, or it would undo someone else's
        // initialisation.
        if (SUCCEEDED(m_hr))
            CoUninitialize();
    }
    // A constructor cannot use ASSERT, so the fixtures check this in SetUp.
    HRESULT Result() const { return m_hr; }

private:
    HRESULT m_hr;
};

// ---- the exports, called directly --------------------------------------------------------

class ComKitServerExports : public testing::Test
{
protected:
    // Loads the server by path and calls its exports without COM's registry lookup, so these tests
    // need no registration.
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(apartment.Result()));
        dll = LoadLibraryA(BesideThisProgram(kServerFile).c_str());
        ASSERT_NE(dll, nullptr);
        getClassObject = reinterpret_cast<DllGetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(dll, "DllGetClassObject")));
        canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(reinterpret_cast<void*>(GetProcAddress(dll, "DllCanUnloadNow")));
        ASSERT_NE(getClassObject, nullptr);
        ASSERT_NE(canUnloadNow, nullptr);
        // This is the starting point for the tests, which use the same export to show that they
        // gave everything back.
        ASSERT_EQ(canUnloadNow(), S_OK) << "a previous test left an object or a lock behind";
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the DLL is released while
        // the apartment still exists.
        if (dll)
            FreeLibrary(dll);
    }

    // The caller owns the returned reference. After a failure the result is null and the test has
    // already been marked as failed.
    IClassFactory* Factory(REFCLSID clsid)
    {
        IClassFactory* factory = nullptr;
        EXPECT_EQ(getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        return factory;
    }

    // iid must be the identifier of Interface: the pointer passes through void**, so the compiler
    // cannot check that they match. The factory is released at once, because the object does not
    // depend on it.
    template <class Interface>
    Interface* Create(REFCLSID clsid, REFIID iid)
    {
        IClassFactory* factory = Factory(clsid);
        if (!factory)
            return nullptr;
        Interface* object = nullptr;
        EXPECT_EQ(factory->CreateInstance(nullptr, iid, reinterpret_cast<void**>(&object)), S_OK);
        factory->Release();
        return object;
    }

    Apartment apartment;
    HMODULE dll = nullptr;
    DllGetClassObjectFn getClassObject = nullptr;
    DllCanUnloadNowFn canUnloadNow = nullptr;
};

TEST_F(ComKitServerExports, AnswersOnlyForItsOwnClasses)
{
    // Starting from a non-null value, the null check shows that the server itself cleared the
    // output on failure.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(getClassObject(kForeignClsid, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(getClassObject(CLSID_ComKitCalculator, IID_IClassFactory, nullptr), E_POINTER);
    object = reinterpret_cast<void*>(1);
    // The class exists but its factory does not have the calculator's interface, which is a
    // different error from an unknown class.
    EXPECT_EQ(getClassObject(CLSID_ComKitCalculator, IID_IComKitCalculator, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    // Refused requests must not leave anything counted.
    EXPECT_EQ(canUnloadNow(), S_OK);
}

// One class that the server can create, with the interface to ask for.
struct ServedClass
{
    const char* name;
    const CLSID* clsid;
    const IID* iid;
};

const ServedClass kServedClasses[] = {
    {"calculator", &CLSID_ComKitCalculator, &IID_IComKitCalculator},
    {"counter", &CLSID_ComKitCounter, &IID_IComKitCounter},
};

// Takes each class through refused creations, a successful one and the release of factory and
// object, asking after the steps whether the server may unload.
TEST_F(ComKitServerExports, FactoryCreatesEachClassAndTheModuleCountsWhatLives)
{
    for (const ServedClass& served : kServedClasses) {
        SCOPED_TRACE(served.name);
        IClassFactory* factory = Factory(*served.clsid);
        ASSERT_NE(factory, nullptr);
        EXPECT_EQ(canUnloadNow(), S_FALSE) << "a held factory keeps the server";

        void* object = reinterpret_cast<void*>(1);
        // Any non-null outer object asks for aggregation; the factory is simply at hand to serve
        // as one.
        EXPECT_EQ(factory->CreateInstance(factory, *served.iid, &object),
                  CLASS_E_NOAGGREGATION);
        EXPECT_EQ(object, nullptr);
        object = reinterpret_cast<void*>(1);
        // Neither class offers IPersist, so an object may be built and then has to be thrown away
        // again. The unload check at the end of the loop would notice one that was left.
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPersist, &object), E_NOINTERFACE);
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(factory->CreateInstance(nullptr, *served.iid, nullptr), E_POINTER);

        IUnknown* instance = nullptr;
        ASSERT_EQ(factory->CreateInstance(nullptr, *served.iid, reinterpret_cast<void**>(&instance)), S_OK);
        ASSERT_NE(instance, nullptr);
        // Reaching 0 shows that neither the refused calls nor the live instance hold a reference
        // to the factory.
        EXPECT_EQ(factory->Release(), 0u);
        EXPECT_EQ(canUnloadNow(), S_FALSE) << "a live object keeps the server";
        // The object goes last, so that the check before this line sees it as the one thing
        // keeping the server loaded.
        EXPECT_EQ(instance->Release(), 0u);
        EXPECT_EQ(canUnloadNow(), S_OK) << "the refused creations left an object behind";
    }
}

// Follows the lock count from 2 to 0. The locks belong to the module, so they outlive the factory
// that took them.
TEST_F(ComKitServerExports, LockServerKeepsTheServerUntilUnlocked)
{
    IClassFactory* factory = Factory(CLSID_ComKitCounter);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    // With the factory gone, the two locks alone keep the server.
    factory->Release();
    EXPECT_EQ(canUnloadNow(), S_FALSE);

    // Any factory of the server unlocks it, one lock at a time.
    IClassFactory* other = Factory(CLSID_ComKitCalculator);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->LockServer(FALSE), S_OK);
    other->Release();
    // One of the two locks is left, so the server still has to stay.
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    other = Factory(CLSID_ComKitCalculator);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->LockServer(FALSE), S_OK);
    other->Release();
    // The second unlock brings the count to 0, and no factory or object is alive.
    EXPECT_EQ(canUnloadNow(), S_OK);
}

TEST_F(ComKitServerExports, QueryInterfaceKeepsOneIdentityAndCountsReferences)
{
    IComKitCalculator* calculator = Create<IComKitCalculator>(CLSID_ComKitCalculator, IID_IComKitCalculator);
    ASSERT_NE(calculator, nullptr);

    IDispatch* dispatch = nullptr;
    ASSERT_EQ(calculator->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    EXPECT_EQ(static_cast<void*>(dispatch), static_cast<void*>(calculator)) << "a dual interface is its own IDispatch";
    IUnknown* unknownFromCalculator = nullptr;
    IUnknown* unknownFromDispatch = nullptr;
    ASSERT_EQ(calculator->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknownFromCalculator)), S_OK);
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknownFromDispatch)), S_OK);
    // COM requires IUnknown to give the same pointer whichever interface it is asked through;
    // callers compare these pointers to tell whether two interfaces belong to one object.
    EXPECT_EQ(unknownFromCalculator, unknownFromDispatch);

    void* none = reinterpret_cast<void*>(1);
    // The counter's interface belongs to the other class, so the calculator must refuse it and
    // clear the output.
    EXPECT_EQ(calculator->QueryInterface(IID_IComKitCounter, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(calculator->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

    // The creator's reference, IDispatch and two IUnknowns: four; each Release counts down.
    EXPECT_EQ(calculator->AddRef(), 5u);
    EXPECT_EQ(calculator->Release(), 4u);
    EXPECT_EQ(unknownFromDispatch->Release(), 3u);
    EXPECT_EQ(unknownFromCalculator->Release(), 2u);
    EXPECT_EQ(dispatch->Release(), 1u);
    // One reference is left, and it is enough to keep the server.
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    EXPECT_EQ(calculator->Release(), 0u);
    EXPECT_EQ(canUnloadNow(), S_OK);
}

// Calls the same members first through the interface and then through IDispatch. Both ways work on
// one object, so the running total covers both.
TEST_F(ComKitServerExports, CalculatorAnswersThroughItsVtableAndByName)
{
    IComKitCalculator* calculator = Create<IComKitCalculator>(CLSID_ComKitCalculator, IID_IComKitCalculator);
    ASSERT_NE(calculator, nullptr);

    LONG sum = 0;
    EXPECT_EQ(calculator->Add(40, 2, &sum), S_OK);
    EXPECT_EQ(sum, 42);
    // A refused call must leave the total alone. The 42 above and the 7 below make 49, whereas
    // counting 1 + 2 as well would make 52.
    EXPECT_EQ(calculator->Add(1, 2, nullptr), E_POINTER);
    BSTR text = nullptr;
    ASSERT_EQ(calculator->Describe(&text), S_OK);
    EXPECT_EQ(Narrow(text), "ComKit calculator");
    // The string was allocated for the caller, who has to free it.
    SysFreeString(text);

    // By name, as a script would: Add(5, 2) then the Total property.
    UINT typeInfoCount = 0;
    EXPECT_EQ(calculator->GetTypeInfoCount(&typeInfoCount), S_OK);
    // 1 means that type information is available, 0 that it is not; no other answer is defined.
    EXPECT_EQ(typeInfoCount, 1u);
    // GetIDsOfNames takes non-const strings, so the names are writable arrays rather than
    // literals.
    wchar_t addName[] = L"Add";
    wchar_t totalName[] = L"total"; // names are not case-sensitive
    wchar_t unknownName[] = L"Subtract";
    LPOLESTR names[] = {addName, totalName, unknownName};
    DISPID ids[3] = {};
    // One name per call, because in a longer list the names after the first are taken as parameter
    // names of that member.
    ASSERT_EQ(calculator->GetIDsOfNames(IID_NULL, &names[0], 1, LOCALE_USER_DEFAULT, &ids[0]), S_OK);
    ASSERT_EQ(calculator->GetIDsOfNames(IID_NULL, &names[1], 1, LOCALE_USER_DEFAULT, &ids[1]), S_OK);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(calculator->GetIDsOfNames(IID_NULL, &names[2], 1, LOCALE_USER_DEFAULT, &ids[2]), DISP_E_UNKNOWNNAME);
    // The interface argument is reserved and must be IID_NULL.
    EXPECT_EQ(calculator->GetIDsOfNames(IID_IComKitCalculator, &names[0], 1, LOCALE_USER_DEFAULT, &ids[0]),
              DISP_E_UNKNOWNINTERFACE);

    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[1].vt = VT_I4; // arguments travel last first
    args[1].lVal = 5;
    args[0].vt = VT_I4;
    args[0].lVal = 2;
    DISPPARAMS params{args, nullptr, 2, 0};
    VARIANT result;
    VariantInit(&result);
    // The result comes back through the VARIANT, while the return value only tells whether the
    // call itself worked.
    ASSERT_EQ(calculator->Invoke(ids[0], IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                                 nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 7);
    VariantClear(&result);

    // Reading the property takes no arguments, so both counts are 0.
    DISPPARAMS noParams{nullptr, nullptr, 0, 0};
    ASSERT_EQ(calculator->Invoke(ids[1], IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &noParams, &result,
                                 nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 49) << "the total of both additions";
    VariantClear(&result);

    ITypeInfo* typeInfo = nullptr;
    // There is one type description, so index 0 is the only valid one.
    EXPECT_EQ(calculator->GetTypeInfo(1, LOCALE_USER_DEFAULT, &typeInfo), DISP_E_BADINDEX);
    ASSERT_EQ(calculator->GetTypeInfo(0, LOCALE_USER_DEFAULT, &typeInfo), S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(typeInfo->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(Narrow(name), "IComKitCalculator");
    SysFreeString(name);
    typeInfo->Release();

    // Names, type information and results have been given back by now, so this is the last
    // reference the test holds.
    calculator->Release();
    EXPECT_EQ(canUnloadNow(), S_OK) << "the type information must not keep an object alive";
}

// Two increments on the first object and one on the second give 2 and 1. A count shared between
// the objects would make the last value 3.
TEST_F(ComKitServerExports, EachCounterCountsOnItsOwn)
{
    IComKitCounter* first = Create<IComKitCounter>(CLSID_ComKitCounter, IID_IComKitCounter);
    IComKitCounter* second = Create<IComKitCounter>(CLSID_ComKitCounter, IID_IComKitCounter);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    LONG value = 0;
    EXPECT_EQ(first->Increment(&value), S_OK);
    EXPECT_EQ(first->Increment(&value), S_OK);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(second->Increment(&value), S_OK);
    EXPECT_EQ(value, 1);
    // A missing output pointer is refused.
    EXPECT_EQ(first->Increment(nullptr), E_POINTER);
    first->Release();
    second->Release();
}

// ---- registration with regsvr32 ------------------------------------------------------------

struct RegisteredClass
{
    const char* name;
    const CLSID* clsid;
    const char* description;
    const char* progID;            // nullptr: none
    const char* independentProgID; // nullptr: none
    // Tells COM which kind of apartment the class may live in.
    const char* threadingModel;
};

// The counter has no ProgIDs, so the table covers both forms of registration.
const RegisteredClass kRegisteredClasses[] = {
    {"calculator", &CLSID_ComKitCalculator, "ComKit test calculator", kCalculatorProgID, kCalculatorIndependentProgID,
     "Apartment"},
    {"counter", &CLSID_ComKitCounter, "ComKit test counter", nullptr, nullptr, "Both"},
};

// Every key the server writes, for checking that they are all there, or all gone.
std::vector<std::string> ServerKeys()
{
    std::vector<std::string> keys;
    for (const RegisteredClass& registered : kRegisteredClasses) {
        keys.push_back("CLSID\\" + GuidText(*registered.clsid));
        // Adding a null ProgID would build a string from a null pointer.
        if (registered.progID)
            keys.push_back(registered.progID);
        if (registered.independentProgID)
            keys.push_back(registered.independentProgID);
    }
    keys.push_back("TypeLib\\" + GuidText(LIBID_ComKitTestLib));
    keys.push_back("Interface\\" + GuidText(IID_IComKitCalculator));
    return keys;
}

// Registers the server before each test and unregisters it afterwards. regsvr32 does the work in a
// process of its own, and the tests then look at the registry it shares with them.
class ComKitServerRegistration : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(apartment.Result()));
        // /s suppresses the message boxes, which would otherwise hold up the run until someone
        // closed them.
        ASSERT_EQ(Regsvr32("/s"), 0u);
    }
    // The exit code is not checked. Some tests have already unregistered the server themselves,
    // and doing so twice is no error.
    void TearDown() override { Regsvr32("/s /u"); }

    Apartment apartment;
};

// Follows the links in both directions: from the CLSID to its ProgIDs, from each ProgID back to
// the CLSID, and from the version-independent ProgID through CurVer to the current one.
TEST_F(ComKitServerRegistration, WritesEachClassWithItsServerAndProgIDs)
{
    // Lowered once here and compared with lowered registry text, because paths on Windows do not
    // depend on case.
    const std::string dll = Lower(BesideThisProgram(kServerFile));
    for (const RegisteredClass& registered : kRegisteredClasses) {
        SCOPED_TRACE(registered.name);
        const std::string guid = GuidText(*registered.clsid);
        const std::string clsidKey = "CLSID\\" + guid;
        EXPECT_EQ(ClassesString(clsidKey), registered.description);
        EXPECT_EQ(Lower(ClassesString(clsidKey + "\\InprocServer32")), dll);
        EXPECT_EQ(ClassesString(clsidKey + "\\InprocServer32", "ThreadingModel"), registered.threadingModel);
        if (registered.progID) {
            EXPECT_EQ(ClassesString(clsidKey + "\\ProgID"), registered.progID);
            EXPECT_EQ(ClassesString(registered.progID), registered.description);
            EXPECT_EQ(ClassesString(std::string(registered.progID) + "\\CLSID"), guid);
            const std::string independent = registered.independentProgID;
            EXPECT_EQ(ClassesString(clsidKey + "\\VersionIndependentProgID"), independent);
            EXPECT_EQ(ClassesString(independent), registered.description);
            EXPECT_EQ(ClassesString(independent + "\\CLSID"), guid);
            EXPECT_EQ(ClassesString(independent + "\\CurVer"), registered.progID);
        } else {
            // For a class without ProgIDs the keys must be absent, not merely empty.
            EXPECT_FALSE(ClassesKeyExists(clsidKey + "\\ProgID"));
            EXPECT_FALSE(ClassesKeyExists(clsidKey + "\\VersionIndependentProgID"));
        }
    }
}

// Looks the class up as clients do, then creates an object through each CLSID obtained and uses
// it, so that a lookup leading to the wrong server would show.
TEST_F(ComKitServerRegistration, CreatesByClsidAndByEitherProgID)
{
    CLSID fromVersioned = CLSID_NULL;
    CLSID fromIndependent = CLSID_NULL;
    ASSERT_EQ(CLSIDFromProgID(L"OstrevaneTest.ComKitCalculator.1", &fromVersioned), S_OK);
    ASSERT_EQ(CLSIDFromProgID(L"OstrevaneTest.ComKitCalculator", &fromIndependent), S_OK);
    EXPECT_TRUE(IsEqualCLSID(fromVersioned, CLSID_ComKitCalculator));
    EXPECT_TRUE(IsEqualCLSID(fromIndependent, CLSID_ComKitCalculator));
    LPOLESTR progID = nullptr;
    // The way back from the CLSID yields the versioned ProgID. The string is allocated by COM and
    // freed with CoTaskMemFree.
    ASSERT_EQ(ProgIDFromCLSID(CLSID_ComKitCalculator, &progID), S_OK);
    EXPECT_EQ(std::wstring(progID), L"OstrevaneTest.ComKitCalculator.1");
    CoTaskMemFree(progID);

    const CLSID* const clsids[] = {&CLSID_ComKitCalculator, &fromVersioned, &fromIndependent};
    for (const CLSID* clsid : clsids) {
        IComKitCalculator* calculator = nullptr;
        ASSERT_EQ(CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IComKitCalculator,
                                   reinterpret_cast<void**>(&calculator)), S_OK);
        LONG sum = 0;
        // Add returns the sum of its two arguments, so the answer is 42 for each of the three
        // objects.
        EXPECT_EQ(calculator->Add(20, 22, &sum), S_OK);
        EXPECT_EQ(sum, 42);
        calculator->Release();
    }

    // The counter has no ProgID, so its CLSID is the only way to it. A value of 1 shows a freshly
    // created object.
    IComKitCounter* counter = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ComKitCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IComKitCounter,
                               reinterpret_cast<void**>(&counter)), S_OK);
    LONG value = 0;
    EXPECT_EQ(counter->Increment(&value), S_OK);
    EXPECT_EQ(value, 1);
    counter->Release();
}

// Finds the library through the registry, checks its version, the types in it and its path, and
// finally that another major version is not found.
TEST_F(ComKitServerRegistration, RegistersTheEmbeddedTypeLibrary)
{
    ITypeLib* typeLib = nullptr;
    // The major version must match exactly, but a higher minor version may be returned than the
    // one asked for, so the attributes are checked as well.
    ASSERT_EQ(LoadRegTypeLib(LIBID_ComKitTestLib, 1, 2, LOCALE_NEUTRAL, &typeLib), S_OK);
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(typeLib->GetLibAttr(&attr), S_OK);
    EXPECT_EQ(attr->wMajorVerNum, 1);
    EXPECT_EQ(attr->wMinorVerNum, 2);
    // The attributes belong to the library, which has to take them back before it is released.
    typeLib->ReleaseTLibAttr(attr);

    // A type to look up by GUID, with the name and kind that the library must give for it.
    struct Described
    {
        const GUID* guid;
        const char* name;
        TYPEKIND kind;
    };
    const Described described[] = {
        {&IID_IComKitCalculator, "IComKitCalculator", TKIND_DISPATCH}, // a dual interface shows its IDispatch side
        {&IID_IComKitCounter, "IComKitCounter", TKIND_INTERFACE},
        {&CLSID_ComKitCalculator, "ComKitCalculator", TKIND_COCLASS},
    };
    for (const Described& expected : described) {
        SCOPED_TRACE(expected.name);
        ITypeInfo* typeInfo = nullptr;
        ASSERT_EQ(typeLib->GetTypeInfoOfGuid(*expected.guid, &typeInfo), S_OK);
        BSTR name = nullptr;
        EXPECT_EQ(typeInfo->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(Narrow(name), expected.name);
        SysFreeString(name);
        TYPEATTR* typeAttr = nullptr;
        ASSERT_EQ(typeInfo->GetTypeAttr(&typeAttr), S_OK);
        EXPECT_EQ(typeAttr->typekind, expected.kind);
        // As with the library, the attributes go back before the type information is released.
        typeInfo->ReleaseTypeAttr(typeAttr);
        typeInfo->Release();
    }
    typeLib->Release();

    BSTR path = nullptr;
    // The type library is embedded in the server, so its registered path is that of the DLL
    // itself.
    ASSERT_EQ(QueryPathOfRegTypeLib(LIBID_ComKitTestLib, 1, 2, LOCALE_NEUTRAL, &path), S_OK);
    EXPECT_EQ(Lower(Narrow(path)), Lower(BesideThisProgram(kServerFile)));
    SysFreeString(path);
    EXPECT_TRUE(ClassesKeyExists("Interface\\" + GuidText(IID_IComKitCalculator)))
        << "the automation interface is registered for the type library marshaler";

    // The earlier library has been released, so the pointer is reset before it is used for the
    // lookup that must fail.
    typeLib = nullptr;
    EXPECT_HRESULT_FAILED(LoadRegTypeLib(LIBID_ComKitTestLib, 2, 0, LOCALE_NEUTRAL, &typeLib));
}

// Checks the object count when COM itself loads the server and creates the object.
TEST_F(ComKitServerRegistration, ServerCanUnloadOnceItsObjectsAreReleased)
{
    IComKitCalculator* calculator = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ComKitCalculator, nullptr, CLSCTX_INPROC_SERVER, IID_IComKitCalculator,
                               reinterpret_cast<void**>(&calculator)), S_OK);
    // GetModuleHandleA takes no reference, so there is nothing to free here. It finds the DLL
    // because an in-process server is loaded into the caller.
    HMODULE dll = GetModuleHandleA(kServerFile);
    ASSERT_NE(dll, nullptr) << "COM loaded the server into this process";
    auto canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(reinterpret_cast<void*>(GetProcAddress(dll, "DllCanUnloadNow")));
    ASSERT_NE(canUnloadNow, nullptr);
    // The calculator is still held, so the server has to refuse.
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    calculator->Release();
    EXPECT_EQ(canUnloadNow(), S_OK);
}

TEST_F(ComKitServerRegistration, UnregisterRemovesEveryKey)
{
    // Checking first that the keys exist gives their absence afterwards a meaning; a wrongly built
    // key name would otherwise pass as removed.
    for (const std::string& key : ServerKeys())
        ASSERT_TRUE(ClassesKeyExists(key)) << key;

    ASSERT_EQ(Regsvr32("/s /u"), 0u);
    for (const std::string& key : ServerKeys())
        EXPECT_FALSE(ClassesKeyExists(key)) << key;

    IUnknown* none = nullptr;
    // Besides the keys, COM itself must no longer find the classes, the ProgID or the type
    // library.
    EXPECT_EQ(CoCreateInstance(CLSID_ComKitCalculator, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&none)), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoCreateInstance(CLSID_ComKitCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&none)), REGDB_E_CLASSNOTREG);
    CLSID clsid = CLSID_NULL;
    EXPECT_EQ(CLSIDFromProgID(L"OstrevaneTest.ComKitCalculator", &clsid), CO_E_CLASSSTRING);
    ITypeLib* typeLib = nullptr;
    EXPECT_HRESULT_FAILED(LoadRegTypeLib(LIBID_ComKitTestLib, 1, 2, LOCALE_NEUTRAL, &typeLib));

    // Unregistering what is not registered is no error.
    EXPECT_EQ(Regsvr32("/s /u"), 0u);
}

// Changes the registry as other software might, unregisters, and checks that only what still
// belongs to the server is gone.
TEST_F(ComKitServerRegistration, UnregisterLeavesWhatOtherServersOwn)
{
    // Another class took over the version-independent ProgID, and another version of the
    // type library is registered beside ours.
    const std::string independentClsid = std::string(kCalculatorIndependentProgID) + "\\CLSID";
    const std::string foreign = GuidText(kForeignClsid);
    // RegSetValueA writes the default value of the key, so the ProgID now leads to the foreign
    // class.
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, independentClsid.c_str(), REG_SZ, foreign.c_str(),
                           static_cast<DWORD>(foreign.size())), ERROR_SUCCESS);
    const std::string libKey = "TypeLib\\" + GuidText(LIBID_ComKitTestLib);
    // The subkey is created by the call and stands for version 9.0 of the same library, next to
    // the server's own 1.2.
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, (libKey + "\\9.0").c_str(), REG_SZ, "other", 5), ERROR_SUCCESS);

    ASSERT_EQ(Regsvr32("/s /u"), 0u);
    // The versioned ProgID and the CLSID still belong to the server, so they go.
    EXPECT_FALSE(ClassesKeyExists(kCalculatorProgID));
    EXPECT_FALSE(ClassesKeyExists("CLSID\\" + GuidText(CLSID_ComKitCalculator)));
    // The ProgID that was taken over must keep pointing to its new owner.
    EXPECT_EQ(ClassesString(independentClsid), foreign);
    // Only the server's own version is removed from the library's key, which has to stay for the
    // other one.
    EXPECT_FALSE(ClassesKeyExists(libKey + "\\1.2"));
    EXPECT_EQ(ClassesString(libKey + "\\9.0"), "other");

    // Unregistering leaves these two keys in place on purpose, so the test removes them itself.
    // Otherwise they would still be there when a later test expects them gone.
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kCalculatorIndependentProgID);
    RegDeleteTreeA(HKEY_CLASSES_ROOT, libKey.c_str());
}

// ---- the registration helpers, called in this process -------------------------------------

TEST(ComKitRegistration, GuidsAreSpelledAsTheRegistryHasThem)
{
    // The registry form has braces and upper-case digits, and the null GUID shows that leading
    // zeros are kept.
    EXPECT_EQ(ComGuidString(kForeignClsid), "{6B18435B-793B-4B03-B2AE-848E447D5343}");
    EXPECT_EQ(ComGuidString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
}

TEST(ComKitRegistration, WritesOnlyTheKeysAClassHas)
{
    // A class with a version-independent ProgID only (no CurVer to point at) and no
    // threading model (the main apartment).
    const ComClassRegistration registration = {"only independent", "", "OstrevaneTest.ComKitLoner", nullptr};
    // The foreign CLSID keeps this test away from the classes that the real server registers.
    const std::string clsidKey = "CLSID\\" + GuidText(kForeignClsid);
    ASSERT_EQ(ComRegisterClass(kForeignClsid, registration, "C:\\servers\\loner.dll"), S_OK);
    EXPECT_EQ(ClassesString(clsidKey + "\\InprocServer32"), "C:\\servers\\loner.dll");
    // Without a threading model the value must be missing altogether, not written as an empty
    // string.
    EXPECT_EQ(ClassesString(clsidKey + "\\InprocServer32", "ThreadingModel"), "<missing>");
    EXPECT_FALSE(ClassesKeyExists(clsidKey + "\\ProgID"));
    EXPECT_EQ(ClassesString(clsidKey + "\\VersionIndependentProgID"), "OstrevaneTest.ComKitLoner");
    EXPECT_EQ(ClassesString("OstrevaneTest.ComKitLoner\\CLSID"), GuidText(kForeignClsid));
    // CurVer would name the versioned ProgID, and this class has none.
    EXPECT_FALSE(ClassesKeyExists("OstrevaneTest.ComKitLoner\\CurVer"));

    EXPECT_EQ(ComUnregisterClass(kForeignClsid, registration), S_OK);
    EXPECT_FALSE(ClassesKeyExists(clsidKey));
    EXPECT_FALSE(ClassesKeyExists("OstrevaneTest.ComKitLoner"));
    EXPECT_EQ(ComUnregisterClass(kForeignClsid, registration), S_OK) << "already gone is no error";

    // An empty path is refused before anything is written, as the missing key below shows.
    EXPECT_EQ(ComRegisterClass(kForeignClsid, registration, ""), E_INVALIDARG);
    EXPECT_FALSE(ClassesKeyExists(clsidKey));
}

// The test program itself serves as the module without a type library.
TEST(ComKitRegistration, AModuleWithoutTypeLibraryIsRefused)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    EXPECT_HRESULT_FAILED(ComRegisterTypeLib(self));
    EXPECT_HRESULT_FAILED(ComUnregisterTypeLib(self));
    ITypeLib* typeLib = nullptr;
    EXPECT_HRESULT_FAILED(ComLoadModuleTypeLib(self, &typeLib));
    // The pointer must be null after a failure, so that a caller does not release something it
    // never got.
    EXPECT_EQ(typeLib, nullptr);
    // The same call succeeds for the server, so the refusal above is due to the missing library
    // and not to the function or its arguments.
    EXPECT_EQ(ComLoadModuleTypeLib(BesideThisProgram(kServerFile).c_str(), &typeLib), S_OK);
    ASSERT_NE(typeLib, nullptr);
    typeLib->Release();
}

} // namespace
