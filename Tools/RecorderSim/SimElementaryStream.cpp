/*
 * Cuts an MPEG video stream into units of one picture and notes picture size, frame rate, key
 * pictures and B pictures. StartCodes finds the markers; SplitElementaryStream walks them once,
 * remembers where the headers since the last picture began, and closes a unit when the next
 * picture comes. Sequence and group headers thus go with the picture behind them.
 * LoadElementaryStream feeds a file's bytes to the same split, and TimeOf turns a unit's index
 * into milliseconds.
 */
#include "SimElementaryStream.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace RecorderSim
{
namespace
{
const std::uint8_t kPictureStart = 0x00;
const std::uint8_t kSequenceHeader = 0xB3;
const std::uint8_t kExtension = 0xB5;
const std::uint8_t kGroupStart = 0xB8;
const unsigned kIntraPicture = 1;
const unsigned kBidirectionalPicture = 3;

// Indexed by the low four bits of the byte behind the picture size; 0 marks a code without a rate,
// which leaves framesPerSecond as it was.
const double kFrameRates[16] = {0, 24000.0 / 1001, 24, 25, 30000.0 / 1001, 30, 50, 60000.0 / 1001, 60, 0, 0, 0, 0, 0, 0, 0};

// Offsets of every start code (00 00 01 xx) with xx at offset + 3.
std::vector<std::size_t> StartCodes(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i + 3 < bytes.size(); ++i)
    {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1)
        {
            found.push_back(i);
            i += 2;
        }
    }
    return found;
}
} // namespace

std::uint32_t SimVideoStream::TimeOf(std::size_t unit) const
{
    // Worked out from the index rather than summed, so rounding does not build up: at 30000/1001
    // frames a second unit 30 is at 1001 ms.
    return std::uint32_t(std::llround(double(unit) * 1000.0 / framesPerSecond));
}

bool SplitElementaryStream(const std::vector<std::uint8_t>& bytes, bool stripSequenceHeaders, SimVideoStream& stream,
                           std::string& error)
{
    stream = SimVideoStream();
    const std::vector<std::size_t> codes = StartCodes(bytes);
    const std::size_t none = std::string::npos;
    bool sawSequence = false;
    // Since the last picture: where the first header was (the previous unit ends there) and
    // where the next unit's bytes begin (behind a stripped sequence header).
    std::size_t headerAt = none;
    std::size_t beginAt = none;
    std::size_t unitStart = none;
    bool unitKey = false;

    // Takes unitStart and unitKey as they stand, so it must run before they are set for the next
    // picture. At the first picture there is no open unit and nothing is added.
    auto closeUnit = [&](std::size_t end) {
        if (unitStart == none)
            return;
        SimVideoUnit unit;
        unit.key = unitKey;
        unit.bytes.assign(bytes.begin() + long(unitStart), bytes.begin() + long(end));
        stream.units.push_back(std::move(unit));
    };

    for (std::size_t n = 0; n < codes.size(); ++n)
    {
        const std::size_t at = codes[n];
        const std::uint8_t code = bytes[at + 3];
        if (code == kSequenceHeader)
        {
            // A header cut off by the end of the data stops the walk; the unit still open is
            // closed at the last byte.
            if (at + 8 > bytes.size())
                break;
            // Two 12-bit numbers share the middle byte: 2D 02 40 gives width 0x2D0 = 720 and
            // height 0x240 = 576.
            stream.width = (unsigned(bytes[at + 4]) << 4) | (bytes[at + 5] >> 4);
            stream.height = (unsigned(bytes[at + 5] & 0x0F) << 8) | bytes[at + 6];
            const double rate = kFrameRates[bytes[at + 7] & 0x0F];
            if (rate > 0)
                stream.framesPerSecond = rate;
            sawSequence = true;
            if (headerAt == none)
                headerAt = at;
            if (stripSequenceHeaders)
            {
                // Left out: the header and the extensions right behind it.
                std::size_t k = n + 1;
                while (k < codes.size() && bytes[codes[k] + 3] == kExtension)
                    ++k;
                beginAt = k < codes.size() ? codes[k] : bytes.size();
            }
            else if (beginAt == none)
                beginAt = at;
        }
        else if (code == kGroupStart)
        {
            if (headerAt == none)
                headerAt = at;
            if (beginAt == none)
                beginAt = at;
        }
        else if (code == kPictureStart)
        {
            closeUnit(headerAt != none ? headerAt : at);
            unitStart = beginAt != none ? beginAt : at;
            headerAt = none;
            beginAt = none;
            // The type is in bits 5 to 3 of the second header byte: 0x08 gives 1, a key picture,
            // and 0x18 gives 3. A cut-off header gives 0, which is neither.
            const unsigned type = at + 5 < bytes.size() ? (bytes[at + 5] >> 3) & 7 : 0;
            unitKey = type == kIntraPicture;
            if (type == kBidirectionalPicture)
                stream.hasBFrames = true;
        }
    }
    closeUnit(bytes.size());
    if (!sawSequence || stream.units.empty())
    {
        error = "no MPEG video sequence in the stream";
        return false;
    }
    return true;
}

bool LoadElementaryStream(const std::string& path, bool stripSequenceHeaders, SimVideoStream& stream,
                          std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot open " + path;
        return false;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return SplitElementaryStream(bytes, stripSequenceHeaders, stream, error);
}
} // namespace RecorderSim
