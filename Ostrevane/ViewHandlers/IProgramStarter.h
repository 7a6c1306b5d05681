#pragma once
// IProgramStarter: the one road by which the view starts other programs (the two-way audio
// program, a user-defined program, the exit program). CProgramStarter is the real one;
// tests record the starts or start a small program of their own.

#include "CString.h"

#include <windows.h>

class IProgramStarter
{
public:
    virtual ~IProgramStarter() = default;

    // Starts the program file strPath with the arguments (empty: none) in the working folder
    // strFolder (empty: the caller's). TRUE when the process was created.
    virtual BOOL Start(const CString& strPath, const CString& strArguments, const CString& strFolder) = 0;
};
