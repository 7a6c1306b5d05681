#pragma once
// An MPEG-1/MPEG-2 video elementary stream cut into the units a recorder sends: one unit per
// picture, beginning with the sequence or group-of-pictures header in front of it when
// there is one. Intra pictures are key units.

#include <cstdint>
#include <string>
#include <vector>

namespace RecorderSim
{
struct SimVideoUnit
{
    std::vector<std::uint8_t> bytes;
    bool key = false;
};

struct SimVideoStream
{
    unsigned width = 0;
    unsigned height = 0;
    double framesPerSecond = 25.0;
    bool hasBFrames = false;
    std::vector<SimVideoUnit> units;

    // The time of unit i in ms (unit 0 at 0).
    std::uint32_t TimeOf(std::size_t unit) const;
};

// Cuts bytes into units; stripSequenceHeaders removes each sequence header (and the
// extension behind it) so that key units begin with the group-of-pictures header. False,
// with error, when the bytes hold no sequence header or no picture.
bool SplitElementaryStream(const std::vector<std::uint8_t>& bytes, bool stripSequenceHeaders, SimVideoStream& stream,
                           std::string& error);
// The same from a file.
bool LoadElementaryStream(const std::string& path, bool stripSequenceHeaders, SimVideoStream& stream,
                          std::string& error);
} // namespace RecorderSim
