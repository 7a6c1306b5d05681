/*
 * Owns one CClientSite per pane inside a black borderless popup and takes them through their life.
 * The constructor makes the window, CreateSites fills m_sites, OpenSessions starts the streams and
 * routes the sound, and the destructor undoes this in reverse. m_nPanes bounds OpenSessions and
 * the pane checks of the IViewSites methods; it is set before the sites exist, so go on to those
 * only after CreateSites has returned TRUE.
 */
#include "CMosaicHost.h"

#include "SessionRecord.h"
#include "ViewAudioRouting.h"
#include "ViewLayout.h"

namespace
{
const int kSelectedPane = 0;
}

CMosaicHost::CMosaicHost()
{
    LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW),
                                            static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)), NULL);
    CreateEx(0, lpszClass, "Ostrevane mosaic", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
             ViewLayout::kScreenWidth, ViewLayout::kScreenHeight, NULL, NULL);
}

CMosaicHost::~CMosaicHost()
{
    // Sessions end while their sites still exist, and the sites go before the window they were
    // given as parent.
    StopSessions();
    for (auto& site : m_sites)
        site.reset();
    if (m_hWnd != NULL)
        DestroyWindow();
}

BOOL CMosaicHost::CreateSites(AppImageSet* pImages, BOOL bDirectDraw, OptionSettings* pOptions, int nPanes)
{
    // A constructor cannot return failure, so a window that was not created is caught here.
    if (m_hWnd == NULL || (nPanes != 1 && nPanes != kPanes))
        return FALSE;
    m_pOptions = pOptions;
    m_nPanes = nPanes;
    for (int nPane = 0; nPane < nPanes; ++nPane)
    {
        m_sites[nPane] = std::make_unique<CClientSite>();
        CClientSite& site = *m_sites[nPane];
        site.SetOptions(pOptions);
        if (!site.CreateSiteWindow(this) || !site.InitSite(this, nPane, pImages, bDirectDraw))
            return FALSE;
        // The host window sits at the screen's top left, so screen and view coordinates agree.
        const CRect rect =
            nPanes == 1 ? ViewLayout::FullScreenRect(1, 0) : ViewLayout::WindowedRect(kPanes, nPane);
        site.Display().MoveVideo(rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
    }
    return TRUE;
}

BOOL CMosaicHost::OpenSessions(const std::vector<std::string>& servers, int nFirstChannel, const std::string& strUser,
                               const std::string& strPassword)
{
    BOOL bAll = TRUE;
    for (int nPane = 0; nPane < m_nPanes && !servers.empty(); ++nPane)
    {
        SessionRecord record;
        record.mode = SESSION_LIVE;
        // Servers are reused in turn while channels keep rising: with three servers and first
        // channel 1, pane 4 gets servers[1] and channel 5.
        record.server = servers[nPane % servers.size()].c_str();
        record.user = strUser.c_str();
        record.password = strPassword.c_str();
        record.siteName = record.server;
        record.channel = static_cast<DWORD>(nFirstChannel + nPane);
        record.pane = static_cast<DWORD>(nPane);
        // OpenSession stands left of && so that one pane's failure does not keep later panes from
        // being opened.
        bAll = m_sites[nPane]->OpenSession(record, "", FALSE, 0, 0, OPEN_KIND_PLAIN) && bAll;
    }
    if (m_pOptions != nullptr)
        ViewAudioRouting::RouteAllPanes(*m_pOptions, kSelectedPane, *this);
    return bAll;
}

void CMosaicHost::StopSessions()
{
    // This visits all slots, not just m_nPanes, so the null test skips those never filled, as with
    // a single pane.
    for (auto& site : m_sites)
        if (site && site->Session().HasSource())
            site->StopSession(TRUE, TRUE, TRUE);
}

BOOL CMosaicHost::IsConnected(int nPane) const
{
    return nPane >= 0 && nPane < m_nPanes && m_sites[nPane]->Session().IsConnected();
}

void CMosaicHost::RouteAudio(int nPane)
{
    if (nPane >= 0 && nPane < m_nPanes)
        m_sites[nPane]->Timers().SetAudio(kFullVolume);
}

void CMosaicHost::MuteAudio(int nPane)
{
    if (nPane >= 0 && nPane < m_nPanes)
        m_sites[nPane]->Timers().SetAudio(-1);
}
