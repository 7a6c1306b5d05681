/*
 * Lets session code run without a recorder, a pane or a sound device. The stream source accepts
 * each call and copies the queued requests into a list guarded by a mutex, so a test can read them
 * while another thread sends; Request builds the bytes to compare them with. The command host
 * writes its actions into one log, which keeps their order across pane, audio and pacing, and
 * answers channel questions from maps the test fills beforehand. That host has no lock, so its
 * calls and the test's reads must not overlap.
 */
#pragma once
// Fakes of a site's neighbours: a stream source that records every queued request, and a
// command host that records what the commands asked of the pane, the audio player and the
// recorder record.

#include "CStreamSource.h"
#include "ISiteCommandHost.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace SessionTest {

// The bytes of a control request as the site queues it: the 12-byte header (code, status
// 0, payload length, big-endian) and the payload.
inline std::vector<BYTE> Request(DWORD dwCode, std::vector<BYTE> payload = {})
{
    const DWORD n = DWORD(payload.size());
    // Each cast keeps the low 8 bits after the shift, most significant byte first. A payload of 3
    // bytes ends the header with 0, 0, 0, 3 and makes 15 bytes in all.
    std::vector<BYTE> bytes = {BYTE(dwCode >> 24), BYTE(dwCode >> 16), BYTE(dwCode >> 8), BYTE(dwCode), 0, 0, 0, 0,
                               BYTE(n >> 24),      BYTE(n >> 16),      BYTE(n >> 8),      BYTE(n)};
    for (BYTE by : payload)
        bytes.push_back(by);
    return bytes;
}


struct SentRequest
{
    std::vector<BYTE> bytes;
    // Holds the dwTag argument of SendControl unchanged.
    DWORD dwTolerated;
};

class FakeStreamSource : public CStreamSource
{
public:
    BOOL SetWindow(HWND hWnd, DWORD, DWORD, DWORD, DWORD) override
    {
        hOwner = hWnd;
        return TRUE;
    }
    BOOL Open(LPCTSTR, LPCTSTR, LPCTSTR, LPCTSTR, BYTE, const DWORD*) override { return TRUE; }
    // Keeps the taker as a plain pointer and never calls it; a test can feed the consumer through
    // pConsumer, as long as that object is still alive.
    BOOL Start(CString& strAddress, IStreamConsumer* pTaker) override
    {
        strAddress = "127.0.0.1";
        pConsumer = pTaker;
        return TRUE;
    }
    BOOL StartData(LPCTSTR, WORD, DWORD) override { return TRUE; }
    BOOL SendControl(const BYTE* pRequest, int nLength, DWORD dwTag) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The bytes are copied, so the caller may reuse its buffer after the call.
        sent.push_back(SentRequest{std::vector<BYTE>(pRequest, pRequest + nLength), dwTag});
        return TRUE;
    }
    int Stop(BOOL) override { return 0; }
    int WaitForStop() override { return 0; }
    CString GetLastErrorText() override { return strLastError; }
    DWORD GetKind() override { return 1; }

    // Returns a copy made under the lock, so the caller can walk through it while further requests
    // arrive.
    std::vector<SentRequest> Sent()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sent;
    }
    // Drops the recorded requests only; the owner window, consumer and error text stay.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        sent.clear();
    }

    HWND hOwner = NULL;
    IStreamConsumer* pConsumer = nullptr;
    CString strLastError;

private:
    // Guards sent alone; the public fields above are read and written without it.
    std::mutex mutex;
    std::vector<SentRequest> sent;
};

class RecordingCommandHost : public ISiteCommandHost
{
public:
    // The log entry carries the fan-out suffix, as in "status:Play|7", while strStatus keeps the
    // latest bare text. pszText must not be null, since it is joined to a std::string.
    void ShowStatus(LPCTSTR pszText, FanOut fanOut) override
    {
        log.push_back(std::string("status:") + pszText + FanOutSuffix(fanOut));
        strStatus = pszText;
    }
    void ShowNotice(LPCTSTR pszText, FanOut fanOut) override
    {
        log.push_back(std::string("notice:") + pszText + FanOutSuffix(fanOut));
    }
    void PausePane(BOOL bPause) override { log.push_back(bPause ? "pane:pause" : "pane:run"); }
    void StepPane() override { log.push_back("pane:step"); }
    void ClearDecoderBuffer() override { log.push_back("pane:clear"); }
    void RaiseDecodePriority() override { log.push_back("pane:priority"); }
    void HoldAudio() override { log.push_back("audio:hold"); }
    void FlushAudio() override { log.push_back("audio:flush"); }
    void ResetPacing() override { log.push_back("pacing:reset"); }
    DWORD ChannelRestriction(BYTE byChannel) override
    {
        auto it = restrictions.find(byChannel);
        // A channel the test did not list has no restriction bits set.
        return it == restrictions.end() ? 0 : it->second;
    }
    // An unlisted channel is usable. Testing count first also keeps operator[] from adding a FALSE
    // entry for it.
    BOOL IsChannelUsable(BYTE byChannel) override { return usable.count(byChannel) != 0 ? usable[byChannel] : TRUE; }

    // Matches whole entries, suffix included: "status:Play" does not find "status:Play|7".
    bool Logged(const std::string& entry) const
    {
        for (const std::string& item : log)
            if (item == entry)
                return true;
        return false;
    }

    std::vector<std::string> log;
    std::string strStatus;
    std::map<BYTE, DWORD> restrictions;
    std::map<BYTE, BOOL> usable;

private:
    static const char* FanOutSuffix(FanOut fanOut)
    {
        switch (fanOut)
        {
        case FanOut::AllPanesKind7:
            return "|7";
        case FanOut::AllPanesKind7Or8:
            return "|78";
        default:
            return "";
        }
    }
};

}  // namespace SessionTest
