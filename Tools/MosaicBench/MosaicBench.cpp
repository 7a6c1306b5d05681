// MosaicBench.exe: live sessions of the program's own sites, sixteen in the view's 16-pane
// layout or one filling the screen, against a recorder (the simulator), measured after a
// warm-up, with the view's audio routing (pane 0 selected and heard, the others muted unless
// "AllAudio"):
//
//   MosaicBench.exe --server 127.0.0.2 [--server ADDRESS]... [--first-channel 1]
//                   [--user admin] [--password secret] [--warmup 10] [--seconds 60]
//                   [--directdraw 1] [--panes 16|1] [--all-audio 0|1]
//                   [--linux-pid PID] [--count NAME=PID]... [--apart NAME=PID]...
//                   [--clock-ticks 100] [--report FILE]
//
// Prints (and appends to FILE) the process's CPU seconds per wall second, the pictures each
// pane showed per second, the pictures dropped, and the time of the decode, convert and draw
// stages from the panes' counters (performance-counter time on the decode threads, so a
// thread kept waiting for a core or for the X server counts too). Under Wine it reads its
// own CPU time from Linux's /proc/PID/stat (PID from --linux-pid: Wine's own process ids are
// not Linux's, and the Wine server opens files for its clients, so /proc/self is the
// server), and that of the processes named by --count (the Wine server and the X server that
// work for it: they count into its whole cost) and --apart (shown beside it), all in clock
// ticks of --clock-ticks a second; without --linux-pid its own figure is GetProcessTimes'.
// It prints "measuring" and "measured" around the measured time, so that a script can count
// what the process does in between. Message boxes are printed, never shown. Exit code 0 when every pane showed pictures, 1 otherwise, 2 for a usage error.

#include "AppImageSet.h"
#include "AfxGlobals.h"
#include "CAudioPlay.h"
#include "CDib.h"
#include "CFont.h"
#include "CMosaicHost.h"
#include "CResourceLibraryLoader.h"
#include "CString.h"
#include "CVideoWnd.h"
#include "MosaicFigures.h"
#include "ProcStatLine.h"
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
    int nPanes = CMosaicHost::kPanes;
    BOOL bAllAudio = FALSE;
    long nLinuxPid = 0;
    std::vector<OtherProcessCpu> others;   // their seconds field holds the Linux pid
    double clockTicks = 100;
    std::string strReport;
};

// NAME=PID into an other process to read; false when it is not of that form.
bool ParseOther(const char* value, bool bInWhole, std::vector<OtherProcessCpu>& others)
{
    const std::string text = value;
    const std::size_t nEquals = text.find('=');
    if (nEquals == 0 || nEquals == std::string::npos)
        return false;
    const int nPid = std::atoi(text.c_str() + nEquals + 1);
    if (nPid <= 0)
        return false;
    others.push_back(OtherProcessCpu{text.substr(0, nEquals), double(nPid), bInWhole});
    return true;
}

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
        else if (name == "--panes")
            options.nPanes = std::atoi(value);
        else if (name == "--all-audio")
            options.bAllAudio = std::atoi(value) != 0;
        else if (name == "--linux-pid")
            options.nLinuxPid = std::atol(value);
        else if (name == "--clock-ticks")
            options.clockTicks = std::atof(value);
        else if (name == "--count" || name == "--apart")
        {
            if (!ParseOther(value, name == "--count", options.others))
                return false;
        }
        else if (name == "--report")
            options.strReport = value;
        else
            return false;
    }
    if (options.nPanes != 1 && options.nPanes != CMosaicHost::kPanes)
        return false;
    if (options.clockTicks <= 0)
        return false;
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

// The first line of Linux's /proc/<what>/stat through Wine's Z: drive; empty off Wine.
std::string ReadStatLine(const std::string& what)
{
    const std::string path = "Z:\\proc\\" + what + "\\stat";
    std::string line;
    if (FILE* pFile = std::fopen(path.c_str(), "rb"))
    {
        char buffer[1024] = {};
        if (std::fgets(buffer, sizeof buffer, pFile) != nullptr)
            line = buffer;
        std::fclose(pFile);
    }
    return line;
}

// Windows' own figure, where there is no /proc to read.
double WindowsProcessCpuSeconds()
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

double ProcessCpuSeconds(const BenchOptions& options)
{
    if (options.nLinuxPid <= 0)
        return WindowsProcessCpuSeconds();
    const double seconds = ProcStatLine::CpuSeconds(ReadStatLine(std::to_string(options.nLinuxPid)), options.clockTicks);
    return seconds >= 0 ? seconds : WindowsProcessCpuSeconds();
}

MosaicReading Read(CMosaicHost& host, const BenchOptions& options)
{
    MosaicReading reading;
    reading.wallSeconds = WallSeconds();
    reading.processCpuSeconds = ProcessCpuSeconds(options);
    for (const OtherProcessCpu& other : options.others)
    {
        OtherProcessCpu now = other;
        now.seconds = ProcStatLine::CpuSeconds(ReadStatLine(std::to_string(long(other.seconds))), options.clockTicks);
        reading.others.push_back(now);
    }
    for (int p = 0; p < host.GetPaneCount(); ++p)
    {
        CVideoWnd* pPane = host.Site(p).Display().VideoWnd();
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

// How many panes' sound buffers play at their volume (the others are muted at -10000).
int HeardPanes(CMosaicHost& host)
{
    int nHeard = 0;
    for (int p = 0; p < host.GetPaneCount(); ++p)
    {
        CAudioPlay* pAudio = host.Site(p).GetAudioPlayer();
        if (pAudio != nullptr && pAudio->GetRender().IsVolumeOn())
            ++nHeard;
    }
    return nHeard;
}

std::string StatusLine(CMosaicHost& host)
{
    std::string line;
    for (int p = 0; p < host.GetPaneCount(); ++p)
    {
        IPaneCaptionControl* pPane = host.Site(p).Display().Pane();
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
                             "[--password P] [--warmup S] [--seconds S] [--directdraw 0|1] [--panes 16|1] "
                             "[--all-audio 0|1] [--linux-pid PID] [--count NAME=PID]... [--apart NAME=PID]... [--clock-ticks N] "
                             "[--report FILE]\n");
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

    // Which Linux processes are counted, by their names in /proc (a wrong pid shows here).
    if (options.nLinuxPid > 0)
        std::printf("program: %s", ReadStatLine(std::to_string(options.nLinuxPid)).substr(0, 40).c_str());
    for (const OtherProcessCpu& other : options.others)
        std::printf("\n%s: %s", other.name.c_str(), ReadStatLine(std::to_string(long(other.seconds))).substr(0, 40).c_str());
    std::printf("\n");
    std::fflush(stdout);

    int nResult = 1;
    {
        BenchImages images;
        OptionSettings settings;   // the loader's defaults: buffer 4 s, reconnect after 3 s
        settings.bAllAudio = options.bAllAudio;
        CMosaicHost host;
        if (!host.CreateSites(images.Get(), options.bDirectDraw, &settings, options.nPanes))
        {
            std::fprintf(stderr, "the sites could not be made\n");
            return 1;
        }
        host.OpenSessions(options.servers, options.nFirstChannel, options.strUser, options.strPassword);
        std::printf("%d sessions opened (%s, audio: %s), warming up for %d s\n", host.GetPaneCount(),
                    host.GetPaneCount() == 1 ? "one pane filling the screen" : "16-pane page",
                    options.bAllAudio ? "all panes heard" : "pane 1 heard, the others muted", options.nWarmupSeconds);
        std::fflush(stdout);
        PumpFor(DWORD(options.nWarmupSeconds) * 1000);
        std::printf("statuses %s\n", StatusLine(host).c_str());
        std::printf("panes heard %d of %d\n", HeardPanes(host), host.GetPaneCount());
        const MosaicReading first = Read(host, options);
        std::printf("measuring\n");
        std::fflush(stdout);
        PumpFor(DWORD(options.nSeconds) * 1000);
        const MosaicReading last = Read(host, options);
        std::printf("measured\n");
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
