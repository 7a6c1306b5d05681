#pragma once
// SimCopyServer: the recorder's side of a remote copy. The file list comes from the
// recorder profile (SimControlReplies). A playback open (0x20003) on the control link
// names a listed file by its start time; the reply (0xA0020003) carries the reply word and
// the file's first bytes. After the start request (0x20006) the data link carries the rest
// of the file as stream messages 0x20102 (one channel byte, then file bytes), up to the
// size the plan's ending gives; the client asks for the next file itself.
//
// A file's bytes are made from its start time, or begin with the plan's file bytes
// (ServedBytes), so a test knows exactly what a copied file must hold.

#include "SimCopyPlan.h"
#include "SimRecorderProfile.h"

#include <winsock2.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace RecorderSim
{
class SimCopyServer
{
public:
    SimCopyServer() = default;
    SimCopyServer(const SimCopyServer&) = delete;
    SimCopyServer& operator=(const SimCopyServer&) = delete;

    void Configure(const SimCopyPlan& plan, const std::vector<SimFile>& files);
    bool IsConfigured() const { return m_configured; }

    // Every byte the recorder sends of file (open reply and stream messages, behind their
    // headers), as the plan's ending has it.
    static std::vector<std::uint8_t> ServedBytes(const SimCopyPlan& plan, const SimFile& file);

    // A control request: true when it is one of the copy's (0x20003, 0x20006), with the
    // reply to send.
    bool HandleControl(std::uint32_t code, const std::vector<std::uint8_t>& payload, std::vector<std::uint8_t>& reply);
    // Runs the data link once its open was answered: for each start request, the rest of
    // the opened file. Returns when the plan closes the link, the link broke or Stop was
    // called.
    void RunDataLink(SOCKET connection);
    // Wakes and ends RunDataLink.
    void Stop();

    // Files whose stream was sent whole.
    std::size_t FilesSent() const;

private:
    // The file of a playback open's payload, or -1.
    int FindFile(const std::vector<std::uint8_t>& payload) const;
    // Sends the stream part of file; false when the link broke.
    bool SendStreamPart(SOCKET connection, const SimFile& file);

    SimCopyPlan m_plan;
    std::vector<SimFile> m_files;
    bool m_configured = false;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_opened = -1;           // the file of the last playback open (control link)
    std::deque<int> m_starts;    // files started and not yet sent (data link)
    bool m_stopping = false;
    std::size_t m_filesSent = 0;
};
} // namespace RecorderSim
