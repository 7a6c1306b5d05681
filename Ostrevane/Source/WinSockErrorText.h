#pragma once
// The texts of the WinSock error codes, as the program shows them: each begins with the
// code's WinSock name ("WSAECONNREFUSED : Connection refused"); a code outside the table
// reads "Unknown socket error : #<code>".

#include "CString.h"

CString WinSockErrorText(int nError);

// The table itself, for walking it: nIndex from 0 while the result is TRUE.
BOOL GetWinSockErrorEntry(int nIndex, int& nError, LPCTSTR& pszText);
