#include "CSkellandrioCommandLineInfo.h"

#include "AudioWire.h"

#include <cstdlib>

CSkellandrioCommandLineInfo::CSkellandrioCommandLineInfo()
    : m_nPort(AUDIO_DEFAULT_PORT)
{
}

void CSkellandrioCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast)
{
    (void)bFlag;
    (void)bLast;
    if (pszParam == NULL)
        return;
    CString strParam(pszParam);
    strParam.MakeLower();
    if (strParam.IsEmpty())
        return;
    const char* pszRest = static_cast<LPCTSTR>(strParam) + 1;
    switch (strParam[0])
    {
    case 'a':
        m_strAddress = pszRest;
        break;
    case 'h':
        m_strHostFlag = "h";
        break;
    case 'p':
        m_nPort = std::atoi(pszRest);
        break;
    default:
        break;
    }
}
