// The language resource library against its id headers and its art table: every id the
// headers name is in the library with the right type, every resource of the library has a
// name, every image has the size, depth and hot spot the table gives, and the 32-bit
// library holds exactly the same resources as the 64-bit one.

#include "ResourceIdHeader.h"
#include "ResourceLibrary.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using ResDllTest::ResourceIdDefinition;

// The resource type a name's prefix promises; NULL for names that are no resource (controls
// and commands). Longer prefixes first.
struct PrefixType
{
    // Compared with the start of a name, including the underscore, so "IDC_" does not match
    // "IDCUR_ZOOM".
    const char* prefix;
    LPCSTR type;
};
const PrefixType kPrefixes[] = {
    {"IDCUR_", RT_GROUP_CURSOR}, {"IDD_", RT_DIALOG}, {"IDS_", RT_STRING}, {"IDB_", RT_BITMAP},
    {"IDI_", RT_GROUP_ICON},     {"IDR_", RT_MENU},   {"IDWAVE_", "WAVE"}, {"IDC_", NULL},
    {"ID_", NULL},
};

// Returns false for an unknown prefix. True with a NULL type means a known name that stands for no
// resource, so callers have to look at both results.
bool TypeOfName(const std::string& name, LPCSTR& type)
{
    for (const PrefixType& entry : kPrefixes)
    {
        // rfind with position 0 looks at the start of the name alone, which makes it a starts-with
        // test.
        if (name.rfind(entry.prefix, 0) == 0)
        {
            type = entry.type;
            return true;
        }
    }
    return false;
}

// Gives a type as text, so that types from two modules compare by value; pointers to a name such
// as "WAVE" would differ. A numbered type becomes its decimal number.
std::string TypeName(LPCSTR type)
{
    return IS_INTRESOURCE(type) ? std::to_string(reinterpret_cast<ULONG_PTR>(type)) : std::string(type);
}

using ResourceSet = std::set<std::pair<std::string, unsigned>>;

// Enumeration callback: adds what one resource name stands for to the set behind param, which is a
// single entry except for string blocks.
BOOL CALLBACK CollectName(HMODULE hModule, LPCSTR type, LPSTR name, LONG_PTR param)
{
    ResourceSet& found = *reinterpret_cast<ResourceSet*>(param);
    EXPECT_TRUE(IS_INTRESOURCE(name)) << "resources are named by number only: " << name;
    const unsigned id = static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name));
    if (type == RT_STRING)
    {
        // A block of 16 strings; the ones present are not empty.
        for (unsigned i = 0; i < 16; ++i)
        {
            // Blocks are numbered from 1, so block 3 holds the strings 32 to 47.
            const unsigned nId = (id - 1) * 16 + i;
            // A short buffer is enough: a longer string is cut off, but the returned length is
            // still above 0.
            char text[8];
            if (::LoadStringA(hModule, nId, text, sizeof(text)) > 0)
                found.insert({TypeName(RT_STRING), nId});
        }
    }
    else
    {
        found.insert({TypeName(type), id});
    }
    return TRUE;
}

// Passes param on unchanged, so that both levels of the enumeration fill the same set.
BOOL CALLBACK CollectType(HMODULE hModule, LPSTR type, LONG_PTR param)
{
    if (type != RT_VERSION)
        ::EnumResourceNamesA(hModule, type, CollectName, param);
    return TRUE;
}

// (type, id) of every resource a module holds, strings one by one, the version record left
// out.
ResourceSet ResourcesOf(HMODULE hModule)
{
    ResourceSet found;
    ::EnumResourceTypesA(hModule, CollectType, reinterpret_cast<LONG_PTR>(&found));
    return found;
}

// Holds the loaded library and the parsed id headers, the two sides that the tests compare.
class ResourceTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(static_cast<HINSTANCE>(NULL), m_library.Handle());
        m_ids = ResDllTest::ReadResourceIds(ResDllTest::ResDllSourceFolder());
        // Without ids the loops over m_ids would pass with nothing checked.
        ASSERT_FALSE(m_ids.empty());
    }

    TestSupport::ResourceLibrary m_library;
    std::vector<ResourceIdDefinition> m_ids;
};

TEST_F(ResourceTable, EveryIdTheHeadersNameIsInTheLibraryWithItsType)
{
    // Counted per type so that a kind missing from the headers is noticed after the loop.
    std::map<std::string, int> perType;
    std::set<std::string> names;
    std::set<std::pair<std::string, unsigned>> resources;
    for (const ResourceIdDefinition& id : m_ids)
    {
        SCOPED_TRACE(id.header + ": " + id.name);
        EXPECT_TRUE(names.insert(id.name).second) << "named twice";
        LPCSTR type = NULL;
        ASSERT_TRUE(TypeOfName(id.name, type)) << "a name must begin with a known prefix";
        // Controls and commands leave here, before the uniqueness check, so their numbers may
        // repeat.
        if (type == NULL)
            continue;
        // The key is the type together with the number: a dialog and a string may both be 100, two
        // dialogs may not.
        EXPECT_TRUE(resources.insert({TypeName(type), id.value}).second) << "two names for one resource";
        ++perType[TypeName(type)];
        // Strings are stored in blocks of 16, so FindResource cannot look one up by its own id.
        if (type == RT_STRING)
        {
            char text[256] = {};
            EXPECT_GT(::LoadStringA(m_library.Handle(), id.value, text, sizeof(text)), 0) << "no string " << id.value;
        }
        else
        {
            EXPECT_NE(static_cast<HRSRC>(NULL), ::FindResourceA(m_library.Handle(), MAKEINTRESOURCEA(id.value), type))
                << "no resource " << id.value << " of type " << TypeName(type);
        }
    }
    // The headers name resources of every kind the program loads.
    for (LPCSTR type : {RT_DIALOG, RT_STRING, RT_BITMAP, RT_GROUP_ICON, RT_GROUP_CURSOR, RT_MENU})
        EXPECT_GT(perType[TypeName(type)], 0) << "no id of type " << TypeName(type);
}

TEST_F(ResourceTable, EveryResourceOfTheLibraryHasANameInTheHeaders)
{
    std::set<std::pair<std::string, unsigned>> named;
    for (const ResourceIdDefinition& id : m_ids)
    {
        LPCSTR type = NULL;
        // Uses the same type texts as ResourcesOf, otherwise the lookup below would find no match.
        if (TypeOfName(id.name, type) && type != NULL)
            named.insert({TypeName(type), id.value});
    }
    const auto inLibrary = ResourcesOf(m_library.Handle());
    for (const auto& resource : inLibrary)
    {
        // Icon and cursor images are parts of their groups, named through the group.
        if (resource.first == TypeName(RT_ICON) || resource.first == TypeName(RT_CURSOR))
            continue;
        EXPECT_EQ(1u, named.count(resource))
            << "resource " << resource.second << " of type " << resource.first << " has no name in the headers";
    }
    // The library may hold more entries than there are names, because the single icon and cursor
    // images are in its set too.
    EXPECT_GE(inLibrary.size(), named.size());
}

// ---- the art -----------------------------------------------------------------------------

const BITMAPINFOHEADER* BitmapHeader(HMODULE hModule, unsigned id)
{
    HRSRC hResource = ::FindResourceA(hModule, MAKEINTRESOURCEA(id), RT_BITMAP);
    if (hResource == NULL)
        return NULL;
    // A bitmap resource has no file header and begins with the info header. The pointer refers to
    // the module's own memory: it needs no freeing and is valid while the library stays loaded.
    return static_cast<const BITMAPINFOHEADER*>(::LockResource(::LoadResource(hModule, hResource)));
}

// How many different colours a 24-bit bitmap resource shows (a placeholder shows one).
std::size_t ColourCount(const BITMAPINFOHEADER* pHeader)
{
    // An uncompressed 24-bit bitmap without a colour table has its pixels directly after the
    // header.
    const auto* pBits = reinterpret_cast<const unsigned char*>(pHeader) + pHeader->biSize;
    // Rows are padded to a multiple of 4 bytes: a width of 5 takes 15 bytes, and (15 + 3) & ~3
    // gives 16.
    const int stride = (pHeader->biWidth * 3 + 3) & ~3;
    std::set<unsigned> colours;
    // The height is negative for a bitmap stored top-down. The order of the rows makes no
    // difference to the count.
    for (int y = 0; y < std::abs(pHeader->biHeight); ++y)
        for (int x = 0; x < pHeader->biWidth; ++x)
        {
            const unsigned char* p = pBits + y * stride + x * 3;
            colours.insert(p[0] | (p[1] << 8) | (p[2] << 16));
        }
    return colours.size();
}

#pragma pack(push, 2)
// One entry of an icon group as stored in the resource, 14 bytes long. Without the packing of 2
// the compiler would pad it to 16, and entries after the first would be read from the wrong place.
struct GroupIconEntry
{
    BYTE bWidth;
    BYTE bHeight;
    BYTE bColorCount;
    BYTE bReserved;
    WORD wPlanes;
    WORD wBitCount;
    DWORD dwBytesInRes;
    WORD nId;
};
#pragma pack(pop)

TEST_F(ResourceTable, EveryImageHasTheSizeDepthAndHotSpotOfTheArtTable)
{
    std::map<std::string, unsigned> idOf;
    for (const ResourceIdDefinition& id : m_ids)
        idOf[id.name] = id.value;
    const auto art = ResDllTest::ReadArtTable(ResDllTest::ResDllSourceFolder() + "/art/ArtTable.cmake");
    ASSERT_FALSE(art.empty());
    for (const ResDllTest::ArtEntry& entry : art)
    {
        SCOPED_TRACE(entry.id + " from " + entry.source);
        // Has to come before the lookup below, as operator[] would add a missing name with the id
        // 0.
        ASSERT_EQ(1u, idOf.count(entry.id)) << "the art table names an id the headers do not";
        const unsigned id = idOf[entry.id];
        if (entry.kind == "BITMAP")
        {
            ASSERT_EQ(3u, entry.numbers.size());
            const BITMAPINFOHEADER* pHeader = BitmapHeader(m_library.Handle(), id);
            ASSERT_NE(nullptr, pHeader);
            EXPECT_EQ(entry.numbers[0], pHeader->biWidth);
            // The table gives a plain height, while the header may carry a negative one.
            EXPECT_EQ(entry.numbers[1], std::abs(pHeader->biHeight));
            EXPECT_EQ(entry.numbers[2], pHeader->biBitCount);
            // ColourCount relies on this too, since it steps through plain rows of pixels.
            EXPECT_EQ(static_cast<DWORD>(BI_RGB), pHeader->biCompression);
            if (pHeader->biBitCount == 24)
            {
                EXPECT_GE(ColourCount(pHeader), 3u) << "a drawing, not a solid placeholder";
            }
        }
        else if (entry.kind == "ICON")
        {
            HRSRC hGroup = ::FindResourceA(m_library.Handle(), MAKEINTRESOURCEA(id), RT_GROUP_ICON);
            ASSERT_NE(static_cast<HRSRC>(NULL), hGroup);
            const auto* pDir = static_cast<const WORD*>(::LockResource(::LoadResource(m_library.Handle(), hGroup)));
            // The group starts with three words, the last of which is the number of entries; the
            // entries follow at byte 6.
            const auto* pEntries = reinterpret_cast<const GroupIconEntry*>(pDir + 3);
            std::set<int> sizes;
            for (WORD i = 0; i < pDir[2]; ++i)
                sizes.insert(pEntries[i].bWidth == 0 ? 256 : pEntries[i].bWidth);
            // A width of 0 stands for 256, as a byte cannot hold that number. Comparing sets
            // ignores the order and counts a size once even if it is stored in several colour
            // depths.
            EXPECT_EQ(std::set<int>(entry.numbers.begin(), entry.numbers.end()), sizes);
            for (int size : entry.numbers)
            {
                // Loads the icon at the listed size, which shows that the image data can be used
                // and not just that the group names it. Without LR_SHARED the handle belongs to
                // the caller, hence the DestroyIcon.
                HICON hIcon = static_cast<HICON>(
                    ::LoadImageA(m_library.Handle(), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0));
                EXPECT_NE(static_cast<HICON>(NULL), hIcon) << "size " << size;
                if (hIcon != NULL)
                    ::DestroyIcon(hIcon);
            }
        }
        else if (entry.kind == "CURSOR")
        {
            ASSERT_EQ(3u, entry.numbers.size());
            // LoadCursor returns a shared cursor, which must not be destroyed here.
            HCURSOR hCursor = ::LoadCursorA(m_library.Handle(), MAKEINTRESOURCEA(id));
            ASSERT_NE(static_cast<HCURSOR>(NULL), hCursor);
            ICONINFO info = {};
            // GetIconInfo creates new bitmaps that the caller must delete. A monochrome cursor has
            // no colour bitmap, so that handle can be NULL.
            ASSERT_TRUE(::GetIconInfo(hCursor, &info));
            EXPECT_FALSE(info.fIcon);
            EXPECT_EQ(static_cast<DWORD>(entry.numbers[1]), info.xHotspot);
            EXPECT_EQ(static_cast<DWORD>(entry.numbers[2]), info.yHotspot);
            if (info.hbmColor != NULL)
                ::DeleteObject(info.hbmColor);
            if (info.hbmMask != NULL)
                ::DeleteObject(info.hbmMask);
        }
        else
        {
            // Makes a new kind in the table fail until a branch for it is added, instead of
            // passing unchecked.
            ADD_FAILURE() << "unknown kind " << entry.kind;
        }
    }
}

// ---- the 32-bit library -------------------------------------------------------------------

TEST(ResourceTableX86, HoldsExactlyTheResourcesOfThe64BitLibrary)
{
    const std::string x86Path = OSTR_RESDLL_X86_PATH;
    // The 32-bit library comes from a separate build, so its absence skips the test and does not
    // fail it.
    if (::GetFileAttributesA(x86Path.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "the x86 tree is not built (scripts/build.sh x86): " << x86Path;
    // Loaded as data, without running code, which lets one process open both libraries although
    // their architectures differ.
    HMODULE h64 = ::LoadLibraryExA(TestSupport::ResourceLibraryPath().c_str(), NULL,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    HMODULE h32 = ::LoadLibraryExA(x86Path.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(static_cast<HMODULE>(NULL), h64);
    ASSERT_NE(static_cast<HMODULE>(NULL), h32);
    const auto resources64 = ResourcesOf(h64);
    EXPECT_FALSE(resources64.empty());
    // Comparing the whole sets catches a resource missing from either side, so the loop below can
    // go through the 64-bit list alone.
    EXPECT_EQ(resources64, ResourcesOf(h32));
    // Same texts and same bytes too.
    for (const auto& resource : resources64)
    {
        if (resource.first == TypeName(RT_STRING))
        {
            // Strings are compared one by one because the set lists them by their own ids, not by
            // the block in which they are stored.
            char text64[1024] = {};
            char text32[1024] = {};
            ::LoadStringA(h64, resource.second, text64, sizeof(text64));
            ::LoadStringA(h32, resource.second, text32, sizeof(text32));
            EXPECT_STREQ(text64, text32) << "string " << resource.second;
            continue;
        }
        // Standard types by number, our own (WAVE) by name.
        const bool bNumbered = resource.first.find_first_not_of("0123456789") == std::string::npos;
        // Undoes TypeName: "5" becomes the numbered type 5 again, while "WAVE" is passed as text.
        // That text belongs to the set's element, so the pointer stays valid for this pass.
        const LPCSTR type = bNumbered ? MAKEINTRESOURCEA(std::stoul(resource.first)) : resource.first.c_str();
        HRSRC r64 = ::FindResourceA(h64, MAKEINTRESOURCEA(resource.second), type);
        HRSRC r32 = ::FindResourceA(h32, MAKEINTRESOURCEA(resource.second), type);
        ASSERT_TRUE(r64 != NULL && r32 != NULL) << resource.first << "/" << resource.second;
        const DWORD size = ::SizeofResource(h64, r64);
        // Equal sizes are required first, so that memcmp does not read past the end of the shorter
        // resource.
        ASSERT_EQ(size, ::SizeofResource(h32, r32)) << resource.first << "/" << resource.second;
        EXPECT_EQ(0, std::memcmp(::LockResource(::LoadResource(h64, r64)), ::LockResource(::LoadResource(h32, r32)), size))
            << resource.first << "/" << resource.second;
    }
    ::FreeLibrary(h32);
    ::FreeLibrary(h64);
}
} // namespace
