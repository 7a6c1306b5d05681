#pragma once
// CAudioPlay: plays the audio of one recorder session. Compressed units from the stream
// are decoded by the audio codec component (IAudioDecoder) into 16-bit PCM, which the
// embedded renderer queues and plays. The player also carries the session's audio
// controls (hold and resume, start, flush, mute) and, through the renderer, keeps the
// session's playback clock in step with the sound.
//
// The two-way audio program uses the same class in its own form: it always creates
// AudioCodecClass, has its own failure text, no playback clock, and keeps the buffers it
// hands to PlayPacket.
//
// Init, PlayPacket and Close run on the thread that delivers the stream, which holds a COM
// apartment for as long as it runs (the network source's link threads, or the main thread
// for a file); the controls run on the user-interface thread. The player raises no box: a
// codec failure goes to the IAudioFaultReport its owner set (a session's site raises the
// box on its own window), and without one it is not shown.

#include "FrameworkBase.h"
#include "IAudioFaultReport.h"

#include "AudioClockLink.h"
#include "AudioCodecInterfaces.h"
#include "CAudioRender.h"
#include "CCriticalSection.h"
#include "IDemuxAudioPlayer.h"

#include <memory>

class CWnd;

class CAudioPlay : public IDemuxAudioPlayer
{
public:
    // Which program's player this is.
    enum Form
    {
        FormSession, // the main program: one per session
        FormTwoWay,  // the two-way audio program
    };

    // The decoder's output area: one second of 16-bit stereo at 44100 Hz.
    static const DWORD kPcmBufferSize = 176400;
    // The length of the play buffer asked for.
    static const DWORD kPlayBufferMs = 2000;

    // pOwner's window is handed to DirectSound (NULL: the foreground window). dwReserved
    // is not used. pClockLink (NULL: none) is the session's clock, set by the renderer.
    CAudioPlay(CWnd* pOwner, DWORD dwReserved, AudioClockLink* pClockLink, Form form = FormSession);
    virtual ~CAudioPlay();

    CAudioPlay(const CAudioPlay&) = delete;
    CAudioPlay& operator=(const CAudioPlay&) = delete;

    // Closes, creates the decoder (clsidCodec, else AudioCodecClass; the two-way form
    // always AudioCodecClass), initialises it and makes the DirectSound output (a 2000 ms
    // buffer). 11020 Hz is taken as 11025 Hz. Output does not start here (Start). FALSE
    // when anything fails; a decoder that cannot be created or initialised is reported to
    // the fault report, a DirectSound failure is not.
    BOOL Init(REFGUID clsidCodec, WORD wSampleRate, WORD wChannels);
    // Where codec failures are reported (not owned; null: nowhere).
    void SetFaultReport(IAudioFaultReport* pReport) { m_pFaultReport = pReport; }
    // Stops output, drops the queue, releases DirectSound and the decoder. Nothing when
    // closed already.
    void Close() override;

    // The stream front end's view: the class identifier as the stream carries it (16 bytes).
    BOOL IsInitialisedWith(const BYTE* pClassId) const override;
    BOOL IsInitialised() const override { return !m_bClosed; }
    // Makes the codec on the calling thread (the stream's thread, inside its apartment).
    BOOL Init(const BYTE* pClassId, UINT nSampleRate, UINT nChannels) override;

    // Decodes a unit of dwLength bytes at pData and queues its PCM with its stream time.
    // pBlock is the heap block (new BYTE[]) that holds the unit; the player takes it over
    // and frees it whatever happens (closed, no decoder, a unit that does not decode), so
    // the result is always TRUE.
    BOOL PlayPacket(BYTE* pBlock, const BYTE* pData, DWORD dwLength, DWORD dwTimestamp) override;
    // The same for a buffer the caller keeps (the two-way program's form).
    void PlayPacket(const BYTE* pData, DWORD dwLength, DWORD dwTimestamp);

    // Stops output and plays silence; nothing when held already.
    void Hold();
    // Plays again from the start of the buffer after a little silence; nothing unless held.
    void Resume();
    // Ends the hold state and starts output; the renderer's result.
    BOOL Start();
    // Drops every queued block.
    void Flush();
    void Mute();
    void Unmute();

    // The renderer, for the volume (CAudioRender::SetVolume).
    CAudioRender& GetRender() { return m_render; }
    // The class asked for by the last Init: a stream announcing the same class needs no
    // new Init.
    const GUID& GetCodecClass() const { return m_clsidCodec; }
    IAudioDecoder* GetDecoder() const { return m_pDecoder; }
    BOOL IsClosed() const { return m_bClosed; }
    BOOL IsHeld() const { return m_bHeld; }
    Form GetForm() const { return m_form; }
    // Of the PCM the decoder produces: channels x 2 x sample rate.
    DWORD GetBytesPerSecond() const { return m_dwBytesPerSecond; }

private:
    BOOL InitFromStream(const BYTE* pClassId, UINT nSampleRate, UINT nChannels);
    BOOL CreateDecoder(REFGUID clsidCodec);
    void ReleaseDecoder();
    void ReportFault(LPCTSTR pszText);
    void DecodeAndQueue(const BYTE* pData, DWORD dwLength, DWORD dwTimestamp);

    BOOL m_bClosed;
    IAudioDecoder* m_pDecoder;
    IAudioFaultReport* m_pFaultReport = nullptr;
    CWnd* m_pOwner;
    CAudioRender m_render;
    GUID m_clsidCodec;
    AudioDecodeRecord m_decode;
    DWORD m_dwBytesPerSecond;
    BOOL m_bHeld;
    CCriticalSection m_csControl; // around mute and unmute
    std::unique_ptr<BYTE[]> m_pcmBuffer; // kPcmBufferSize bytes
    AudioClockLink* m_pClockLink;
    const Form m_form;
};
