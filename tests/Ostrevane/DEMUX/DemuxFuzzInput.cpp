#include "DemuxFuzzInput.h"

#include "CEncryption.h"
#include "CYRBDemux.h"

#include <cstring>

namespace DemuxFuzz
{
namespace
{
// Reads every byte of what it is given, so that a bad pointer or length is caught.
unsigned Touch(const BYTE* pData, UINT nLength)
{
    // Unsigned, so that a sum over a long unit wraps instead of overflowing, which the
    // undefined-behaviour sanitizer would report.
    unsigned nSum = 0;
    for (UINT i = 0; i < nLength; ++i)
        nSum += pData[i];
    return nSum;
}

class DrainingSink : public IDemuxFrameSink
{
public:
    void Append(PacketBuffer* pRecord) override
    {
        m_nSum += Touch(pRecord->pData, pRecord->nLength);
        PacketBuffer::Delete(pRecord);
    }
    unsigned m_nSum = 0;
};

class DrainingPlayer : public IDemuxAudioPlayer
{
public:
    BOOL IsInitialisedWith(const BYTE* pClassId) const override
    {
        // The flag is tested first, because m_classId keeps the old identifier after Close.
        return m_bInitialised && std::memcmp(pClassId, m_classId, 16) == 0;
    }
    BOOL IsInitialised() const override { return m_bInitialised; }
    BOOL Init(const BYTE* pClassId, UINT, UINT) override
    {
        std::memcpy(m_classId, pClassId, 16);
        m_bInitialised = TRUE;
        return TRUE;
    }
    void Close() override { m_bInitialised = FALSE; }
    BOOL PlayPacket(BYTE* pBlock, const BYTE* pData, DWORD nLength, DWORD) override
    {
        // FALSE leaves pBlock with the caller; after TRUE it is freed, so the bytes must be read
        // before the delete.
        if (!m_bInitialised)
            return FALSE;
        m_nSum += Touch(pData, nLength);
        delete[] pBlock;
        return TRUE;
    }

    BOOL m_bInitialised = FALSE;
    BYTE m_classId[16] = {};
    unsigned m_nSum = 0;
};

class AcceptingRecorder : public IDemuxRecorder
{
public:
    void Begin(LPCTSTR, UINT, const SessionRecord&) override {}
    BOOL WritePacket(const BYTE* pData, UINT nLength) override
    {
        m_nSum += Touch(pData, nLength);
        return TRUE;
    }
    void OnFileHeader() override {}
    // The word ends 12 bytes behind the record's start: at offset 8 a packet of 20 bytes just fits
    // it, one of 19 traps.
    void OnIndexRecord(BYTE* pData, UINT nLength, UINT nIndexOffset, const YrbStreamHeader&) override
    {
        // The index record lies inside the packet with its word at 8.
        if (nIndexOffset + 12 <= nLength)
            std::memset(pData + nIndexOffset + 8, 0, 4);
        else
            __builtin_trap();
    }
    void OnMarker() override {}
    BOOL ReachedEnd(DWORD dwTimeStamp) override { return dwTimeStamp >= 2000; }
    void Close() override {}
    CString GetStatusText() const override { return "recording"; }
    unsigned m_nSum = 0;
};
} // namespace

std::vector<int> Run(const std::uint8_t* pData, std::size_t nSize)
{
    std::vector<int> results;
    if (nSize == 0)
        return results;
    const std::uint8_t options = pData[0];
    std::vector<std::vector<BYTE>> packets;
    for (std::size_t at = 1; at < nSize;)
    {
        std::size_t nLength = pData[at];
        if (at + 1 < nSize)
            nLength |= std::size_t(pData[at + 1]) << 8;
        // A lone last byte moves at past nSize and gives no packet. With at equal to nSize an
        // empty packet is still added. The test also keeps nSize - at from wrapping.
        at += 2;
        if (at > nSize)
            break;
        if (nLength > nSize - at)
            nLength = nSize - at;
        // Each packet gets a heap copy of its own, so a read past its end does not simply land in
        // the next packet.
        packets.emplace_back(pData + at, pData + at + nLength);
        at += nLength;
    }

    // Declared before demux and so destroyed after it: the pointers it holds stay valid to its
    // end.
    DrainingSink sink;
    DrainingPlayer player;
    AcceptingRecorder recorder;
    SessionRecord session;
    session.server = "127.0.10.99";
    session.siteName = "Fuzz";
    DWORD dwVideoClock = 0;
    DWORD dwAudioClock = 0;
    const DWORD dwPasswordCrc = CEncryption().CalcCrc32("open sesame", 11);
    CYRBDemux demux;
    demux.SetRecorder(&recorder);
    auto open = [&] {
        demux.Open(&sink, (options & 0x20) ? &player : nullptr, session, (options & 0x40) ? 1 : 0, "C:\\", 0,
                   &dwVideoClock, &dwAudioClock);
        if (options & 0x02)
        {
            const UINT nSkip = (options >> 2) & 3;
            demux.SetSkip(TRUE, nSkip, nSkip);
        }
    };
    open();
    for (std::size_t i = 0; i < packets.size(); ++i)
    {
        // Of five packets, the third is the first of the new session; a single packet is preceded
        // by two opens.
        if ((options & 0x80) && i == packets.size() / 2)
        {
            demux.Close();
            open();
        }
        std::vector<BYTE>& packet = packets[i];
        int nDelivered = 0;
        if (options & 0x10)
        {
            results.push_back(demux.ProcessPacket(packet.data(), UINT(packet.size()), nullptr, &nDelivered));
        }
        else
        {
            // The stream bytes 13 bytes into their block, as a data-link message.
            BYTE* pBlock = new BYTE[packet.size() + 13];
            std::memset(pBlock, 0, 13);
            if (!packet.empty())
                std::memcpy(pBlock + 13, packet.data(), packet.size());
            // Nothing here deletes pBlock afterwards: it belongs to the front end whatever the
            // result is.
            results.push_back(demux.ProcessPacket(pBlock + 13, UINT(packet.size()), pBlock, &nDelivered));
        }
        if ((options & 0x01) && demux.IsPasswordNeeded())
            demux.SetPassword(dwPasswordCrc);
        if (nDelivered != 0 && nDelivered != 1)
            __builtin_trap();
    }
    demux.Close();
    return results;
}
} // namespace DemuxFuzz
