// Writes the seed corpus of the EventLogFile fuzz target into the folder given as the
// argument: a new day's file, files with records, and damaged ones.

#include "EventLogFormat.h"
#include "EventLogTestRecord.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
std::vector<BYTE> Head()
{
    const DWORD dwSignature = EventLogFormat::Signature();
    return {static_cast<BYTE>(dwSignature), static_cast<BYTE>(dwSignature >> 8), static_cast<BYTE>(dwSignature >> 16),
            static_cast<BYTE>(dwSignature >> 24)};
}

using EventLogTests::Record;

bool Write(const std::string& folder, const char* name, const std::vector<BYTE>& bytes)
{
    const std::string path = folder + "/" + name + ".log";
    // Binary mode, since text mode on Windows would write each 0x0A byte as two bytes.
    std::FILE* pFile = std::fopen(path.c_str(), "wb");
    if (pFile == nullptr)
        return false;
    const bool bWritten = std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; it also flushes the
    // buffer, so a write error may only show here.
    return std::fclose(pFile) == 0 && bWritten;
}
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::vector<std::pair<const char*, std::vector<BYTE>>> seeds;
    seeds.push_back({"new-day", Head()});
    std::vector<BYTE> records = Head();
    EventLogFormat::AppendRecord(Record(0, "Gate,Yard", "Sensor 3 on"), records);
    EventLogFormat::AppendRecord(Record(2, "Gate", "Server is not responding"), records);
    EventLogFormat::AppendRecord(Record(1, "", "split*+*text"), records);
    seeds.push_back({"three-records", records});
    // Takes 7 bytes off the third record, whose length then promises more than is left; the first
    // two stay whole.
    std::vector<BYTE> cut(records.begin(), records.end() - 7);
    seeds.push_back({"cut-short", cut});
    std::vector<BYTE> tooLong = Head();
    // The length bytes, lowest first, make 0x8001 = 32769, one above the longest record a reader
    // takes.
    tooLong.insert(tooLong.end(), {0x01, 0x80, 0x00, 0x00, 'A', 'B'});
    seeds.push_back({"length-above-limit", tooLong});
    // One byte short of a signature, so reading ends before any record.
    seeds.push_back({"three-bytes", {0x01, 0x02, 0x03}});
    for (const auto& seed : seeds)
    {
        if (!Write(argv[1], seed.first, seed.second))
        {
            std::fprintf(stderr, "cannot write %s\n", seed.first);
            return 1;
        }
    }
    std::printf("%d seeds in %s\n", static_cast<int>(seeds.size()), argv[1]);
    return 0;
}
