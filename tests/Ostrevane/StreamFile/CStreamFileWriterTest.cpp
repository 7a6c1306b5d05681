// The recording writer driven the way the stream front end drives it: every packet is
// written first, then its records are walked (file header, marker, index announcement, data
// records). Packets and expected files come from the tests' own maker.

#include "CStreamFileWriter.h"
#include "Source/YrbTestFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
using namespace YrbTest;
using FileTestSupport::TempFolder;

// What the front end does with one packet, as far as recording goes; the result of the
// packet: 0 a file failure, 4 the end of the recording, 2 otherwise.
int Feed(CStreamFileWriter& writer, Bytes& packet)
{
    // The write comes before the walk, so whatever the walk makes the writer do takes effect from
    // the next packet on. TwoHeaderBlocksGiveTwoFiles relies on this order: the second header
    // block is already in the first file, unaltered, when OnFileHeader is called for it.
    if (!writer.WritePacket(packet.data(), static_cast<int>(packet.size())))
        return 0;
    int result = 2;
    size_t position = 0;
    // A record head takes 8 bytes; a shorter rest at the end of the packet is not looked at.
    while (position + 8 <= packet.size())
    {
        // The first two bytes are a data record's length, low byte first. Zero there means a tag
        // record, whose first four bytes, these two included, form the tag.
        size_t length = packet[position] | (packet[position + 1] << 8);
        if (length != 0)
        {
            // The time stamp stands at offset 3 of a data record. A true result says the end time
            // is reached; the record itself is in the file by then.
            if (writer.OnDataRecord(GetU32(packet, position + 3)))
                result = 4;
            break; // a data record is the last record of a packet
        }
        const std::uint32_t tag = GetU32(packet, position);
        if (tag == kFileHeaderTag)
            writer.OnFileHeader();
        else if (tag == kMarkerTag)
            writer.OnMarker();
        else if (tag == kIndexTag)
            writer.OnIndexAnnouncement(packet.data(), static_cast<int>(packet.size()), static_cast<int>(position));
        // A file header or marker advances the walk by its 8-byte head alone, so the records
        // standing right behind a file header are visited one by one. Other tag records state
        // their whole length at offset 4.
        length = (tag == kFileHeaderTag || tag == kMarkerTag) ? 8 : GetU32(packet, position + 4);
        // Without this check a tag record of length 0 would keep the walk at the same position for
        // ever.
        if (length == 0)
            break;
        position += length;
    }
    return result;
}

// Feeds a copy, because the writer may change the packet it is given: it clears the index offset
// of a header block. Tests can therefore go on using their header as the original. A test that
// wants to see the change passes a non-const Bytes and so gets the overload above.
int Feed(CStreamFileWriter& writer, const Bytes& packet)
{
    Bytes copy = packet;
    return Feed(writer, copy);
}

// The saved form of a header packet: index offset and stream length 0.
Bytes Saved(const HeaderBlock& header)
{
    // Works on a copy, so that a test can compare both forms. Offset 46 is counted from the start
    // of the file, which works because the header block is the first thing in it.
    Bytes saved = header.bytes;
    SetU32(saved, header.indexRecord + 8, 0);
    SetU32(saved, 46, 0);
    return saved;
}

// Counts matches at every position, overlapping ones too. A haystack shorter than the needle gives
// 0; an empty needle would match everywhere, so it makes no sense here.
size_t CountOf(const Bytes& haystack, const Bytes& needle)
{
    size_t count = 0;
    for (size_t i = 0; i + needle.size() <= haystack.size(); ++i)
        if (std::equal(needle.begin(), needle.end(), haystack.begin() + static_cast<std::ptrdiff_t>(i)))
            ++count;
    return count;
}

// Googletest builds a new fixture for each test, so each has a temporary folder of its own and the
// same file names can come back from test to test. With OpenWriter's defaults the recordings land
// in "Gate 7\20240105" below it: the colon of the site name becomes a space.
class StreamFileWriterTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with a folder
    // that could not be made.
    void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }

    Bytes Read(const std::string& name)
    {
        const std::string content = m_folder.ReadFile(name);
        return Bytes(content.begin(), content.end());
    }

    // Gives the sorted names of the recordings in a folder below the temporary one. A folder that
    // is missing or has none gives an empty list, so a comparison with the expected names fails
    // instead of the helper.
    std::vector<std::string> FilesIn(const std::string& folder)
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data;
        const HANDLE hFind = ::FindFirstFileA(m_folder.PathOf(folder + "\\*.yrb").c_str(), &data);
        if (hFind == INVALID_HANDLE_VALUE)
            return names;
        // FindFirstFileA has already filled in the first entry, so the name is taken before the
        // next one is asked for.
        do
            names.push_back(data.cFileName);
        while (::FindNextFileA(hFind, &data));
        ::FindClose(hFind);
        // The order in which Windows lists files depends on the file system; the expected lists
        // are in rising order.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The 0 minutes used by default stand for an hour, not for a recording without end, as
    // ARecordingOf0MinutesLastsAnHour shows. The default is thus long enough for the time stamps
    // of the tests that don't look at the end.
    void OpenWriter(CStreamFileWriter& writer, DWORD minutes = 0, const char* site = "Gate:7")
    {
        writer.Open(1, m_folder.Path().c_str(), minutes, site, 2024, 1, 5);
    }

    // The time and the source number go into the file name: 10:20:30 and source 3 give 10203003.
    // The stream length is something other than 0, so that a file with 0 in its place proves the
    // writer cleared it.
    static StreamHeaderFields Fields(int hour, int minute, int second, int source)
    {
        StreamHeaderFields fields;
        fields.hour = hour;
        fields.minute = minute;
        fields.second = second;
        fields.source = source;
        fields.streamLength = 4444;
        return fields;
    }

    TempFolder m_folder;
};

// The header block creates no file yet. It is held until the first data record comes, because the
// file name needs that record's time stamp; only then are the saved header, a marker and the
// record written.
TEST_F(StreamFileWriterTest, WritesTheHeaderPacketAMarkerAndThePackets)
{
    CStreamFileWriter writer;
    OpenWriter(writer);
    const HeaderBlock header = MakeHeaderBlock(Fields(10, 20, 30, 3), 0x1234);
    const Bytes first = DataRecord(kKey, 5000, 30);
    const Bytes second = DataRecord(0, 5040, 30);

    // A non-const copy, so that Feed hands the writer this very block and the cleared index
    // offset, 0x1234 before, can be seen in it.
    Bytes headerPacket = header.bytes;
    EXPECT_EQ(2, Feed(writer, headerPacket));
    EXPECT_TRUE(writer.IsNewFileDue());
    EXPECT_EQ(0u, GetU32(headerPacket, header.indexRecord + 8)) << "index offset cleared in the packet too";
    EXPECT_EQ(2, Feed(writer, first));
    EXPECT_EQ(2, Feed(writer, second));
    writer.Close();

    // 10:20:30 plus the first record's 5 s, source 3, in the site and day folders.
    EXPECT_EQ(std::vector<std::string>{"10203503.yrb"}, FilesIn("Gate 7\\20240105"));
    EXPECT_EQ(m_folder.PathOf("Gate 7\\20240105\\10203503.yrb"), writer.GetFilePath().GetString());
    const Bytes file = Read("Gate 7\\20240105\\10203503.yrb");
    Bytes expected = Saved(header);
    Append(expected, MarkerRecord());
    Append(expected, first);
    Append(expected, second);
    EXPECT_TRUE(expected == file);
    EXPECT_EQ(1u, CountOf(file, MarkerRecord()));
    EXPECT_EQ(MarkerRecord(), Bytes(file.begin() + static_cast<std::ptrdiff_t>(header.bytes.size()),
                                    file.begin() + static_cast<std::ptrdiff_t>(header.bytes.size()) + 8))
        << "the marker is the first record after the header block";
    // The header announced 4444. With 0 in the file, the file source works the length out itself
    // when it opens the recording.
    EXPECT_EQ(0u, GetU32(file, 46)) << "stream length left for the reader";
}

// The marker is part of the header block here, and OnMarker reports it during the walk. The writer
// then adds none of its own, so the first data record follows the saved header directly.
TEST_F(StreamFileWriterTest, AStreamCarryingItsOwnMarkerGetsNoSecond)
{
    CStreamFileWriter writer;
    OpenWriter(writer);
    const HeaderBlock header = MakeHeaderBlock(Fields(10, 20, 30, 3), 0, MarkerRecord(7));
    const Bytes first = DataRecord(kKey, 0, 30);
    Feed(writer, header.bytes);
    Feed(writer, first);
    writer.Close();
    Bytes expected = Saved(header);
    Append(expected, first);
    EXPECT_TRUE(expected == Read("Gate 7\\20240105\\10203003.yrb"));
}

TEST_F(StreamFileWriterTest, TwoHeaderBlocksGiveTwoFiles)
{
    CStreamFileWriter writer;
    OpenWriter(writer);
    const HeaderBlock header1 = MakeHeaderBlock(Fields(10, 20, 30, 3));
    const HeaderBlock header2 = MakeHeaderBlock(Fields(11, 0, 0, 4));
    const Bytes a = DataRecord(kKey, 1000, 20); // exactly 1000 ms: the header's time
    const Bytes b = DataRecord(0, 1040, 20);
    // Time stamps above 1000 ms add their whole seconds to the header's time: 2500 ms gives
    // 11:00:02, and with source 4 the name 11000204.
    const Bytes c = DataRecord(kKey, 2500, 20);
    const Bytes d = DataRecord(0, 2540, 20);
    for (const Bytes* packet : {&header1.bytes, &a, &b, &header2.bytes, &c, &d})
        EXPECT_EQ(2, Feed(writer, *packet));
    writer.Close();

    EXPECT_EQ((std::vector<std::string>{"10203003.yrb", "11000204.yrb"}), FilesIn("Gate 7\\20240105"));
    Bytes expected1 = Saved(header1);
    Append(expected1, MarkerRecord());
    Append(expected1, a);
    Append(expected1, b);
    Append(expected1, header2.bytes); // the new header block still goes to the old file
    EXPECT_TRUE(expected1 == Read("Gate 7\\20240105\\10203003.yrb"));
    // In its own file the second header block has the cleared fields, although the copy at the end
    // of the first file kept its 4444.
    Bytes expected2 = Saved(header2);
    Append(expected2, MarkerRecord());
    Append(expected2, c);
    Append(expected2, d);
    EXPECT_TRUE(expected2 == Read("Gate 7\\20240105\\11000204.yrb"));
}

// The end time is first the plain duration, 1 minute or 60000 ms, and moves by the first record's
// 5000 ms to 65000. The record at 64999 is still inside; the one at 65000 ends the recording but
// is kept in the file.
TEST_F(StreamFileWriterTest, EndsTheRecordingAtItsEndTime)
{
    CStreamFileWriter writer;
    OpenWriter(writer, 1);
    EXPECT_EQ(60000u, writer.GetEndTime());
    const HeaderBlock header = MakeHeaderBlock(Fields(9, 0, 0, 1));
    const Bytes first = DataRecord(kKey, 5000, 10);
    const Bytes before = DataRecord(0, 64999, 10);
    const Bytes last = DataRecord(0, 65000, 10);
    Feed(writer, header.bytes);
    EXPECT_EQ(2, Feed(writer, first));
    EXPECT_EQ(65000u, writer.GetEndTime()) << "grows by the first record's time stamp";
    EXPECT_EQ(2, Feed(writer, before));
    EXPECT_EQ(4, Feed(writer, last));
    EXPECT_STREQ("Saving Complete. ", writer.GetStatusText().GetString());
    EXPECT_FALSE(writer.IsRecording());
    EXPECT_FALSE(writer.IsFileOpen());
    EXPECT_EQ(0u, writer.GetEndTime());

    // Recording stays off, a new header block included.
    EXPECT_EQ(2, Feed(writer, header.bytes));
    // At 70000 ms this record lies past the old end time, yet it gives 2 and not 4: once recording
    // is off, no end is checked and no second file begun.
    EXPECT_EQ(2, Feed(writer, DataRecord(kKey, 70000, 10)));
    EXPECT_EQ(std::vector<std::string>{"09000501.yrb"}, FilesIn("Gate 7\\20240105"));
    Bytes expected = Saved(header);
    Append(expected, MarkerRecord());
    Append(expected, first);
    Append(expected, before);
    Append(expected, last);
    EXPECT_TRUE(expected == Read("Gate 7\\20240105\\09000501.yrb"));
}

// 60 minutes of 60000 ms are 3600000. The first record's 200 ms move the end to 3600200, so
// 3600199 is one millisecond short of it.
TEST_F(StreamFileWriterTest, ARecordingOf0MinutesLastsAnHour)
{
    CStreamFileWriter writer;
    OpenWriter(writer, 0);
    EXPECT_EQ(3600000u, writer.GetEndTime());
    Feed(writer, MakeHeaderBlock(Fields(9, 0, 0, 1)).bytes);
    EXPECT_EQ(2, Feed(writer, DataRecord(kKey, 200, 10)));
    EXPECT_EQ(3600200u, writer.GetEndTime());
    EXPECT_EQ(2, Feed(writer, DataRecord(0, 3600199, 10)));
    EXPECT_EQ(4, Feed(writer, DataRecord(0, 3600200, 10)));
}

// The old file's 20000 bytes must go completely: any of them left behind the new content would
// make the comparison at the end fail.
TEST_F(StreamFileWriterTest, ReplacesAnExistingFileAndKeepsAHeaderOfAnySize)
{
    // CreateDirectoryA makes one level at a time, so the site folder has to come before the day
    // folder.
    ASSERT_TRUE(::CreateDirectoryA(m_folder.PathOf("Gate 7").c_str(), NULL));
    ASSERT_TRUE(::CreateDirectoryA(m_folder.PathOf("Gate 7\\20240105").c_str(), NULL));
    ASSERT_TRUE(m_folder.WriteFile("Gate 7\\20240105\\10203003.yrb", std::string(20000, 'x')));

    CStreamFileWriter writer;
    OpenWriter(writer);
    // The 6000-byte record makes this header block far larger than those of the other tests. The
    // writer has to hold all of it until the first data record, not just a fixed part.
    const HeaderBlock header = MakeHeaderBlock(Fields(10, 20, 30, 3), 99, Info5Record(6000));
    ASSERT_GT(header.bytes.size(), 6000u);
    const Bytes first = DataRecord(kKey, 0, 10);
    Feed(writer, header.bytes);
    EXPECT_EQ(header.bytes.size(), writer.GetSavedHeader().size());
    Feed(writer, first);
    writer.Close();
    Bytes expected = Saved(header);
    Append(expected, MarkerRecord());
    Append(expected, first);
    EXPECT_TRUE(expected == Read("Gate 7\\20240105\\10203003.yrb"));
}

TEST_F(StreamFileWriterTest, ReportsFileErrorsWithTheirTexts)
{
    ASSERT_TRUE(m_folder.WriteFile("plain.txt", "not a folder"));
    struct Case
    {
        const char* name;
        std::string folder;
        const char* text;
    };
    // The first two cases fail on the file itself, the last two on the folders: there "rec" has no
    // folder above it in which it could exist, so the day folder cannot be made.
    const Case cases[] = {
        {"folder in the file's place", m_folder.Path() + "\\dir", "The file could not be accessed."},
        {"in use", m_folder.Path() + "\\busy", "File could not be created. File is being used by other application !"},
        {"folder below a file", m_folder.PathOf("plain.txt") + "\\rec", "File Path is invalid."},
        {"recording folder missing", m_folder.PathOf("missing") + "\\rec", "File Path is invalid."},
    };
    // What stands in the way: a folder where the file goes, a file another program holds.
    for (const char* folder : {"dir", "busy"})
    {
        ASSERT_TRUE(::CreateDirectoryA(m_folder.PathOf(folder).c_str(), NULL));
        ASSERT_TRUE(::CreateDirectoryA(m_folder.PathOf(std::string(folder) + "\\Gate 7").c_str(), NULL));
        ASSERT_TRUE(::CreateDirectoryA(m_folder.PathOf(std::string(folder) + "\\Gate 7\\20240105").c_str(), NULL));
    }
    // A folder with the recording's own name: Windows refuses to open it as a file and reports
    // that access is denied.
    ASSERT_TRUE(::CreateDirectoryA(m_folder.PathOf("dir\\Gate 7\\20240105\\10203003.yrb").c_str(), NULL));
    ASSERT_TRUE(m_folder.WriteFile("busy\\Gate 7\\20240105\\10203003.yrb", "old"));
    // Share mode 0 makes other attempts to open the file fail with a sharing violation until the
    // handle is closed.
    const HANDLE hBusy = ::CreateFileA(m_folder.PathOf("busy\\Gate 7\\20240105\\10203003.yrb").c_str(), GENERIC_READ, 0,
                                       NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hBusy);

    const HeaderBlock header = MakeHeaderBlock(Fields(10, 20, 30, 3));
    for (const Case& c : cases)
    {
        CStreamFileWriter writer;
        writer.Open(1, c.folder.c_str(), 0, "Gate:7", 2024, 1, 5);
        // The header packet succeeds even where no file can be made, since the file is not created
        // before the first data record. The failure shows in the next packet as result 0.
        EXPECT_EQ(2, Feed(writer, header.bytes)) << c.name;
        EXPECT_EQ(0, Feed(writer, DataRecord(kKey, 0, 10))) << c.name;
        EXPECT_STREQ(c.text, writer.GetStatusText().GetString()) << c.name;
        EXPECT_FALSE(writer.IsFileOpen()) << c.name;
        // Later packets have no file to go to.
        EXPECT_EQ(2, Feed(writer, DataRecord(0, 40, 10))) << c.name;
    }
    ::CloseHandle(hBusy);
    // Read only after CloseHandle, because the exclusive handle would keep the test out as well.
    // The content shows that the failed attempt did not empty the file.
    EXPECT_EQ("old", m_folder.ReadFile("busy\\Gate 7\\20240105\\10203003.yrb"));
}

TEST_F(StreamFileWriterTest, MakeDateFolderCreatesOnlyTheMissingLevels)
{
    // The recording folder must exist: only the levels added below it are created.
    ASSERT_TRUE(::CreateDirectoryA(m_folder.PathOf("Gate 7").c_str(), NULL));
    CStreamFileWriter writer;
    // The recording folder already ends in the site folder's name, so only the day folder is added
    // and no second "Gate 7" appears inside the first.
    writer.Open(1, (m_folder.Path() + "\\Gate 7").c_str(), 0, "Gate:7", 2023, 12, 31);
    const CString folder = writer.MakeDateFolder();
    EXPECT_EQ(m_folder.PathOf("Gate 7\\20231231\\"), folder.GetString());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(m_folder.PathOf("Gate 7\\20231231").c_str()));
    EXPECT_FALSE(m_folder.Exists("Gate 7\\Gate 7")) << "the site folder is there already";
    EXPECT_STREQ(folder.GetString(), writer.MakeDateFolder().GetString()) << "existing folders are no error";

    // An empty site name gives the folder "__". Here the recording folder is the temporary folder
    // itself, so both the site and the day level have to be made.
    writer.Open(1, m_folder.Path().c_str(), 0, "", 2023, 12, 31);
    EXPECT_EQ(m_folder.PathOf("__\\20231231\\"), writer.MakeDateFolder().GetString());
    EXPECT_TRUE(m_folder.Exists("__\\20231231"));
}

TEST_F(StreamFileWriterTest, WritesNothingWhenNotRecording)
{
    CStreamFileWriter writer;
    // The first argument, 0, turns recording off; the other arguments are those that record in the
    // other tests.
    writer.Open(0, m_folder.Path().c_str(), 0, "Gate:7", 2024, 1, 5);
    Bytes header = MakeHeaderBlock(Fields(10, 20, 30, 3), 0x1234).bytes;
    // The copy holds the index offset 0x1234, which a recording writer would have cleared in the
    // packet.
    const Bytes original = header;
    EXPECT_EQ(2, Feed(writer, header));
    EXPECT_TRUE(original == header) << "the packet is left alone";
    EXPECT_FALSE(writer.IsNewFileDue());
    EXPECT_EQ(2, Feed(writer, DataRecord(kKey, 0, 10)));
    // With recording on, this time stamp would be far beyond the hour that 0 minutes stand for and
    // would give 4.
    EXPECT_EQ(2, Feed(writer, DataRecord(kKey, 99999999, 10))) << "no end time either";
    EXPECT_FALSE(m_folder.Exists("Gate 7"));
}

} // namespace
