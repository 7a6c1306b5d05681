#pragma once
// RecorderDescription: what the recorder says about itself in its first control reply
// (ControlReplyRecorderInfo), as CYRBProtocol parses it. The session copies what must last
// into its CRecorderInfo and starts the data link with three of its values: the recorder
// text, the recorder value and the recorder word (the data-open argument).
//
// The description holds string arrays, so it is never copied as a block of bytes (its size
// also differs between 32- and 64-bit builds); it cannot be copied at all, only read and
// emptied by its owner and by CRecorderInfo::CopyDescription.

#include "CNamedArrays.h"
#include "FrameworkBase.h"

// Per-channel tables hold this many channels; the recorder's channel count is clamped to it.
const int RECORDER_MAX_CHANNELS = 32;
// Channel records and name lists are described for this many channels.
const int RECORDER_LISTED_CHANNELS = 16;
// The recorder text's room, its NUL included.
const int RECORDER_TEXT_SIZE = 64;
// Per-channel byte tables of the description (each entry 0 or 1).
const int RECORDER_CHANNEL_TABLES = 5;
// Bytes of each channel record after its two words.
const int RECORDER_CHANNEL_RECORD_BYTES = 4;

// A count byte and the texts of one channel.
struct ChannelNameList
{
    BYTE byCount = 0;
    CStringArray names;
};

struct RecorderDescription
{
    DWORD dwRecorderWord = 0;  // sent again as the data-open argument
    short nChannelCount = 0;   // 0..RECORDER_MAX_CHANNELS
    // Tables 1 to 5 (index 0 to 4), one byte per channel, filled for the reported channels.
    // The camera-connection notification replaces table 5 and the watch-mode notification
    // tables 2 to 4 for channels 0..15.
    BYTE byChannelTables[RECORDER_CHANNEL_TABLES][RECORDER_MAX_CHANNELS] = {};
    // The channel records (channels 0..15 only): two words and four bytes each.
    DWORD dwChannelFirstWord[RECORDER_MAX_CHANNELS] = {};
    DWORD dwChannelSecondWord[RECORDER_MAX_CHANNELS] = {};
    BYTE byChannelBytes[RECORDER_CHANNEL_RECORD_BYTES][RECORDER_MAX_CHANNELS] = {};
    // Name lists of channels 0..15; the reply's texts are appended to them.
    ChannelNameList nameLists[RECORDER_MAX_CHANNELS];
    char szRecorderText[RECORDER_TEXT_SIZE] = {};  // always NUL-terminated
    WORD wRecorderValue = 0;

    // Back to the state of a new description: numbers zero, lists empty.
    void Clear();
};

#if defined(_WIN32) && !defined(_WIN64)
// The block the session receives has the recorder's own 32-bit layout.
static_assert(sizeof(RecorderDescription) == 1388, "the description's 32-bit layout changed");
#endif
