/*
 * Lets a test run the front end without a real queue, sound device or disk and then look at what
 * came out. The sink keeps the records themselves, the player keeps copies of the audio bytes with
 * their times, and the recorder keeps one log in which the order of its hook calls can be checked.
 * Public switches make Init, WritePacket or ReachedEnd answer differently, and have to be set
 * before the packet that should meet them.
 */
#pragma once
// Stand-ins for what the stream front end talks to: the frame queue, the audio player and
// the recording hooks. Each records what it was given.

#include "IDemuxAudioPlayer.h"
#include "IDemuxFrameSink.h"
#include "IDemuxRecorder.h"

#include <cstring>
#include <string>
#include <vector>

namespace StreamTest
{
// Keeps the appended records; deletes whatever is still held at the end.
class FakeFrameSink : public IDemuxFrameSink
{
public:
    ~FakeFrameSink() { Clear(); }

    void Append(PacketBuffer* pRecord) override { m_units.push_back(pRecord); }

    const std::vector<PacketBuffer*>& Units() const { return m_units; }
    size_t Count() const { return m_units.size(); }
    // Returns a copy that outlives Clear; an index past the last unit throws from at().
    std::vector<BYTE> Bytes(size_t i) const
    {
        const PacketBuffer* p = m_units.at(i);
        return std::vector<BYTE>(p->pData, p->pData + p->nLength);
    }
    // Pointers obtained earlier through Units() dangle after this.
    void Clear()
    {
        for (PacketBuffer* p : m_units)
            PacketBuffer::Delete(p);
        m_units.clear();
    }

private:
    std::vector<PacketBuffer*> m_units;
};

class FakeAudioPlayer : public IDemuxAudioPlayer
{
public:
    struct Played
    {
        std::vector<BYTE> bytes;
        DWORD dwTime;
    };

    BOOL IsInitialisedWith(const BYTE* pClassId) const override
    {
        return m_bInitialised && std::memcmp(m_classId, pClassId, 16) == 0;
    }
    BOOL IsInitialised() const override { return m_bInitialised; }
    BOOL Init(const BYTE* pClassId, UINT nSampleRate, UINT nChannels) override
    {
        // Failed attempts count too, and they still store the format, so a test can check what was
        // asked for when m_bInitSucceeds is FALSE.
        ++m_nInits;
        std::memcpy(m_classId, pClassId, 16);
        m_nSampleRate = nSampleRate;
        m_nChannels = nChannels;
        m_bInitialised = m_bInitSucceeds;
        return m_bInitialised;
    }
    void Close() override
    {
        ++m_nCloses;
        m_bInitialised = FALSE;
    }
    BOOL PlayPacket(BYTE* pBlock, const BYTE* pData, DWORD nLength, DWORD dwTimeStampMs) override
    {
        // Refusal leaves the block with the caller. A packet that came without a block is refused
        // here as well.
        if (!m_bInitialised || pBlock == nullptr || pData == nullptr)
            return FALSE;
        // The bytes are copied before the delete, as pData may point into pBlock.
        m_played.push_back({std::vector<BYTE>(pData, pData + nLength), dwTimeStampMs});
        delete[] pBlock;
        return TRUE;
    }

    BOOL m_bInitSucceeds = TRUE;
    BOOL m_bInitialised = FALSE;
    BYTE m_classId[16] = {};
    UINT m_nSampleRate = 0;
    UINT m_nChannels = 0;
    int m_nInits = 0;
    int m_nCloses = 0;
    std::vector<Played> m_played;
};

// Logs each hook call as a line of text.
class FakeRecorder : public IDemuxRecorder
{
public:
    void Begin(LPCTSTR pszFolder, UINT nLengthMinutes, const SessionRecord& session) override
    {
        m_log.push_back("Begin " + std::string(pszFolder) + " " + std::to_string(nLengthMinutes) + " " +
                        session.siteName.GetString());
    }
    BOOL WritePacket(const BYTE*, UINT nLength) override
    {
        // Logged before the result is chosen, so a write that fails still shows in the log.
        m_log.push_back("Write " + std::to_string(nLength));
        return !m_bFailWrite;
    }
    void OnFileHeader() override { m_log.push_back("FileHeader"); }
    void OnIndexRecord(BYTE* pData, UINT nLength, UINT nIndexOffset, const YrbStreamHeader& header) override
    {
        m_log.push_back("Index " + std::to_string(nLength) + " at " + std::to_string(nIndexOffset) + " source " +
                        std::to_string(header.bySourceNumber));
        // What a recorder does: the index offset becomes 0 in the packet.
        std::memset(pData + nIndexOffset + 8, 0, 4);
    }
    void OnMarker() override { m_log.push_back("Marker"); }
    BOOL ReachedEnd(DWORD dwTimeStamp) override
    {
        m_log.push_back("Time " + std::to_string(dwTimeStamp));
        // With m_dwEnd at 2000, a time of 1999 goes on and 2000 ends the recording. The default
        // lets every time but 0xFFFFFFFF go on.
        return dwTimeStamp >= m_dwEnd;
    }
    void Close() override { m_log.push_back("Close"); }
    CString GetStatusText() const override { return m_strStatus; }

    std::vector<std::string> m_log;
    BOOL m_bFailWrite = FALSE;
    DWORD m_dwEnd = 0xFFFFFFFF;
    CString m_strStatus = "The disk is full.";
};
} // namespace StreamTest
