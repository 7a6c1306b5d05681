// MosaicBench.exe: sixteen live sessions of the program's own sites in the view's 16-pane
// layout, against a recorder (the simulator), measured after a warm-up:
//
//   MosaicBench.exe --server 127.0.0.2 [--server ADDRESS]... [--first-channel 1]
//                   [--user admin] [--password secret] [--warmup 10] [--seconds 60]
//                   [--directdraw 1] [--report FILE]
//
// Prints (and appends to FILE) the process's CPU seconds per wall second, the pictures each
// pane showed per second, the pictures dropped, and the time of the decode, convert and draw
// stages from the panes' counters (performance-counter time on the decode threads, so a
// thread kept waiting for a core or for the X server counts too). Message boxes are printed, never shown. Exit code 0 when
// every pane showed pictures, 1 otherwise, 2 for a usage error.

#include "AppImageSet.h"
#include "AfxGlobals.h"
#include "CDib.h"
#include "CFont.h"
#include "CMosaicHost.h"
#include "CResourceLibraryLoader.h"
#include "CString.h"
#include "CVideoWnd.h"
#include "MosaicFigures.h"
#include "ResourceIds.h"

#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct BenchOptions
{
    std::vector<std::string> servers;
    int nFirstChannel = 1;
    std::string strUser = "admin";
    std::string strPassword = "secret";
    int nWarmupSeconds = 10;
    int nSeconds = 60;
    BOOL bDirectDraw = TRUE;
    std::string strReport;
};

bool ParseArguments(int argc, char** argv, BenchOptions& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (name == "--server")
            options.servers.push_back(value);
        else if (name == "--first-channel")
            options.nFirstChannel = std::atoi(value);
        else if (name == "--user")
            options.strUser = value;
        else if (name == "--password")
            options.strPassword = value;
        else if (name == "--warmup")
            options.nWarmupSeconds = std::atoi(value);
        else if (name == "--seconds")
            options.nSeconds = std::atoi(value);
        else if (name == "--directdraw")
            options.bDirectDraw = std::atoi(value) != 0;
        else if (name == "--report")
            options.strReport = value;
        else
            return false;
    }
    for (const std::string& server : options.servers)
        if (server.rfind("127.", 0) != 0)
            return false;
    return !options.servers.empty() && options.nSeconds > 0 && options.nWarmupSeconds >= 0;
}

int PrintMessageBox(void*, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT)
{
    std::printf("[box] %s: %s\n", lpszCaption != nullptr ? lpszCaption : "", lpszText != nullptr ? lpszText : "");
    std::fflush(stdout);
    return IDOK;
}

// The images the panes draw with, as the program loads them from its language library.
class BenchImages
{
public:
    BenchImages()
    {
        m_set.pChannelLogo = new CDib(UINT(IDB_CHANNEL_LOGO));
        m_set.pCaptionFont = MakeFont(12, IDS_CAPTION_FONT_FACE);
        m_set.pIndicatorFont = MakeFont(15, IDS_INDICATOR_FONT_FACE);
    }
    ~BenchImages()
    {
        delete m_set.pChannelLogo;
        delete m_set.pCaptionFont;
        delete m_set.pIndicatorFont;
    }
    BenchImages(const BenchImages&) = delete;
    BenchImages& operator=(const BenchImages&) = delete;
    AppImageSet* Get() { return &m_set; }

private:
    static CFont* MakeFont(int nHeight, UINT nFaceId)
    {
        CString strFace;
        strFace.LoadString(nFaceId);
        CFont* pFont = new CFont;
        pFont->CreateFont(nHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, strFace.GetString());
        return pFont;
    }
    AppImageSet m_set{};
};

double ProcessCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    const auto seconds = [](const FILETIME& time) {
        return double((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

double WallSeconds()
{
    LARGE_INTEGER now, frequency;
    ::QueryPerformanceCounter(&now);
    ::QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

MosaicReading Read(CMosaicHost& host)
{
    MosaicReading reading;
    reading.wallSeconds = WallSeconds();
    reading.processCpuSeconds = ProcessCpuSeconds();
    for (int p = 0; p < CMosaicHost::kPanes; ++p)
    {
        CVideoWnd* pPane = host.Site(p).GetVideoWnd();
        reading.panes.push_back(pPane != nullptr ? pPane->GetStageTotals() : PaneStageTotals{});
    }
    return reading;
}

// Dispatches this thread's messages for about dwMilliseconds.
void PumpFor(DWORD dwMilliseconds)
{
    const DWORD dwStart = ::GetTickCount();
    for (;;)
    {
        const DWORD dwElapsed = ::GetTickCount() - dwStart;
        if (dwElapsed >= dwMilliseconds)
            return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, dwMilliseconds - dwElapsed, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

std::string StatusLine(CMosaicHost& host)
{
    std::string line;
    for (int p = 0; p < CMosaicHost::kPanes; ++p)
    {
        IPaneCaptionControl* pPane = host.Site(p).GetVideoPane();
        line += "[" + std::string(pPane != nullptr ? LPCTSTR(pPane->GetStatusText()) : "") + "]";
    }
    return line;
}
} // namespace

int main(int argc, char** argv)
{
    BenchOptions options;
    if (!ParseArguments(argc, argv, options))
    {
        std::fprintf(stderr, "usage: MosaicBench --server 127.0.0.x [--server ...] [--first-channel N] [--user U] "
                             "[--password P] [--warmup S] [--seconds S] [--directdraw 0|1] [--report FILE]\n");
        return 2;
    }
    AfxSetMessageBoxSink(&PrintMessageBox, nullptr);
    WSADATA wsa;
    if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
        return 1;
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    char szFolder[MAX_PATH] = {};
    ::GetModuleFileNameA(NULL, szFolder, MAX_PATH);
    if (char* pSlash = std::strrchr(szFolder, '\\'))
        *pSlash = '\0';
    HINSTANCE hResources = NULL;
    if (!LoadResourceLibrary(szFolder, hResources))
    {
        std::fprintf(stderr, "no language library under %s\n", szFolder);
        return 1;
    }

    int nResult = 1;
    {
        BenchImages images;
        OptionSettings settings;   // the loader's defaults: buffer 4 s, reconnect after 3 s
        CMosaicHost host;
        if (!host.CreateSites(images.Get(), options.bDirectDraw, &settings))
        {
            std::fprintf(stderr, "the sites could not be made\n");
            return 1;
        }
        host.OpenSessions(options.servers, options.nFirstChannel, options.strUser, options.strPassword);
        std::printf("16 sessions opened, warming up for %d s\n", options.nWarmupSeconds);
        std::fflush(stdout);
        PumpFor(DWORD(options.nWarmupSeconds) * 1000);
        std::printf("statuses %s\n", StatusLine(host).c_str());
        const MosaicReading first = Read(host);
        PumpFor(DWORD(options.nSeconds) * 1000);
        const MosaicReading last = Read(host);
        std::printf("statuses %s\n", StatusLine(host).c_str());

        const MosaicFigures figures = MosaicFigures::Between(first, last);
        const std::string report = figures.Report();
        std::printf("%s", report.c_str());
        std::fflush(stdout);
        if (!options.strReport.empty())
            if (FILE* pFile = std::fopen(options.strReport.c_str(), "ab"))
            {
                std::fputs(report.c_str(), pFile);
                std::fclose(pFile);
            }
        bool bAllShown = true;
        for (double rate : figures.shownPerSecond)
            bAllShown = bAllShown && rate > 0;
        nResult = bAllShown ? 0 : 1;
        host.StopSessions();
        PumpFor(500);
    }
    ::FreeLibrary(hResources);
    ::CoUninitialize();
    ::WSACleanup();
    return nResult;
}
