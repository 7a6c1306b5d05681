#pragma once
// A module with a string table made at run time, for tests of string resource loading:
// a copy of the running test program with RT_STRING blocks added by UpdateResource,
// loaded as a data file.

#include "FrameworkBase.h"

#include <map>
#include <string>
#include <vector>

class StringTableModule
{
public:
    // strings: id -> UTF-16 text. Returns with Handle() NULL and Error() set on failure.
    explicit StringTableModule(const std::map<UINT, std::wstring>& strings)
    {
        char szProgram[MAX_PATH];
        char szTempDir[MAX_PATH];
        char szCopy[MAX_PATH];
        if (::GetModuleFileNameA(NULL, szProgram, MAX_PATH) == 0 || ::GetTempPathA(MAX_PATH, szTempDir) == 0 ||
            ::GetTempFileNameA(szTempDir, "str", 0, szCopy) == 0)
        {
            m_error = "no temporary file";
            return;
        }
        m_path = szCopy;
        if (!::CopyFileA(szProgram, szCopy, FALSE))
        {
            m_error = "copy failed";
            return;
        }
        HANDLE hUpdate = ::BeginUpdateResourceA(szCopy, FALSE);
        if (hUpdate == NULL)
        {
            m_error = "BeginUpdateResource failed";
            return;
        }
        // Strings are kept in blocks of 16: block n + 1 holds ids 16 n .. 16 n + 15, each as
        // a character count and the characters.
        std::map<UINT, std::vector<WORD>> blocks;
        for (UINT nBlock : BlockNumbers(strings))
        {
            std::vector<WORD>& data = blocks[nBlock];
            for (UINT nID = (nBlock - 1) * 16; nID < nBlock * 16; ++nID)
            {
                const auto it = strings.find(nID);
                const std::wstring text = it != strings.end() ? it->second : std::wstring();
                data.push_back(static_cast<WORD>(text.size()));
                data.insert(data.end(), text.begin(), text.end());
            }
        }
        bool bOk = true;
        for (auto& [nBlock, data] : blocks)
        {
            bOk = bOk && ::UpdateResourceA(hUpdate, RT_STRING, MAKEINTRESOURCEA(nBlock),
                                           MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), data.data(),
                                           static_cast<DWORD>(data.size() * sizeof(WORD)));
        }
        if (!::EndUpdateResourceA(hUpdate, !bOk) || !bOk)
        {
            m_error = "UpdateResource failed";
            return;
        }
        m_hModule = ::LoadLibraryExA(szCopy, NULL, LOAD_LIBRARY_AS_DATAFILE);
        if (m_hModule == NULL)
            m_error = "LoadLibraryEx failed";
    }

    ~StringTableModule()
    {
        if (m_hModule != NULL)
            ::FreeLibrary(m_hModule);
        if (!m_path.empty())
            ::DeleteFileA(m_path.c_str());
    }

    StringTableModule(const StringTableModule&) = delete;
    StringTableModule& operator=(const StringTableModule&) = delete;

    HINSTANCE Handle() const { return m_hModule; }
    const std::string& Error() const { return m_error; }

private:
    static std::vector<UINT> BlockNumbers(const std::map<UINT, std::wstring>& strings)
    {
        std::vector<UINT> numbers;
        for (const auto& entry : strings)
        {
            const UINT nBlock = (entry.first >> 4) + 1;
            if (numbers.empty() || numbers.back() != nBlock)
                numbers.push_back(nBlock);
        }
        return numbers;
    }

    HINSTANCE m_hModule = NULL;
    std::string m_path;
    std::string m_error;
};
