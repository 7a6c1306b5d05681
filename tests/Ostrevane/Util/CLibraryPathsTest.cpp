// Where the program's own libraries and the system's programs come from: the program's
// folder and the system folder by full path, never a file planted in the current folder.
#include "CLibraryPaths.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ModulePath(HMODULE hModule)
{
    char szPath[MAX_PATH] = "";
    ::GetModuleFileNameA(hModule, szPath, MAX_PATH);
    return szPath;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The current folder for the life of the object.
class CurrentFolder
{
public:
    explicit CurrentFolder(const std::string& path)
    {
        ::GetCurrentDirectoryA(MAX_PATH, m_szPrevious);
        m_bChanged = ::SetCurrentDirectoryA(path.c_str()) != FALSE;
    }
    ~CurrentFolder() { ::SetCurrentDirectoryA(m_szPrevious); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;
    bool Changed() const { return m_bChanged; }

private:
    char m_szPrevious[MAX_PATH] = "";
    bool m_bChanged = false;
};

TEST(LibraryPaths, APlantedDialUpLibraryInTheCurrentFolderIsNotLoaded)
{
    const std::string program = CLibraryPaths::ProgramFolder().GetString();
    ASSERT_NE(::GetFileAttributesA((program + "\\Fennowrithe.dll").c_str()), INVALID_FILE_ATTRIBUTES)
        << "the real library is built beside the test program";
    FileTestSupport::TempFolder planted;
    ASSERT_TRUE(planted.IsValid());
    // Another library under the dial-up library's name.
    ASSERT_TRUE(::CopyFileA((program + "\\AudioCodec.dll").c_str(), planted.PathOf("Fennowrithe.dll").c_str(), FALSE));
    CurrentFolder current(planted.Path());
    ASSERT_TRUE(current.Changed());

    const HMODULE hLibrary = CLibraryPaths::LoadFromProgramFolder("Fennowrithe.dll");
    ASSERT_NE(hLibrary, static_cast<HMODULE>(NULL));
    EXPECT_EQ(Lower(ModulePath(hLibrary)), Lower(program + "\\Fennowrithe.dll"));
    EXPECT_NE(::GetProcAddress(hLibrary, "OpenPPP"), static_cast<FARPROC>(NULL));
    ::FreeLibrary(hLibrary);
}

TEST(LibraryPaths, NamesGoToTheirFolders)
{
    const std::string program = CLibraryPaths::ProgramFolder().GetString();
    EXPECT_EQ(Lower(program), Lower(ModulePath(NULL).substr(0, ModulePath(NULL).find_last_of('\\'))));
    EXPECT_EQ(std::string(CLibraryPaths::InProgramFolder("Vaskmore.dll").GetString()), program + "\\Vaskmore.dll");
    // A name with a folder of its own stays as given.
    EXPECT_STREQ(CLibraryPaths::InProgramFolder("C:\\libs\\Vaskmore.dll"), "C:\\libs\\Vaskmore.dll");
    char szSystem[MAX_PATH] = "";
    ASSERT_GT(::GetSystemDirectoryA(szSystem, MAX_PATH), 0u);
    EXPECT_EQ(std::string(CLibraryPaths::InSystemFolder("rundll32.exe").GetString()),
              std::string(szSystem) + "\\rundll32.exe");
}

} // namespace
