#include "AfxGlobals.h"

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

// The program's file name without folder and extension.
std::string DefaultAppName()
{
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string name(path, length < MAX_PATH ? length : 0);
    const std::string::size_type slash = name.find_last_of("\\/:");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

// Sets the default name on first use. Called with the lock held exclusively.
void EnsureAppName()
{
    if (!g_appNameSet)
    {
        g_appName = DefaultAppName();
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

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT /*nIDHelp*/)
{
    AfxMessageBoxSinkEntry sink;
    {
        GlobalsLock lock(GlobalsLock::Shared);
        sink = g_messageBoxSink;
    }
    const std::string caption = CopyAppName();
    // The lock is not held while the box is up: it may stay up for a long time, and the
    // sink may raise boxes or change the sink itself.
    return sink.pfnSink(sink.pContext, lpszText != NULL ? lpszText : "", caption.c_str(), nType);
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
