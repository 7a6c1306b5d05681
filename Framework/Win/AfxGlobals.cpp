#include "AfxGlobals.h"

#include "ExeFileTitle.h"

#include <atomic>
#include <string>

namespace {

std::atomic<HINSTANCE> g_hInstance{NULL};
std::atomic<HINSTANCE> g_hResource{NULL};

// Guards the application name and the message box sink.
SRWLOCK g_globalsLock = SRWLOCK_INIT;
std::string g_appName;
bool g_appNameSet = false;
AfxMessageBoxSinkEntry g_messageBoxSink = {&AfxDefaultMessageBoxSink, NULL};
// The window on the main thread that worker threads queue their boxes to (NULL while the
// queue is closed); guarded by the same lock.
HWND g_hWndBoxQueue = NULL;

const char kBoxQueueClass[] = "AfxMessageBoxQueue";
const UINT kQueuedBoxMessage = WM_APP + 1;

// A box on its way to the main thread.
struct QueuedBox
{
    std::string text;
    std::string caption;
    UINT nType;
};

// Holds g_globalsLock for a scope, shared (to read) or exclusive (to change).
class GlobalsLock
{
public:
    enum Mode { Shared, Exclusive };

    explicit GlobalsLock(Mode mode)
        : m_exclusive(mode == Exclusive)
    {
        if (m_exclusive)
            ::AcquireSRWLockExclusive(&g_globalsLock);
        else
            ::AcquireSRWLockShared(&g_globalsLock);
    }
    ~GlobalsLock()
    {
        if (m_exclusive)
            ::ReleaseSRWLockExclusive(&g_globalsLock);
        else
            ::ReleaseSRWLockShared(&g_globalsLock);
    }
    GlobalsLock(const GlobalsLock&) = delete;
    GlobalsLock& operator=(const GlobalsLock&) = delete;

private:
    bool m_exclusive;
};

// Sets the default name on first use. Called with the lock held exclusively.
void EnsureAppName()
{
    if (!g_appNameSet)
    {
        g_appName = ExeFileTitle();
        g_appNameSet = true;
    }
}

std::string CopyAppName()
{
    {
        GlobalsLock lock(GlobalsLock::Shared);
        if (g_appNameSet)
            return g_appName;
    }
    GlobalsLock lock(GlobalsLock::Exclusive);
    EnsureAppName();
    return g_appName;
}

bool LoadStringFrom(HINSTANCE hModule, UINT nID, std::string& text)
{
    std::string buffer(256, '\0');
    for (;;)
    {
        const int length = ::LoadStringA(hModule, nID, &buffer[0], static_cast<int>(buffer.size()));
        if (length <= 0)
            return false;
        // A string that fills the buffer may have been cut short: try a larger one.
        if (static_cast<std::string::size_type>(length) + 1 < buffer.size())
        {
            buffer.resize(static_cast<std::string::size_type>(length));
            text.swap(buffer);
            return true;
        }
        buffer.assign(buffer.size() * 2, '\0');
    }
}

} // namespace

HINSTANCE AfxGetInstanceHandle()
{
    const HINSTANCE hInstance = g_hInstance.load();
    return hInstance != NULL ? hInstance : ::GetModuleHandleA(NULL);
}

void AfxSetInstanceHandle(HINSTANCE hInstance)
{
    g_hInstance.store(hInstance);
}

HINSTANCE AfxGetResourceHandle()
{
    const HINSTANCE hResource = g_hResource.load();
    return hResource != NULL ? hResource : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource)
{
    g_hResource.store(hInstResource);
}

HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType)
{
    const HINSTANCE hResource = AfxGetResourceHandle();
    if (::FindResourceA(hResource, lpszName, lpszType) != NULL)
        return hResource;
    return AfxGetInstanceHandle();
}

LPCTSTR AfxGetAppName()
{
    GlobalsLock lock(GlobalsLock::Exclusive);
    EnsureAppName();
    return g_appName.c_str();
}

void AfxSetAppName(LPCTSTR lpszAppName)
{
    GlobalsLock lock(GlobalsLock::Exclusive);
    if (lpszAppName != NULL)
    {
        g_appName = lpszAppName;
        g_appNameSet = true;
    }
    else
    {
        g_appNameSet = false;
        EnsureAppName();
    }
}

AfxMessageBoxSinkEntry AfxSetMessageBoxSink(AfxMessageBoxSink pfnSink, void* pContext)
{
    GlobalsLock lock(GlobalsLock::Exclusive);
    const AfxMessageBoxSinkEntry previous = g_messageBoxSink;
    if (pfnSink != NULL)
        g_messageBoxSink = {pfnSink, pContext};
    else
        g_messageBoxSink = {&AfxDefaultMessageBoxSink, NULL};
    return previous;
}

int AfxDefaultMessageBoxSink(void* /*pContext*/, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    return ::MessageBoxA(NULL, lpszText, lpszCaption, nType);
}

namespace {

// Shows a queued box through the sink in place now.
void ShowQueuedBox(const QueuedBox* pBox)
{
    AfxMessageBoxSinkEntry sink;
    {
        GlobalsLock lock(GlobalsLock::Shared);
        sink = g_messageBoxSink;
    }
    sink.pfnSink(sink.pContext, pBox->text.c_str(), pBox->caption.c_str(), pBox->nType);
    delete pBox;
}

LRESULT CALLBACK BoxQueueWndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == kQueuedBoxMessage)
    {
        ShowQueuedBox(reinterpret_cast<const QueuedBox*>(lParam));
        return 0;
    }
    return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);
}

// Queues an informing box raised on a thread other than the queue's; false when it must be
// shown in place (the queue is closed, the box asks something, or this is the main thread).
bool QueueBox(LPCTSTR lpszText, const std::string& caption, UINT nType)
{
    if ((nType & MB_TYPEMASK) != MB_OK)
        return false;
    GlobalsLock lock(GlobalsLock::Shared);
    if (g_hWndBoxQueue == NULL || ::GetWindowThreadProcessId(g_hWndBoxQueue, NULL) == ::GetCurrentThreadId())
        return false;
    QueuedBox* pBox = new QueuedBox{lpszText, caption, nType};
    if (!::PostMessageA(g_hWndBoxQueue, kQueuedBoxMessage, 0, reinterpret_cast<LPARAM>(pBox)))
    {
        delete pBox;
        return false;
    }
    return true;
}

} // namespace

BOOL AfxOpenMessageBoxQueue()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &BoxQueueWndProc;
    windowClass.hInstance = ::GetModuleHandleA(NULL);
    windowClass.lpszClassName = kBoxQueueClass;
    // A second registration fails harmlessly; the class is the same.
    ::RegisterClassA(&windowClass);
    GlobalsLock lock(GlobalsLock::Exclusive);
    if (g_hWndBoxQueue != NULL)
        return FALSE;
    g_hWndBoxQueue = ::CreateWindowExA(0, kBoxQueueClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                                       windowClass.hInstance, NULL);
    return g_hWndBoxQueue != NULL;
}

void AfxCloseMessageBoxQueue()
{
    HWND hWnd;
    {
        GlobalsLock lock(GlobalsLock::Exclusive);
        hWnd = g_hWndBoxQueue;
        if (hWnd == NULL || ::GetWindowThreadProcessId(hWnd, NULL) != ::GetCurrentThreadId())
            return;
        g_hWndBoxQueue = NULL;
    }
    // Nothing is queued any more; what was, is shown before the window goes.
    MSG message;
    while (::PeekMessageA(&message, hWnd, kQueuedBoxMessage, kQueuedBoxMessage, PM_REMOVE))
        ShowQueuedBox(reinterpret_cast<const QueuedBox*>(message.lParam));
    ::DestroyWindow(hWnd);
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT /*nIDHelp*/)
{
    const std::string caption = CopyAppName();
    if (lpszText == NULL)
        lpszText = "";
    if (QueueBox(lpszText, caption, nType))
        return IDOK;
    AfxMessageBoxSinkEntry sink;
    {
        GlobalsLock lock(GlobalsLock::Shared);
        sink = g_messageBoxSink;
    }
    // The lock is not held while the box is up: it may stay up for a long time, and the
    // sink may raise boxes or change the sink itself.
    return sink.pfnSink(sink.pContext, lpszText, caption.c_str(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    std::string text;
    const HINSTANCE hResource = AfxGetResourceHandle();
    if (!LoadStringFrom(hResource, nIDPrompt, text))
    {
        const HINSTANCE hInstance = AfxGetInstanceHandle();
        if (hInstance != hResource)
            LoadStringFrom(hInstance, nIDPrompt, text);
    }
    if (nIDHelp == static_cast<UINT>(-1))
        nIDHelp = nIDPrompt;
    return AfxMessageBox(text.c_str(), nType, nIDHelp);
}

int AfxMessageBoxOwned(HWND hWndOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    AfxMessageBoxSinkEntry sink;
    {
        GlobalsLock lock(GlobalsLock::Shared);
        sink = g_messageBoxSink;
    }
    if (lpszText == NULL)
        lpszText = "";
    const std::string caption = lpszCaption != NULL ? std::string(lpszCaption) : CopyAppName();
    // Only the system box knows about owners; a replaced sink gets the box as any other.
    if (sink.pfnSink == &AfxDefaultMessageBoxSink)
        return ::MessageBoxA(hWndOwner, lpszText, caption.c_str(), nType);
    return sink.pfnSink(sink.pContext, lpszText, caption.c_str(), nType);
}
