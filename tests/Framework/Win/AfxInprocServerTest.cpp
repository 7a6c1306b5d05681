// AfxPinInprocServer: the library that holds an object's function table stays loaded after
// its last FreeLibrary once pinned, and is unloaded as usual when not.
#include "AfxInprocServer.h"

#include <gtest/gtest.h>

namespace {

// A library this test program does not load otherwise, with an export to point at.
struct Library
{
    const char* pszName;
    const char* pszExport;
};
const Library kLibraries[] = {{"hid.dll", "HidD_GetHidGuid"}, {"msacm32.dll", "acmGetVersion"}};

// An "object" whose function table is the export's address, as an interface pointer's first
// word points into the library that implements it.
struct FakeObject
{
    const void* pTable;
};

TEST(AfxInprocServerTest, APinnedLibraryOutlivesItsLastFreeAndAnUnpinnedOneDoesNot)
{
    for (bool bPin : {false, true})
    {
        const Library& library = kLibraries[bPin ? 1 : 0];
        ASSERT_EQ(::GetModuleHandleA(library.pszName), static_cast<HMODULE>(NULL))
            << library.pszName << " is loaded already";
        const HMODULE hModule = ::LoadLibraryA(library.pszName);
        ASSERT_NE(hModule, static_cast<HMODULE>(NULL)) << library.pszName;
        const FakeObject object = {reinterpret_cast<const void*>(::GetProcAddress(hModule, library.pszExport))};
        ASSERT_NE(object.pTable, nullptr) << library.pszExport;
        if (bPin)
        {
            EXPECT_TRUE(AfxPinInprocServer(&object));
        }
        ::FreeLibrary(hModule);
        EXPECT_EQ(::GetModuleHandleA(library.pszName) != NULL, bPin) << library.pszName;
    }
}

TEST(AfxInprocServerTest, AnObjectOutsideEveryLibraryPinsNothing)
{
    const void* const pHeapTable = new char[16];
    const FakeObject onHeap = {pHeapTable};
    EXPECT_FALSE(AfxPinInprocServer(&onHeap));
    delete[] static_cast<const char*>(pHeapTable);
    EXPECT_FALSE(AfxPinInprocServer(nullptr));
}

} // namespace
