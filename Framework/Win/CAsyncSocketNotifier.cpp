#include "CAsyncSocketNotifier.h"

#include <unordered_map>

namespace {

// Socket notifications use these message numbers of the hidden window.
const UINT kFirstNotifyMessage = WM_APP;
const UINT kNotifyMessageCount = 0x4000; // WM_APP .. 0xBFFF

const char kNotifyWindowClass[] = "FrameworkSocketNotify";

struct SelectedSocket
{
    CAsyncSocket* pSocket;
    UINT message; // what this socket's notifications are posted with
};

struct SocketThreadState
{
    HWND hWndNotify = NULL;
    std::unordered_map<SOCKET, SelectedSocket> sockets;
    UINT nextSerial = 0;

    UINT NextMessage()
    {
        const UINT message = kFirstNotifyMessage + nextSerial;
        nextSerial = (nextSerial + 1) % kNotifyMessageCount;
        return message;
    }
};

// The calling thread's state while it has sockets selected, else NULL. A plain pointer: a
// thread_local object with a destructor is not safe at thread exit with this toolchain's
// emulated thread-local storage.
thread_local SocketThreadState* t_pSockets = nullptr;

// The module holding this code (the window procedure's module).
HINSTANCE ThisModule()
{
    HMODULE hModule = NULL;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&ThisModule), &hModule);
    return hModule;
}

} // namespace

LRESULT CALLBACK CAsyncSocketNotifier::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= kFirstNotifyMessage && message < kFirstNotifyMessage + kNotifyMessageCount)
    {
        Deliver(static_cast<SOCKET>(wParam), message, lParam);
        return 0;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

void CAsyncSocketNotifier::Deliver(SOCKET hSocket, UINT message, LPARAM lParam)
{
    if (t_pSockets == nullptr)
        return;
    const auto found = t_pSockets->sockets.find(hSocket);
    if (found == t_pSockets->sockets.end() || found->second.message != message)
        return; // the socket was closed (or its handle reused) after WinSock posted this

    // The handler may delete the object: nothing here touches it once the call is made.
    CAsyncSocket* const pSocket = found->second.pSocket;
    const int nErrorCode = WSAGETSELECTERROR(lParam);
    switch (WSAGETSELECTEVENT(lParam))
    {
    case FD_READ:
        pSocket->OnReceive(nErrorCode);
        break;
    case FD_WRITE:
        pSocket->OnSend(nErrorCode);
        break;
    case FD_OOB:
        pSocket->OnOutOfBandData(nErrorCode);
        break;
    case FD_ACCEPT:
        pSocket->OnAccept(nErrorCode);
        break;
    case FD_CONNECT:
        pSocket->OnConnect(nErrorCode);
        break;
    case FD_CLOSE:
        pSocket->OnClose(nErrorCode);
        break;
    default:
        break;
    }
}

BOOL CAsyncSocketNotifier::Select(CAsyncSocket* pSocket, SOCKET hSocket, long lEvent)
{
    if (t_pSockets == nullptr)
    {
        // One window class for the process; each thread makes its own window.
        static const ATOM s_notifyClass = [] {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = &CAsyncSocketNotifier::WindowProc;
            wc.hInstance = ThisModule();
            wc.lpszClassName = kNotifyWindowClass;
            return ::RegisterClassA(&wc);
        }();
        const HWND hWndNotify = s_notifyClass == 0 ? NULL
                                                   : ::CreateWindowExA(0, kNotifyWindowClass, "", 0, 0, 0, 0, 0,
                                                                       HWND_MESSAGE, NULL, ThisModule(), NULL);
        if (hWndNotify == NULL)
        {
            ::WSASetLastError(WSAENOBUFS);
            return FALSE;
        }
        t_pSockets = new SocketThreadState;
        t_pSockets->hWndNotify = hWndNotify;
    }

    SelectedSocket& selected = t_pSockets->sockets[hSocket];
    if (selected.pSocket != pSocket)
        selected = SelectedSocket{pSocket, t_pSockets->NextMessage()};
    return ::WSAAsyncSelect(hSocket, t_pSockets->hWndNotify, selected.message, lEvent) != SOCKET_ERROR;
}

void CAsyncSocketNotifier::Forget(CAsyncSocket* pSocket, SOCKET hSocket, BOOL bCancelSelection)
{
    SocketThreadState* const pState = t_pSockets;
    if (pState == nullptr)
        return;
    const auto found = pState->sockets.find(hSocket);
    if (found == pState->sockets.end() || found->second.pSocket != pSocket)
        return;
    if (bCancelSelection)
        ::WSAAsyncSelect(hSocket, pState->hWndNotify, 0, 0);
    pState->sockets.erase(found);

    // The thread's last socket: the window goes, and with it whatever is still queued for it
    // (this may run inside the window's own procedure, which touches nothing afterwards).
    if (pState->sockets.empty())
    {
        t_pSockets = nullptr;
        ::DestroyWindow(pState->hWndNotify);
        delete pState;
    }
}

CAsyncSocket* CAsyncSocketNotifier::Lookup(SOCKET hSocket)
{
    if (t_pSockets == nullptr)
        return NULL;
    const auto found = t_pSockets->sockets.find(hSocket);
    return found == t_pSockets->sockets.end() ? NULL : found->second.pSocket;
}
