#pragma once
// PtzButtonEnabling: which buttons of the pan/tilt panel and its output strip a channel's
// capability words enable. Word 0: bit 0 left and right, bit 1 up and down, both the four
// diagonals, bit 2 zoom, bit 3 focus, bit 11 iris; bits 4, 5, 8, 12 and 16 the outputs
// (actions A and B, the toggled output, the timed output, the two auxiliary outputs).
// Word 1 bit 0: the eight presets and the preset-name edit.

#include <cstdint>

class PtzButtonEnabling
{
public:
    PtzButtonEnabling(std::uint32_t dwWord0, std::uint32_t dwWord1)
        : m_dwWord0(dwWord0)
        , m_dwWord1(dwWord1)
    {}

    // Direction, lens and preset buttons 1000..1021; FALSE for any other id.
    bool PanTiltEnabled(int nControlId) const;
    // Output buttons 1235..1240 (from word 0 alone); FALSE for any other id.
    bool OutputEnabled(int nControlId) const;
    bool PresetsEnabled() const { return (m_dwWord1 & 1u) != 0; }

private:
    bool Bit(int nBit) const { return (m_dwWord0 >> nBit & 1u) != 0; }

    std::uint32_t m_dwWord0;
    std::uint32_t m_dwWord1;
};
