#pragma once
// CSiteAudio: a site's sound: the session's audio player (CAudioPlay, made with the site's
// pane), the controls the site's commands and timers use, and the player as the stream front
// end sees it (IDemuxAudioPlayer). The audio codec lives in the COM apartment of the thread
// that made it: the front end makes and uses it on the thread that delivers the stream (a link
// thread, in the multithreaded apartment, or the main thread for a file), and every close of
// the player, wherever it is asked for, runs in that apartment (CCodecApartment).
//
// Threads: the IDemuxAudioPlayer calls come from the stream's thread; everything else runs on
// the main thread after the stream threads ended (EndSession) or alongside them (controls,
// which touch the renderer only).

#include "AudioClockLink.h"
#include "CCodecApartment.h"
#include "IDemuxAudioPlayer.h"

class CAudioPlay;
class CWnd;
class IAudioFaultReport;

class CSiteAudio : public IDemuxAudioPlayer
{
public:
    // pPlaybackClock: the site's clock, which the renderer keeps in step with the sound.
    explicit CSiteAudio(LONG* pPlaybackClock);
    ~CSiteAudio();

    CSiteAudio(const CSiteAudio&) = delete;
    CSiteAudio& operator=(const CSiteAudio&) = delete;

    // Makes the player (a site without one, as in tests with a pane of their own, has no sound);
    // pOwner's window goes to DirectSound, codec failures to pReport.
    void CreatePlayer(CWnd* pOwner, IAudioFaultReport* pReport);
    CAudioPlay* Player() const { return m_pPlayer; }
    BOOL HasPlayer() const { return m_pPlayer != nullptr; }
    BOOL HasDecoder() const;
    // What the front end gets: this, or null without a player.
    IDemuxAudioPlayer* StreamPlayer() { return m_pPlayer ? this : nullptr; }

    // The controls (nothing without a player). Hold only holds a player with a decoder.
    void Hold();
    void Resume();
    void Start();
    void Flush();
    void Mute();
    void Unmute();
    void SetVolume(LONG lVolume);
    // The session ended: the player closed (codec released in its apartment), its queue dropped.
    void EndSession();

    // ---- IDemuxAudioPlayer (the stream's thread) ----
    BOOL IsInitialisedWith(const BYTE* pClassId) const override;
    BOOL IsInitialised() const override;
    // Notes the calling thread's apartment as the codec's, then makes it there.
    BOOL Init(const BYTE* pClassId, UINT nSampleRate, UINT nChannels) override;
    // Closes the player in the codec's apartment.
    void Close() override;
    BOOL PlayPacket(BYTE* pBlock, const BYTE* pData, DWORD nLength, DWORD dwTimeStampMs) override;

    // Where the last close ran (tests).
    CCodecApartment::Where LastCloseWhere() const { return m_lastCloseWhere; }

private:
    CAudioPlay* m_pPlayer;
    AudioClockLink m_clockLink;
    CCodecApartment m_apartment;
    CCodecApartment::Where m_lastCloseWhere;
};
