#pragma once
// CSkellandrioCommandLineInfo: the two-way audio program's command line. Each parameter is
// lower-cased and only its first letter counts, with or without a leading "/" or "-":
//     a<address>   the peer's address       (/A1.2.3.4 and a1.2.3.4 alike)
//     h...         host mode
//     p<number>    the port, by atoi        (/p alone: 0; /p12ab: 12)
// A later parameter of the same letter replaces an earlier one; everything else, the class
// library's own switches included, is ignored.

#include "CCommandLineInfo.h"

class CSkellandrioCommandLineInfo : public CCommandLineInfo
{
public:
    CSkellandrioCommandLineInfo();

    void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override;

    CString m_strAddress;
    CString m_strHostFlag;
    int m_nPort;
};
