// DemuxBench [stream.m1v] [passes] [--plain] [--whole]
// Feeds a recorded live stream through the stream front end as a site does (an encrypted
// stream, video units fragmented, every packet a fresh block, video queued in a frame
// queue that is drained as a decoder drains it, audio to a player that frees it) and
// copies the same packet bytes with memcpy in the same run; prints both rates and their
// ratio. The stream's records are made by the recorder simulator's encoder.

#include "CFrameQueue.h"
#include "CYRBDemux.h"
#include "SimElementaryStream.h"
#include "SimStreamRecords.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using RecorderSim::SimBytes;

const unsigned kLoopsPerPass = 10;       // the file, over and over, per pass
const size_t kMaxPayload = 4000;         // payload bytes per record
const size_t kDecoderBuffer = 65536;     // what a decoder reads at a time
const BYTE kKey[4] = {0x5A, 0x17, 0xC3, 0x09};

class DiscardingPlayer : public IDemuxAudioPlayer
{
public:
    BOOL IsInitialisedWith(const BYTE*) const override { return TRUE; }
    BOOL IsInitialised() const override { return TRUE; }
    BOOL Init(const BYTE*, UINT, UINT) override { return TRUE; }
    void Close() override {}
    BOOL PlayPacket(BYTE* pBlock, const BYTE*, DWORD, DWORD) override
    {
        delete[] pBlock;
        return TRUE;
    }
};

// A data-link message: 12-byte header, a channel byte, the record.
SimBytes Message(const SimBytes& record)
{
    SimBytes message(13, 0);
    const DWORD words[3] = {0x20102, 1, DWORD(record.size() + 1)};
    for (int w = 0; w < 3; ++w)
    {
        for (int i = 0; i < 4; ++i)
            message[w * 4 + i] = BYTE(words[w] >> (24 - 8 * i));
    }
    message.insert(message.end(), record.begin(), record.end());
    return message;
}

std::vector<BYTE*> CopyBlocks(const std::vector<SimBytes>& messages)
{
    std::vector<BYTE*> blocks;
    blocks.reserve(messages.size());
    for (const SimBytes& message : messages)
    {
        BYTE* pBlock = new BYTE[message.size()];
        std::memcpy(pBlock, message.data(), message.size());
        blocks.push_back(pBlock);
    }
    return blocks;
}

double Seconds(std::chrono::steady_clock::duration elapsed)
{
    return std::chrono::duration<double>(elapsed).count();
}
} // namespace

int main(int argc, char** argv)
{
    std::string file = "tests/data/Ostrevane/DEMUX/live-320x240.m1v";
    int nPasses = 20;
    bool bEncrypted = true;     // --plain: payloads in clear
    size_t nMaxPayload = kMaxPayload;  // --whole: no unit fragmented
    int nPositional = 0;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--plain") == 0)
            bEncrypted = false;
        else if (std::strcmp(argv[i], "--whole") == 0)
            nMaxPayload = 65000;
        else if (nPositional++ == 0)
            file = argv[i];
        else
            nPasses = std::atoi(argv[i]);
    }
    RecorderSim::SimVideoStream video;
    std::string error;
    if (!RecorderSim::LoadElementaryStream(file, false, video, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    // The stream: its header block, then per picture the video unit and 40 ms of audio,
    // encrypted with the stream's key.
    RecorderSim::SimStreamDescription description;
    description.width = video.width;
    description.height = video.height;
    description.protection = bEncrypted ? 0x04 : 0;
    std::memcpy(description.keyField, kKey, 4);
    SimBytes header = RecorderSim::SimHeaderBlock(description);
    const RecorderSim::SimCipher cipher(kKey);
    std::vector<SimBytes> messages;
    size_t nBytes = 0;
    for (unsigned loop = 0; loop < kLoopsPerPass; ++loop)
    {
        for (size_t i = 0; i < video.units.size(); ++i)
        {
            const std::uint32_t timeMs = video.TimeOf(loop * video.units.size() + i);
            SimBytes payload = video.units[i].bytes;
            if (bEncrypted)
                cipher.Encrypt(payload.data(), payload.size());
            for (const SimBytes& record :
                 RecorderSim::SimDataRecords(0, video.units[i].key, timeMs, payload, nMaxPayload))
                messages.push_back(Message(record));
            SimBytes audio = RecorderSim::SimMuLawTone(i * 320, 320, 440.0);
            if (bEncrypted)
                cipher.Encrypt(audio.data(), audio.size());
            for (const SimBytes& record : RecorderSim::SimDataRecords(1, true, timeMs, audio, nMaxPayload))
                messages.push_back(Message(record));
        }
    }
    for (const SimBytes& message : messages)
        nBytes += message.size();

    CFrameQueue queue;
    DiscardingPlayer player;
    SessionRecord session;
    session.server = "bench";
    std::vector<BYTE> decoderBuffer(kDecoderBuffer);
    std::vector<BYTE> copyTarget(nBytes);
    // The fastest pass of each: the machine is shared, slower passes measure the others.
    double bestDemux = 1e9;
    double bestCopy = 1e9;
    double bestFree = 1e9;
    size_t nUnits = 0;
    unsigned nCheck = 0;
    for (int pass = 0; pass < nPasses; ++pass)
    {
        // memcpy of the packets' bytes.
        std::vector<BYTE*> blocks = CopyBlocks(messages);
        auto start = std::chrono::steady_clock::now();
        size_t nAt = 0;
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            std::memcpy(copyTarget.data() + nAt, blocks[i], messages[i].size());
            nAt += messages[i].size();
        }
        bestCopy = std::min(bestCopy, Seconds(std::chrono::steady_clock::now() - start));
        nCheck += copyTarget[nAt / 2];
        // Freeing the blocks alone: the least the front end must do with them.
        start = std::chrono::steady_clock::now();
        for (BYTE* pBlock : blocks)
            delete[] pBlock;
        bestFree = std::min(bestFree, Seconds(std::chrono::steady_clock::now() - start));

        // The same bytes through the stream front end into the frame queue, drained.
        blocks = CopyBlocks(messages);
        CYRBDemux demux;
        demux.Open(&queue, &player, session, 0, "", 0, nullptr, nullptr);
        demux.ProcessPacket(header.data(), UINT(header.size()), nullptr, nullptr);
        start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            int nDelivered = 0;
            demux.ProcessPacket(blocks[i] + 13, UINT(messages[i].size() - 13), blocks[i], &nDelivered);
            if (!nDelivered)
                continue;
            CFrameQueue::ReadResult read;
            while (queue.Take(decoderBuffer.data(), UINT(decoderBuffer.size()), read))
            {
                if (read.bEndOfFrame)
                    ++nUnits;
            }
        }
        bestDemux = std::min(bestDemux, Seconds(std::chrono::steady_clock::now() - start));
        nCheck += decoderBuffer[0];
        demux.Close();
    }

    const double megabytes = double(nBytes) / 1e6;
    const double demuxRate = megabytes / bestDemux;
    const double copyRate = megabytes / bestCopy;
    std::printf("stream: %s, %zu pictures a pass, %zu packets, %.2f MB a pass, best of %d passes (check %u)\n",
                file.c_str(), video.units.size() * kLoopsPerPass, messages.size(), megabytes, nPasses, nCheck & 1);
    std::printf("units queued and drained: %zu\n", nUnits);
    std::printf("freeing the blocks alone: %8.1f MB/s\n", megabytes / bestFree);
    std::printf("stream front end:         %8.1f MB/s\n", demuxRate);
    std::printf("memcpy:                   %8.1f MB/s\n", copyRate);
    std::printf("ratio:                    %8.1f %%\n", 100.0 * demuxRate / copyRate);
    return 0;
}
