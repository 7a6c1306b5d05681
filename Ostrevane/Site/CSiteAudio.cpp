/*
 * Passes sound calls on to one player that may not exist; without it the controls do nothing and
 * the queries, Init and PlayPacket return false. Init notes the calling thread's apartment before
 * the player makes its codec there, and Close runs the player's close through that note and then
 * forgets it. The end of a session and the destructor both go through the same Close.
 */
#include "CSiteAudio.h"

#include "CAudioPlay.h"

namespace {

// The renderer sets the site's clock only while "BufTime" is not 0: a session's clock follows
// the stream and the 30 ms clock instead.
const int kNoBufTime = 0;

} // namespace

CSiteAudio::CSiteAudio(LONG* pPlaybackClock)
    : m_pPlayer(nullptr)
    , m_clockLink{pPlaybackClock, &kNoBufTime}
    , m_lastCloseWhere(CCodecApartment::Where::CallingThread)
{}

CSiteAudio::~CSiteAudio()
{
    // Close comes before the delete, so the codec is let go through its apartment rather than left
    // to the player's destructor on this thread.
    if (m_pPlayer)
        Close();
    delete m_pPlayer;
    m_pPlayer = nullptr;
}

void CSiteAudio::CreatePlayer(CWnd* pOwner, IAudioFaultReport* pReport)
{
    // A repeated call keeps the first player together with its owner and fault report.
    if (m_pPlayer)
        return;
    m_pPlayer = new CAudioPlay(pOwner, 0, &m_clockLink);
    m_pPlayer->SetFaultReport(pReport);
}

BOOL CSiteAudio::HasDecoder() const
{
    return m_pPlayer && m_pPlayer->GetDecoder() != nullptr;
}

void CSiteAudio::Hold()
{
    if (HasDecoder())
        m_pPlayer->Hold();
}

void CSiteAudio::Resume()
{
    if (m_pPlayer)
        m_pPlayer->Resume();
}

void CSiteAudio::Start()
{
    if (m_pPlayer)
        m_pPlayer->Start();
}

void CSiteAudio::Flush()
{
    if (m_pPlayer)
        m_pPlayer->Flush();
}

void CSiteAudio::Mute()
{
    if (m_pPlayer)
        m_pPlayer->Mute();
}

void CSiteAudio::Unmute()
{
    if (m_pPlayer)
        m_pPlayer->Unmute();
}

void CSiteAudio::SetVolume(LONG lVolume)
{
    if (m_pPlayer)
        m_pPlayer->GetRender().SetVolume(lVolume);
}

void CSiteAudio::EndSession()
{
    if (!m_pPlayer)
        return;
    Close();
    m_pPlayer->Flush();
}

BOOL CSiteAudio::IsInitialisedWith(const BYTE* pClassId) const
{
    return m_pPlayer && m_pPlayer->IsInitialisedWith(pClassId);
}

BOOL CSiteAudio::IsInitialised() const
{
    return m_pPlayer && m_pPlayer->IsInitialised();
}

BOOL CSiteAudio::Init(const BYTE* pClassId, UINT nSampleRate, UINT nChannels)
{
    if (!m_pPlayer)
        return FALSE;
    // A codec still held was made in the apartment noted last: it goes there first.
    if (m_pPlayer->GetDecoder() != nullptr)
        Close();
    // Must come before the player's Init, because the next Close relies on this note to choose
    // where it runs.
    m_apartment.NoteCreator();
    return m_pPlayer->Init(pClassId, nSampleRate, nChannels);
}

void CSiteAudio::Close()
{
    if (!m_pPlayer)
        return;
    CAudioPlay* pPlayer = m_pPlayer;
    m_lastCloseWhere = m_apartment.Run([pPlayer] { pPlayer->Close(); });
    // Dropped only after Run has used it, so a later codec starts with a fresh note.
    m_apartment.Forget();
}

BOOL CSiteAudio::PlayPacket(BYTE* pBlock, const BYTE* pData, DWORD nLength, DWORD dwTimeStampMs)
{
    return m_pPlayer ? m_pPlayer->PlayPacket(pBlock, pData, nLength, dwTimeStampMs) : FALSE;
}
