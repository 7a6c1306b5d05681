/*
 * Holds the table of WinSock codes with their display texts and gives two ways into it.
 * WinSockErrorText looks a code up and falls back to a text with the bare number, so its caller
 * always has something to show. GetWinSockErrorEntry exposes the same rows by index, for code that
 * walks the whole table without knowing its size.
 */
#include "WinSockErrorText.h"

#include <winsock2.h>

namespace
{
struct WinSockErrorEntry
{
    int nError;
    LPCTSTR pszText;
};

// Rows are not in numeric order (WSAEINTR, 10004, comes after WSAECONNREFUSED, 10061), so a lookup
// has to scan them. Each text repeats its code's name by hand; keep the two in step when adding a
// row.
const WinSockErrorEntry kWinSockErrors[] = {
    {WSAEACCES, "WSAEACCES : Permission denied"},
    {WSAEADDRINUSE, "WSAEADDRINUSE : Address already in use"},
    {WSAEADDRNOTAVAIL, "WSAEADDRNOTAVAIL : Cannot assign requested address"},
    {WSAEAFNOSUPPORT, "WSAEAFNOSUPPORT : Address family not supported by protocol family"},
    {WSAEALREADY, "WSAEALREADY : Operation already in progress"},
    {WSAECONNABORTED, "WSAECONNABORTED : Software caused connection abort"},
    {WSAECONNREFUSED, "WSAECONNREFUSED : Connection refused"},
    {WSAECONNRESET, "WSAECONNRESET : Connection reset by peer"},
    {WSAEDESTADDRREQ, "WSAEDESTADDRREQ : Destination address required"},
    {WSAEFAULT, "WSAEFAULT : Bad address"},
    {WSAEHOSTDOWN, "WSAEHOSTDOWN : Host is down"},
    {WSAEHOSTUNREACH, "WSAEHOSTUNREACH : No route to host"},
    {WSAEINPROGRESS, "WSAEINPROGRESS : Operation now in progress"},
    {WSAEINTR, "WSAEINTR : Interrupted function call."},
    {WSAEINVAL, "WSAEINVAL : Invalid argument."},
    {WSAEISCONN, "WSAEISCONN : Socket is already connected."},
    {WSAEMFILE, "WSAEMFILE : Too many open sockets."},
    {WSAEMSGSIZE, "WSAEMSGSIZE : Message too long."},
    {WSAENETDOWN, "WSAENETDOWN : Network is down."},
    {WSAENETRESET, "WSAENETRESET : Network dropped connection on reset."},
    {WSAENETUNREACH, "WSAENETUNREACH : Network is unreachable."},
    {WSAENOBUFS, "WSAENOBUFS : No buffer space available."},
    {WSAENOPROTOOPT, "WSAENOPROTOOPT : Bad protocol option."},
    {WSAENOTCONN, "WSAENOTCONN : Socket is not connected."},
    {WSAENOTSOCK, "WSAENOTSOCK : Socket operation on non-socket."},
    {WSAEOPNOTSUPP, "WSAEOPNOTSUPP : Operation not supported."},
    {WSAEPFNOSUPPORT, "WSAEPFNOSUPPORT : Protocol family not supported."},
    {WSAEPROCLIM, "WSAEPROCLIM : Too many processes."},
    {WSAEPROTONOSUPPORT, "WSAEPROTONOSUPPORT : Protocol not supported."},
    {WSAEPROTOTYPE, "WSAEPROTOTYPE : Protocol wrong type for socket."},
    {WSAESHUTDOWN, "WSAESHUTDOWN : Cannot send after socket shutdown."},
    {WSAESOCKTNOSUPPORT, "WSAESOCKTNOSUPPORT : Socket type not supported."},
    {WSAETIMEDOUT, "WSAETIMEDOUT : Connection timed out."},
    {WSAEWOULDBLOCK, "WSAEWOULDBLOCK : Resource temporarily unavailable."},
    {WSAHOST_NOT_FOUND, "WSAHOST_NOT_FOUND : Host not found."},
    {WSANOTINITIALISED, "WSANOTINITIALISED : Successful WSAStartup not yet performed."},
    {WSASYSNOTREADY, "WSASYSNOTREADY : Network subsystem is unavailable."},
    {WSAVERNOTSUPPORTED, "WSAVERNOTSUPPORTED : WINSOCK.DLL version out of range."},
    {WSAEDISCON, "WSAEDISCON : Graceful shutdown in progress."},
};
} // namespace

CString WinSockErrorText(int nError)
{
    for (const WinSockErrorEntry& entry : kWinSockErrors)
    {
        // The first matching row wins, so a second row for the same code would never be shown by
        // this lookup.
        if (entry.nError == nError)
            return CString(entry.pszText);
    }
    CString strText;
    // Code 0 is not listed and would read "Unknown socket error : #0"; CSyncSocketException
    // handles 0 itself before calling here.
    strText.Format("Unknown socket error : #%d", nError);
    return strText;
}

BOOL GetWinSockErrorEntry(int nIndex, int& nError, LPCTSTR& pszText)
{
    // The count comes from the array itself, so new rows are covered without another edit.
    const int nEntries = static_cast<int>(sizeof(kWinSockErrors) / sizeof(kWinSockErrors[0]));
    // The last valid index is nEntries - 1. Past it, nError and pszText keep their old values, so
    // a walking loop must test the result before using them.
    if (nIndex < 0 || nIndex >= nEntries)
        return FALSE;
    nError = kWinSockErrors[nIndex].nError;
    pszText = kWinSockErrors[nIndex].pszText;
    return TRUE;
}
