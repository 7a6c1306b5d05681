#pragma once
// PresetNameRecord: the argument of command 33, which names a camera preset: byte 0 the
// site's channel index (channel - 1, as in every camera request), byte 1 the preset index,
// bytes 2-3 the length of the text with its terminating zero (host order, as the request's
// other counted strings), then the text and its zero. The record has room for 63 characters;
// a longer text is cut there.

#include <cstddef>
#include <cstdint>

struct PresetNameRecord
{
    static constexpr std::size_t kMaxChars = 63;

    std::uint8_t byChannel = 0;
    std::uint8_t byPreset = 0;
    std::uint16_t wLength = 0;
    char szText[kMaxChars + 1] = {};

    // Fills the record; pszText may be null (an empty name).
    void Fill(int nChannelIndex, int nPresetIndex, const char* pszText);
};

static_assert(sizeof(PresetNameRecord) == 68, "the preset-name record is 68 bytes");
static_assert(offsetof(PresetNameRecord, szText) == 4, "the text follows the four-byte head");
