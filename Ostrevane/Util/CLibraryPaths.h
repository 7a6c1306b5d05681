#pragma once
// CLibraryPaths: where the program's own libraries and the system's programs are found.
// The program's libraries (the dial-up library, the video switch library) are loaded from
// the program's folder by full path, and system programs (rundll32.exe) are started from
// the system folder, so that no file of the same name in the current folder or on the
// search path is taken instead.
//
//     HMODULE hDial = CLibraryPaths::LoadFromProgramFolder("Fennowrithe.dll");
//     CString strRun = CLibraryPaths::InSystemFolder("rundll32.exe");

#include "FrameworkBase.h"

#include "CString.h"

class CLibraryPaths
{
public:
    // The folder of the running program's .exe, without a trailing backslash.
    static CString ProgramFolder();
    // strName in the program's folder; a name that holds a folder already is kept.
    static CString InProgramFolder(const CString& strName);
    // strName in the system folder (GetSystemDirectory).
    static CString InSystemFolder(const CString& strName);
    // Loads the library by its full path in the program's folder (its own dependencies
    // are then looked for beside it first); NULL when that fails.
    static HMODULE LoadFromProgramFolder(const CString& strName);

private:
    static BOOL HoldsFolder(const CString& strName);
};
