#pragma once
// IProfileReader: what reading the option block needs of the application's profile (the
// application implements it; tests use a profile of their own).

#include "CString.h"

#include <windows.h>

class IProfileReader
{
public:
    virtual ~IProfileReader() = default;

    virtual UINT GetProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nDefault) = 0;
    virtual CString GetProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszDefault = NULL) = 0;
};
