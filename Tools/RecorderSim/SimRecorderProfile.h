#pragma once
// What a simulated recorder says about itself on the control link (its information, channel
// titles, camera set-up lists, device states, file list), which requests it refuses, and
// which notifications it sends on the data link once that link is open.
//
// Channel masks are host numbers: bit i (value 1 << i) stands for channel i. The encoders
// (SimControlReplies, SimNotifications) put them on the wire most significant bit first.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace RecorderSim
{
struct SimChannel
{
    std::string title;                 // in the recorder-ready reply
    std::vector<std::string> names;    // the channel's name list in the recorder information
    std::uint32_t firstWord = 0;       // the channel record's capability words
    std::uint32_t secondWord = 0;
    std::uint8_t recordBytes[4] = {};
    std::vector<std::string> presets;  // the channel's camera set-up list
    std::uint8_t setupByte = 0;        // flags of the set-up list (bits 0, 1, 3, 4 mean something)
};

struct SimFile
{
    std::uint32_t date = 0;       // yyyymmdd
    std::uint32_t startTime = 0;  // HHMMSS
    std::uint8_t firstByte = 0;
    std::uint8_t secondByte = 0;
    std::uint32_t size = 0;
};

// One notification as the recorder sends it; which fields go on the wire depends on the
// code (see SimNotifications.cpp).
struct SimNotification
{
    std::uint32_t code = 0;
    std::uint32_t firstWord = 0;
    std::uint32_t secondWord = 0;   // alarms: the word after the bit field; reconnect: the notice code
    std::uint8_t value = 0;         // the byte after the first word
    std::uint32_t masks[3] = {};    // channel bit fields, in wire order
    std::vector<std::string> texts; // counted texts (record status, channel lists)
    std::string text;               // the alarm text
    std::uint8_t bytes[4] = {};     // camera connection 2 (two), channel update (four)
};

struct SimRecorderProfile
{
    bool enabled = false;  // otherwise the links answer as the scenario's plain rows do
    std::uint32_t recorderWord = 0;
    std::string recorderText;
    std::uint16_t recorderValue = 0;
    std::vector<SimChannel> channels;    // the reported channel count is their number
    std::uint32_t tableMasks[5] = {};    // the five per-channel tables of the information
    std::uint8_t deviceStates[4] = {};   // the device-state reply
    std::vector<SimFile> files;          // the file-list reply
    std::map<std::uint32_t, std::uint32_t> refusals;  // request code -> status of its refusal
    std::vector<SimNotification> notifications;       // sent on the data link after its open reply
};

// A recorder of nChannels channels with titles, name lists, capability words, set-up lists,
// device states, three files and one notification of every code.
SimRecorderProfile DefaultRecorderProfile(int nChannels);
// One notification of every code the recorder sends, with representative values.
std::vector<SimNotification> EveryNotification();
} // namespace RecorderSim
