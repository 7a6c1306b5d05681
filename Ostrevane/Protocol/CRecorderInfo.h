#pragma once
// CRecorderInfo: a session's lasting picture of its recorder: per-channel words and bytes
// from the recorder description, two per-channel lists of texts, per-channel value pairs
// and the output-state mask. CYRBProtocol parses messages into its own state; the session
// moves what must last into this record.
//
// Lists are handed over, not shared: the Set... and Copy... operations copy a list in and
// empty the source list. Channel indexes are 0..31; others are ignored.

#include "RecorderDescription.h"

#include "CNamedArrays.h"
#include "FrameworkBase.h"

class CRecorderInfo
{
public:
    // Each list of table A holds this many (empty) texts after Reset.
    static constexpr int kListAResetSize = 8;

    // The first and second word of a channel record.
    struct ChannelWords
    {
        DWORD dwFirst;
        DWORD dwSecond;
    };

    CRecorderInfo();
    ~CRecorderInfo() = default;

    CRecorderInfo(const CRecorderInfo&) = delete;
    CRecorderInfo& operator=(const CRecorderInfo&) = delete;

    // Zeroes every word, byte, value pair, the mask and both flags; every list of table A
    // becomes kListAResetSize empty texts, every list of table B empty. Returns 0.
    int Reset();
    // Takes the description's first nChannelCount channels: the four channel-byte tables,
    // the channel words (setting the any-channel flag when a pair is not 0, 0) and the name
    // lists into table A, emptying the description's lists.
    void CopyDescription(RecorderDescription& description);
    // Stores the mask; a non-zero mask sets the any-state flag (never cleared here).
    void SetStateMask(DWORD dwMask);
    void SetChannelValues(int nChannel, const DWORD* pValues);
    // Copies list into the channel's entry of table A or B and empties list.
    void SetChannelListA(int nChannel, CStringArray& list);
    void SetChannelListB(int nChannel, CStringArray& list);

    // The per-channel block: 32 word pairs (256 bytes), the part a refused command blanks
    // for a while and restores.
    ChannelWords* GetChannelWords() { return m_channelWords; }
    const ChannelWords* GetChannelWords() const { return m_channelWords; }
    // Byte nByte (0..3) of channel nChannel's record.
    BYTE GetChannelByte(int nByte, int nChannel) const;
    const CStringArray* GetChannelListA(int nChannel) const;
    const CStringArray* GetChannelListB(int nChannel) const;
    // The pair stored by SetChannelValues; null for an index outside the record.
    const DWORD* GetChannelValues(int nChannel) const;
    DWORD GetStateMask() const { return m_dwStateMask; }
    BOOL HasChannelWords() const { return m_bAnyChannel; }
    BOOL HasStateMask() const { return m_bAnyState; }

private:
    static bool IsChannel(int nChannel) { return nChannel >= 0 && nChannel < RECORDER_MAX_CHANNELS; }
    static void MoveList(CStringArray& target, CStringArray& source);

    ChannelWords m_channelWords[RECORDER_MAX_CHANNELS];
    BYTE m_byChannelBytes[RECORDER_CHANNEL_RECORD_BYTES][RECORDER_MAX_CHANNELS];
    CStringArray m_listsA[RECORDER_MAX_CHANNELS];
    CStringArray m_listsB[RECORDER_MAX_CHANNELS];
    DWORD m_channelValues[RECORDER_MAX_CHANNELS][2];
    DWORD m_dwStateMask;
    BOOL m_bAnyChannel;
    BOOL m_bAnyState;
};

static_assert(sizeof(CRecorderInfo::ChannelWords) * RECORDER_MAX_CHANNELS == 256, "the per-channel block is 256 bytes");
