#pragma once
// A Log folder prepared for the event list's tests: the days 20240228, 20240229 and 20240301
// with records of each kind, "abc.log" (no day) and a 3-byte "20240227.log" (no log file),
// written through the program's own log format. Records that are not whole (a text that
// decodes only in part, a kind this program never writes) can be appended to a day.

#include "CEncryption.h"
#include "EventLogFormat.h"
#include "EventRecord.h"
#include "TempFolder.h"

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

namespace EventListTests {
inline EventRecord Row(DWORD dwKind, const char* pszSites, const char* pszAddress, const char* pszText,
                       const char* pszTime, const char* pszChannels)
{
    EventRecord record;
    record.dwKind = dwKind;
    record.strSiteNames = pszSites;
    record.strAddress = pszAddress;
    record.strEventText = pszText;
    record.strTimeText = pszTime;
    record.strChannels = pszChannels;
    return record;
}

inline std::vector<BYTE> LittleEndian(DWORD dwValue)
{
    return {static_cast<BYTE>(dwValue), static_cast<BYTE>(dwValue >> 8), static_cast<BYTE>(dwValue >> 16),
            static_cast<BYTE>(dwValue >> 24)};
}

// A stored record of any text (N, the text, its NUL).
inline std::vector<BYTE> RawRecord(const std::string& strStored)
{
    std::vector<BYTE> bytes = LittleEndian(static_cast<DWORD>(strStored.size() + 1));
    bytes.resize(4 + strStored.size() + 1, 0);
    std::copy(strStored.begin(), strStored.end(), bytes.begin() + 4);
    return bytes;
}

class EventLogFolder
{
public:
    EventLogFolder()
    {
        m_strLog = m_folder.PathOf("Log");
        ::CreateDirectoryA(m_strLog.c_str(), NULL);
    }

    const std::string& Path() const { return m_strLog; }
    std::string DayPath(const std::string& strDay) const { return m_strLog + "\\" + strDay + ".log"; }

    // A day's file: the signature, then the records.
    void WriteDay(const std::string& strDay, const std::vector<EventRecord>& records,
                  const std::vector<BYTE>& extra = {}) const
    {
        std::vector<BYTE> bytes = LittleEndian(EventLogFormat::Signature());
        for (const EventRecord& record : records)
            EventLogFormat::AppendRecord(record, bytes);
        bytes.insert(bytes.end(), extra.begin(), extra.end());
        WriteBytes(DayPath(strDay), bytes);
    }

    static void WriteBytes(const std::string& strPath, const std::vector<BYTE>& bytes)
    {
        std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<BYTE> ReadBytes(const std::string& strPath) const
    {
        std::ifstream in(strPath, std::ios::binary);
        return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // The standard folder of the tests.
    void Prepare() const
    {
        WriteDay("20240228", Day28());
        WriteDay("20240229", Day29());
        // The records that are not whole come between the day's last two rows.
        std::vector<EventRecord> first = Day01();
        const EventRecord last = first.back();
        first.pop_back();
        std::vector<BYTE> rest = NotWholeRecords();
        EventLogFormat::AppendRecord(last, rest);
        WriteDay("20240301", first, rest);
        WriteBytes(m_strLog + "\\abc.log", LittleEndian(EventLogFormat::Signature()));
        WriteBytes(DayPath("20240227"), {0x01, 0x02, 0x03});
    }

    static std::vector<EventRecord> Day28()
    {
        return {Row(EVENT_KIND_NORMAL, "Gate", "127.0.0.2", "Motion (1)", "08:00:01 (2024/02/28)", "1"),
                Row(EVENT_KIND_SENSOR, "Gate,Yard", "127.0.0.3", "Sensor (4)", "09:10:00 (2024/02/28)", "4")};
    }
    static std::vector<EventRecord> Day29()
    {
        return {Row(EVENT_KIND_WARNING, "Dock", "127.0.0.4", "Connection lost", "23:59:59 (2024/02/29)", "")};
    }
    static std::vector<EventRecord> Day01()
    {
        return {Row(EVENT_KIND_SENSOR, "Gate", "127.0.0.2", "Sensor (1)", "00:00:05 (2024/03/01)", "1"),
                Row(EVENT_KIND_NORMAL, "Yard", "127.0.0.3", "Video loss (2)", "10:00:00 (2024/03/01)", "2,3"),
                Row(EVENT_KIND_WARNING, "Dock", "127.0.0.4", "Connection lost", "11:30:00 (2024/03/01)", ""),
                Row(EVENT_KIND_NORMAL, "Gate,Dock", "127.0.0.5", "Video back (2)", "12:00:00 (2024/03/01)", "2")};
    }
    static constexpr int kNotWholeRecords = 3;

    // Three records that are not whole: a text cut by a blank after its first group (it
    // decodes to "2*+" only), one with a character outside the alphabet in its middle, and
    // a kind this program never writes.
    static std::vector<BYTE> NotWholeRecords()
    {
        CEncryption encryption;
        const std::string whole(encryption.Encode("1*+*Yard*+*127.0.0.3*+*Video loss (2)*+*2024/03/01 10:00:00*+*2"));
        std::vector<BYTE> bytes = RawRecord(whole.substr(0, 4) + " " + whole.substr(4));
        std::string broken = whole;
        broken[broken.size() / 2] = '\\';
        const std::vector<BYTE> second = RawRecord(broken);
        bytes.insert(bytes.end(), second.begin(), second.end());
        const std::vector<BYTE> third = RawRecord(std::string(encryption.Encode("7*+*Yard*+*127.0.0.3*+*X*+*T*+*1")));
        bytes.insert(bytes.end(), third.begin(), third.end());
        return bytes;
    }

private:
    FileTestSupport::TempFolder m_folder;
    std::string m_strLog;
};
} // namespace EventListTests
