#pragma once
// How the simulated recorder serves the files of a remote copy (see SimCopyServer.h).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace RecorderSim
{
// How a served file ends, measured against the size its file-list entry gives.
enum class SimCopyEnding
{
    Exact,            // exactly the listed size
    MoreBytes,        // the last stream message carries extraBytes more than the listed size
    TooFewThenClose,  // missingBytes fewer than the listed size, then the data link closes
    ShortOpenReply,   // the open reply is shorter than its reply word; nothing else is sent
};

struct SimCopyPlan
{
    SimCopyEnding ending = SimCopyEnding::Exact;
    std::size_t openReplyBytes = 96;     // file bytes the open reply carries behind its reply word
    std::size_t messageBytes = 4000;     // file bytes per stream message (0x20102, behind its channel byte)
    std::size_t extraBytes = 0;          // MoreBytes
    std::size_t missingBytes = 0;        // TooFewThenClose
    bool interleave = false;             // after each file's first stream message: a notification and
                                         // a keep-alive reply on the data link
    // When set, every file's bytes begin with these (a recorded stream file, so that a copy
    // plays); past their end the made bytes follow. Empty: made bytes only.
    std::vector<std::uint8_t> fileBytes;
};
} // namespace RecorderSim
