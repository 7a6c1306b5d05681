/*
 * Builds the data that a simulated recorder reports and sends. DefaultRecorderProfile fills in a
 * recorder by rules that depend on the channel index, so the same channel count gives the same
 * profile. It takes its notifications from EveryNotification, which knows nothing of the channel
 * count. Both return plain values and share no state, so a caller may change its copy, for
 * instance clear the notifications.
 */
#include "SimRecorderProfile.h"

namespace RecorderSim
{
namespace
{
SimNotification Note(std::uint32_t code, std::uint32_t firstWord)
{
    SimNotification note;
    note.code = code;
    note.firstWord = firstWord;
    return note;
}
} // namespace

SimRecorderProfile DefaultRecorderProfile(int nChannels)
{
    SimRecorderProfile profile;
    profile.enabled = true;
    profile.recorderWord = 0x00C0FFEE;
    profile.recorderText = "RecorderSim DVR";
    profile.recorderValue = 0x0207;
    for (int i = 0; i < nChannels; ++i)
    {
        SimChannel channel;
        // Texts count channels from one, while masks, words and record bytes count from zero: the
        // channel at i = 2 is "Camera 3" and owns mask bit 0x4.
        const std::string number = std::to_string(i + 1);
        channel.title = "Camera " + number;
        channel.names = {"Cam " + number, "Zone " + number};
        channel.firstWord = 0x00010000u | std::uint32_t(i);
        channel.secondWord = 0x20u + std::uint32_t(i);
        channel.recordBytes[0] = 1;
        channel.recordBytes[1] = std::uint8_t(i);
        channel.recordBytes[2] = std::uint8_t(i % 2);
        channel.recordBytes[3] = 0x80;
        // Gives 0, 1 or 2 presets in turn, so empty lists occur too: i = 1 gets "Preset 2.1", i =
        // 2 gets "Preset 3.1" and "Preset 3.2", i = 3 none.
        for (int k = 0; k < i % 3; ++k)
            channel.presets.push_back("Preset " + number + "." + std::to_string(k + 1));
        // Odd channels get bits 0, 1, 3 and 4, even ones bit 1 alone.
        channel.setupByte = std::uint8_t(i % 2 ? 0x1B : 0x02);
        profile.channels.push_back(channel);
    }
    // Shifting a 32-bit one by 32 is undefined, so 32 channels and more take the full mask
    // directly; 8 channels give 0xFF. The tables below are cut with it, so no bit stands for a
    // channel that the profile lacks.
    const std::uint32_t all = nChannels >= 32 ? 0xFFFFFFFFu : (1u << nChannels) - 1;
    profile.tableMasks[0] = all;               // present
    profile.tableMasks[1] = all & 0x00000004u; // channel 2 is watched
    profile.tableMasks[2] = all & 0x00000008u; // channel 3 is protected
    profile.tableMasks[3] = 0;
    profile.tableMasks[4] = all & ~0x00000002u; // every camera connected but channel 1's
    profile.deviceStates[0] = 1;
    profile.deviceStates[1] = 0;
    profile.deviceStates[2] = 1;
    profile.deviceStates[3] = 0x10;
    profile.files = {{20240601, 80000, 0, 0, 1048576},
                     {20240601, 93015, 1, 1, 2097152},
                     {20240601, 235959, 2, 0, 4096}};
    profile.notifications = EveryNotification();
    return profile;
}

// The masks are the same for every recorder size, so with 8 channels some bits name channels
// beyond the profile's list.
std::vector<SimNotification> EveryNotification()
{
    std::vector<SimNotification> list;

    SimNotification alarmA = Note(0x50001, 0x000A0001);
    alarmA.value = 1;
    alarmA.masks[0] = 0x00008001u; // channels 0 and 15
    alarmA.secondWord = 30;
    list.push_back(alarmA);

    SimNotification alarmB = Note(0x50003, 0x000B0001);
    alarmB.value = 2;
    alarmB.masks[0] = 0x80010002u; // channels 1, 16 and 31
    alarmB.secondWord = 45;
    alarmB.text = "Door sensor 3";
    list.push_back(alarmB);

    SimNotification connection = Note(0x50101, 0x00000101);
    connection.masks[0] = 0x0000FFFDu; // all but channel 1
    list.push_back(connection);

    SimNotification watch = Note(0x50102, 0x00000102);
    watch.value = 0;
    // Each field has a different bit set, so a swapped field order shows up at the receiver.
    watch.masks[0] = 0x0001u;
    watch.masks[1] = 0x0002u;
    watch.masks[2] = 0x0004u;
    list.push_back(watch);

    SimNotification state = Note(0x50103, 0x00000103);
    state.masks[0] = 0x00000030u; // channels 4 and 5
    list.push_back(state);

    SimNotification loss = Note(0x50104, 0x00000104);
    loss.value = 6;
    list.push_back(loss);

    SimNotification reconnect = Note(0x50201, 0x00000201);
    reconnect.secondWord = 9; // "Reboot (Server)"
    list.push_back(reconnect);

    list.push_back(Note(0x50301, 0x00000301));
    list.push_back(Note(0x50302, 0x00000302));

    SimNotification status = Note(0x50401, 0x00000401);
    status.texts = {"Entrance", "Car park"};
    list.push_back(status);

    SimNotification connection2 = Note(0x50601, 0x00000601);
    connection2.bytes[0] = 0x0C;
    connection2.bytes[1] = 0x0D;
    list.push_back(connection2);

    SimNotification listA = Note(0x50F02, 2);
    listA.value = 1;
    listA.texts = {"Lobby", "Stairs", "Roof"};
    list.push_back(listA);

    SimNotification listB = Note(0x50F03, 0);
    listB.value = 3;
    listB.texts = {"Tour A", "Tour B"};
    list.push_back(listB);

    SimNotification update = Note(0x50F04, 0);
    update.bytes[0] = '#';
    update.bytes[1] = 1;
    update.bytes[2] = 2;
    update.bytes[3] = 3;
    list.push_back(update);
    return list;
}
} // namespace RecorderSim
