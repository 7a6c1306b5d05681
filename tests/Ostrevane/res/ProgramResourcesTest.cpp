// A program's own resources, linked into this test program exactly as into the program:
// the manifest selects the version 6 common controls and makes the process DPI-aware, the
// icon holds every size the shell asks for, and the version record says what the program
// is. Built once per program (PROGRAM_ICON_ID, PROGRAM_DESCRIPTION, PROGRAM_VERSION_BLOCK).

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace
{
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST(ProgramResources, TheManifestSelectsCommonControls6)
{
    // The process's activation context sends comctl32.dll to the version 6 assembly ...
    ACTCTX_SECTION_KEYED_DATA redirection = {};
    redirection.cbSize = sizeof(redirection);
    ASSERT_TRUE(::FindActCtxSectionStringA(0, NULL, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, "comctl32.dll",
                                           &redirection))
        << "no activation context redirects comctl32.dll";
    // ... and the library the program runs with is that assembly's, not the system
    // folder's version 5.
    ::InitCommonControls();
    HMODULE hComCtl = ::GetModuleHandleA("comctl32.dll");
    ASSERT_NE(static_cast<HMODULE>(NULL), hComCtl);
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(hComCtl, path, MAX_PATH);
    const std::string where = Lower(path);
    EXPECT_NE(std::string::npos, where.find("microsoft.windows.common-controls_6595b64144ccf1df_6.0.")) << path;
}

TEST(ProgramResources, TheManifestMakesTheProcessDpiAware)
{
    EXPECT_TRUE(::IsProcessDPIAware());
}

TEST(ProgramResources, TheManifestIsResourceOneOfTheProgram)
{
    HMODULE hProgram = ::GetModuleHandleA(NULL);
    HRSRC hManifest = ::FindResourceA(hProgram, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(static_cast<HRSRC>(NULL), hManifest);
    const std::string text(static_cast<const char*>(::LockResource(::LoadResource(hProgram, hManifest))),
                           ::SizeofResource(hProgram, hManifest));
    EXPECT_NE(std::string::npos, text.find("Microsoft.Windows.Common-Controls"));
    EXPECT_NE(std::string::npos, text.find("version=\"6.0.0.0\""));
}

TEST(ProgramResources, TheIconHasEverySizeTheShellShows)
{
    HMODULE hProgram = ::GetModuleHandleA(NULL);
    for (int size : {16, 24, 32, 48, 256})
    {
        HICON hIcon = static_cast<HICON>(
            ::LoadImageA(hProgram, MAKEINTRESOURCEA(PROGRAM_ICON_ID), IMAGE_ICON, size, size, 0));
        ASSERT_NE(static_cast<HICON>(NULL), hIcon) << size;
        ICONINFO info = {};
        ASSERT_TRUE(::GetIconInfo(hIcon, &info));
        BITMAP bitmap = {};
        ::GetObjectA(info.hbmColor != NULL ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
        EXPECT_EQ(size, bitmap.bmWidth) << "an image of its own for " << size << " pixels";
        if (info.hbmColor != NULL)
            ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::DestroyIcon(hIcon);
    }
}

TEST(ProgramResources, TheVersionRecordSaysWhatTheProgramIs)
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(NULL, path, MAX_PATH);
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(path, &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(::GetFileVersionInfoA(path, 0, size, data.data()));
    VS_FIXEDFILEINFO* pFixed = NULL;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&pFixed), &length));
    EXPECT_EQ(0x00010000u, pFixed->dwFileVersionMS);
    EXPECT_EQ(0x00000001u, pFixed->dwFileVersionLS);
    EXPECT_EQ(static_cast<DWORD>(VFT_APP), pFixed->dwFileType);
    char* pText = NULL;
    const std::string block = std::string("\\StringFileInfo\\") + PROGRAM_VERSION_BLOCK + "\\";
    ASSERT_TRUE(::VerQueryValueA(data.data(), (block + "FileDescription").c_str(), reinterpret_cast<void**>(&pText),
                                 &length));
    EXPECT_STREQ(PROGRAM_DESCRIPTION, pText);
    ASSERT_TRUE(::VerQueryValueA(data.data(), (block + "FileVersion").c_str(), reinterpret_cast<void**>(&pText),
                                 &length));
    EXPECT_STREQ("1, 0, 0, 1", pText);
}
} // namespace
