#pragma once
// Splitting file paths the way CFile and CFileFind report them. Both separators ('\' and
// '/') are accepted, and a drive prefix ("C:") ends a folder too.

#include "CString.h"

namespace FilePathParts {

// Index of the last separator or drive colon in path, or -1.
inline int LastSeparator(const CString& path)
{
    for (int i = path.GetLength() - 1; i >= 0; --i)
    {
        const char ch = path[i];
        if (ch == '\\' || ch == '/' || ch == ':')
            return i;
    }
    return -1;
}

// "C:\data\clip.yrb" -> "clip.yrb"
inline CString NameOf(const CString& path)
{
    return path.Mid(LastSeparator(path) + 1);
}

// "clip.yrb" -> "clip"; a name without an extension is its own title.
inline CString TitleOf(const CString& name)
{
    const int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Left(dot) : name;
}

// The full form of a possibly relative path; the path itself when that fails.
inline CString FullPathOf(LPCTSTR path)
{
    char full[MAX_PATH];
    const DWORD length = ::GetFullPathNameA(path, MAX_PATH, full, NULL);
    if (length == 0 || length >= MAX_PATH)
        return CString(path);
    return CString(full, static_cast<int>(length));
}

} // namespace FilePathParts
