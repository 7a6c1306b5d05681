#pragma once
// What the program's end-to-end tests read of a simulated recorder's request log.

#include "RecorderSimulator.h"

#include <cstdint>
#include <set>

namespace ProgramTest {

// The channel indexes a recorder was asked to open live, in any order.
inline std::multiset<int> OpenedChannelIndexes(const RecorderSim::RecorderSimulator& recorder)
{
    const std::uint32_t kOpenLiveCode = 0x20001;
    std::multiset<int> found;
    for (const RecorderSim::SimRequest& request : recorder.Requests())
        if (request.code == kOpenLiveCode && !request.payload.empty())
            found.insert(request.payload[0]);
    return found;
}

} // namespace ProgramTest
