/*
 * Creates a uniquely named directory on construction, resolves file names against it, and deletes
 * the whole tree on destruction. The path is the only state, and it stays empty when no directory
 * could be made, so callers need to check IsValid before using the other methods.
 */
#pragma once
// A fresh folder under the system's temporary folder for one test, removed with all it
// holds (read-only files included) when the object goes.

#include "FrameworkBase.h"

#include <string>

namespace FileTestSupport {

class TempFolder
{
public:
    TempFolder()
    {
        char temp[MAX_PATH];
        const DWORD length = ::GetTempPathA(MAX_PATH, temp);
        // GetTempPathA returns 0 on failure and the required size when the buffer is too small; in
        // both cases the buffer is not used.
        std::string base(temp, length < MAX_PATH ? length : 0);
        if (!base.empty() && base.back() != '\\')
            base += '\\';
        // Shared by all objects in the process, so two folders in one run differ by number, while
        // the process id separates test programs running side by side. Process 1234 would try
        // FrameworkWinTest-1234-1 first.
        static LONG s_counter = 0;
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt)
        {
            const std::string candidate = base + "FrameworkWinTest-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                          std::to_string(::InterlockedIncrement(&s_counter));
            // Fails if the name already exists, so success means the folder is new; otherwise the
            // loop tries the next number.
            if (::CreateDirectoryA(candidate.c_str(), NULL))
                m_path = candidate;
        }
    }

    ~TempFolder()
    {
        if (!m_path.empty())
            RemoveTree(m_path);
    }

    // A copy would remove the same folder a second time, while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool IsValid() const { return !m_path.empty(); }
    // The folder, without a trailing separator.
    const std::string& Path() const { return m_path; }
    std::string PathOf(const std::string& name) const { return m_path + "\\" + name; }

    // Creates (or replaces) a file holding contents.
    bool WriteFile(const std::string& name, const std::string& contents) const
    {
        const HANDLE hFile = ::CreateFileA(PathOf(name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile == INVALID_HANDLE_VALUE)
            return false;
        // Must start at 0: empty contents skip the write, and the final comparison is then 0 == 0.
        // A partial write counts as failure.
        DWORD written = 0;
        const BOOL ok = contents.empty() ||
                        ::WriteFile(hFile, contents.data(), static_cast<DWORD>(contents.size()), &written, NULL);
        ::CloseHandle(hFile);
        return ok && written == contents.size();
    }

    // The whole file, or "<missing>" when it cannot be read.
    std::string ReadFile(const std::string& name) const
    {
        // Sharing for writing lets a test read a file that is still open elsewhere for writing, if
        // that handle allows reading.
        const HANDLE hFile = ::CreateFileA(PathOf(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string contents;
        char buffer[4096];
        DWORD read = 0;
        // At the end of the file the call succeeds with zero bytes, which ends the loop.
        while (::ReadFile(hFile, buffer, sizeof(buffer), &read, NULL) && read > 0)
            contents.append(buffer, read);
        ::CloseHandle(hFile);
        return contents;
    }

    bool Exists(const std::string& name) const
    {
        // True for folders as well as files.
        return ::GetFileAttributesA(PathOf(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

private:
    // Works depth first, because Windows removes only empty directories. Attributes are reset
    // before each deletion, since a read-only file cannot be deleted, and the search handle is
    // closed before the folder itself goes.
    static void RemoveTree(const std::string& folder)
    {
        WIN32_FIND_DATAA data;
        const HANDLE hFind = ::FindFirstFileA((folder + "\\*").c_str(), &data);
        if (hFind != INVALID_HANDLE_VALUE)
        {
            do
            {
                const std::string name = data.cFileName;
                // Following these two entries would recurse into the same folder without end or
                // climb into its parent.
                if (name == "." || name == "..")
                    continue;
                const std::string path = folder + "\\" + name;
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                {
                    RemoveTree(path);
                }
                else
                {
                    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                    ::DeleteFileA(path.c_str());
                }
            } while (::FindNextFileA(hFind, &data));
            ::FindClose(hFind);
        }
        ::SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::RemoveDirectoryA(folder.c_str());
    }

    std::string m_path;
};

} // namespace FileTestSupport
