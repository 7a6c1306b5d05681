/*
 * Walks through the getters of a parsed CYRBProtocol in a fixed order and writes each value under
 * a label, one group per line. Dump does the walking with a single stream, while Flags and List
 * write the byte tables and the text lists to it. Because the order and labels are fixed, equal
 * states give equal strings. The object is only read.
 */
#pragma once
// A readable text of everything a CYRBProtocol holds after parsing, so two parse results
// can be compared as a whole (and a difference shows where it lies).

#include "CYRBProtocol.h"

#include <sstream>
#include <string>

namespace ProtocolStateDump
{
// The caller must pass at least nCount bytes. The values follow each other without gaps, so {1, 0,
// 0, 1} reads 1001.
inline void Flags(std::ostringstream& out, const char* pszName, const BYTE* pBytes, int nCount)
{
    out << pszName << ":";
    // Without the cast a BYTE would go out as a character, and a zero as a NUL in the text.
    for (int i = 0; i < nCount; ++i)
        out << int(pBytes[i]);
    out << "\n";
}

// Count and list are printed independently: the loop goes by the list's own size, so a count that
// disagrees with the texts held shows up. Empty texts stay visible, as in [Front door||Yard].
inline void List(std::ostringstream& out, const char* pszName, BYTE byCount, const CStringArray& list)
{
    out << pszName << " count " << int(byCount) << " [";
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        out << (i ? "|" : "") << list[i].GetString();
    out << "]\n";
}

inline std::string Dump(const CYRBProtocol& protocol)
{
    std::ostringstream out;
    // Stays in force for the whole stream, the helpers included, so every number below is in hex:
    // 20 channels read 14, and the date 20240101 reads 134d6e5.
    out << std::hex;
    const RecorderDescription& info = protocol.GetDescription();
    // The text is printed up to its NUL, so the array has to hold one.
    out << "info word " << info.dwRecorderWord << " channels " << info.nChannelCount << " text '"
        << info.szRecorderText << "' value " << info.wRecorderValue << "\n";
    for (int t = 0; t < RECORDER_CHANNEL_TABLES; ++t)
        Flags(out, "info table", info.byChannelTables[t], RECORDER_MAX_CHANNELS);
    for (int i = 0; i < RECORDER_MAX_CHANNELS; ++i)
    {
        out << "record " << i << ": " << info.dwChannelFirstWord[i] << " " << info.dwChannelSecondWord[i];
        // The byte's position comes first in the index and the channel second, so one record is
        // gathered from across the arrays.
        for (int k = 0; k < RECORDER_CHANNEL_RECORD_BYTES; ++k)
            out << " " << int(info.byChannelBytes[k][i]);
        out << "\n";
        List(out, "  names", info.nameLists[i].byCount, info.nameLists[i].names);
    }
    List(out, "titles", protocol.GetChannelTitles().byCount, protocol.GetChannelTitles().titles);
    const CameraSetupState& setup = protocol.GetCameraSetup();
    out << "setup channels " << int(setup.byChannelCount) << "\n";
    for (int i = 0; i < RECORDER_LISTED_CHANNELS; ++i)
    {
        List(out, "  setup", setup.channels[i].byCount, setup.channels[i].names);
        Flags(out, "  setup flags", setup.byFlags[i], 4);
    }
    out << "reconnect " << protocol.GetReconnectWord() << " " << protocol.GetReconnectNotice() << " notice '"
        << protocol.GetNoticeText().GetString() << "'\n";
    out << "recording " << protocol.GetRecordingNotice() << " camera " << protocol.GetCameraConnection() << "\n";
    out << "files " << protocol.GetFileCount() << ":";
    // Trusts the reported count as the bound of the entry array.
    for (int i = 0; i < protocol.GetFileCount(); ++i)
    {
        const FileListEntry& entry = protocol.GetFileList()[i];
        out << " " << entry.dwDate << "/" << entry.dwStartTime << "/" << int(entry.byFirst) << "/"
            << int(entry.bySecond) << "/" << entry.dwSize;
    }
    out << "\nwatch " << protocol.GetWatchMode().dwWord << " " << int(protocol.GetWatchMode().byMode) << "\n";
    out << "channel state " << protocol.GetChannelState().dwWord << "\n";
    Flags(out, "channel state flags", protocol.GetChannelState().byChannelFlags, 16);
    const AlarmAState& alarmA = protocol.GetAlarmA();
    out << "alarm a " << alarmA.dwFirstWord << " " << int(alarmA.byValue) << " " << alarmA.dwSecondWord << "\n";
    Flags(out, "alarm a flags", alarmA.byChannelFlags, 16);
    const AlarmBState& alarmB = protocol.GetAlarmB();
    out << "alarm b " << alarmB.dwFirstWord << " " << int(alarmB.byValue) << " " << alarmB.dwSecondWord << " '"
        << alarmB.szText << "'\n";
    // Twice as many flags as for alarm a: the alarm-b fixtures set channels up to 31.
    Flags(out, "alarm b flags", alarmB.byChannelFlags, 32);
    // The last response code is part of the text, so equal values reached through different last
    // messages still compare as different.
    out << "seek " << protocol.GetSeekPosition() << " vod " << protocol.GetVodPosition() << " last "
        << protocol.GetLastResponseCode() << "\n";
    out << "video loss " << protocol.GetVideoLoss().dwWord << " " << int(protocol.GetVideoLoss().byValue) << "\n";
    out << "list a " << protocol.GetChannelListA().dwWord << " " << int(protocol.GetChannelListA().byValue) << "\n";
    List(out, "list a", protocol.GetChannelListA().byCount, protocol.GetChannelListA().names);
    out << "list b " << int(protocol.GetChannelListB().byValue) << "\n";
    List(out, "list b", protocol.GetChannelListB().byCount, protocol.GetChannelListB().names);
    Flags(out, "update", protocol.GetUpdateBytes(), 4);
    Flags(out, "device", protocol.GetDeviceBytes(), 4);
    out << "open playback word " << protocol.GetOpenPlaybackWord() << "\n";
    return out.str();
}
} // namespace ProtocolStateDump
