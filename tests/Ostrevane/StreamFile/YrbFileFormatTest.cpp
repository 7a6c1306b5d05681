// The stream file readers on files made by the tests' own maker, natively under the
// sanitizers and under Wine.

#include "YrbFileFormat.h"
#include "YrbTestFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
using namespace YrbTest;
using YrbFile::IndexEntry;
using YrbFile::MemoryBytes;

// Writes each word with PutU32, so the two words the cases pass give the 8 bytes of a record head:
// the tag word first, then the word that holds a length or, for a marker, a value.
Bytes Head8(std::initializer_list<std::uint32_t> words)
{
    Bytes out;
    for (std::uint32_t word : words)
        PutU32(out, word);
    return out;
}

// A byte source whose reads stop short from a given position on, as a failing disk would.
class FailingBytes : public YrbFile::ByteSource
{
public:
    // Keeps a reference to the bytes, so they must outlive the source and a temporary must not be
    // passed. failFrom is the one limit ReadAt checks, so it must not lie past the end of the
    // bytes.
    FailingBytes(const Bytes& bytes, ULONGLONG failFrom)
        : m_bytes(bytes)
        , m_failFrom(failFrom)
    {}
    // Reports the full size although reads stop earlier, so that a reader can tell a failing read
    // inside the file from the end of the file.
    ULONGLONG GetSize() const override { return m_bytes.size(); }
    UINT ReadAt(ULONGLONG position, void* buffer, UINT count) override
    {
        // A read that crosses the limit returns the count up to it and copies nothing: with the
        // limit at 31, a read of 8 bytes from 29 returns 2, and one from 31 returns 0.
        if (position + count > m_failFrom)
            return position >= m_failFrom ? 0 : static_cast<UINT>(m_failFrom - position);
        std::memcpy(buffer, m_bytes.data() + position, count);
        return count;
    }

private:
    const Bytes& m_bytes;
    ULONGLONG m_failFrom;
};

struct HeadCase
{
    const char* name;
    Bytes head;
    YrbFile::RecordKind kind;
    // Not compared for RECORD_END, where there is no record to step over.
    DWORD length;
};

// The kind of a record decides where its length comes from. A data record carries its own and
// needs at least 8; the file header and marker tags count 8 whatever their second word says; the
// other known tags take the second word. A bad record still reports the length it claimed, such as
// 7 or 0x80000000.
TEST(YrbRecordHead, ClassifiesDataAndTagRecordsByTheirOwnLength)
{
    const HeadCase cases[] = {
        {"data record", DataRecord(kKey, 1234, 30), YrbFile::RECORD_DATA, 39},
        {"smallest data record", Bytes{8, 0, 0, 0, 0, 0, 0, 0}, YrbFile::RECORD_DATA, 8},
        {"data record below 8 bytes", Bytes{7, 0, 0x80, 0, 0, 0, 0, 0}, YrbFile::RECORD_BAD, 7},
        {"data record of 1 byte", Bytes{1, 0, 0, 0, 0, 0, 0, 0}, YrbFile::RECORD_BAD, 1},
        {"file header counts 8 whatever follows", Head8({kFileHeaderTag, 5000}), YrbFile::RECORD_TAG, 8},
        {"marker counts 8 whatever its value", Head8({kMarkerTag, 0xFFFFFFFFu}), YrbFile::RECORD_TAG, 8},
        {"stream header by its length", Head8({kStreamHeaderTag, 60}), YrbFile::RECORD_TAG, 60},
        {"index announcement by its length", Head8({kIndexTag, 16}), YrbFile::RECORD_TAG, 16},
        {"info 5 by its length", Head8({kInfo5Tag, 9}), YrbFile::RECORD_TAG, 9},
        {"tag record claiming 4 bytes", Head8({kVideoTag, 4}), YrbFile::RECORD_BAD, 4},
        {"tag record claiming 0 bytes", Head8({kAudioTag, 0}), YrbFile::RECORD_BAD, 0},
        {"tag record claiming 2 GB", Head8({kStreamHeaderTag, 0x80000000u}), YrbFile::RECORD_BAD, 0x80000000u},
        {"unknown tag ends the records", Head8({0xFFF80000u, 20}), YrbFile::RECORD_END, 0},
        {"zero word ends the records", Head8({0, 0}), YrbFile::RECORD_END, 0},
    };
    for (const HeadCase& c : cases)
    {
        const YrbFile::RecordHead head = YrbFile::ParseRecordHead(c.head.data());
        EXPECT_EQ(c.kind, head.kind) << c.name;
        if (c.kind != YrbFile::RECORD_END)
        {
            EXPECT_EQ(c.length, head.dwLength) << c.name;
        }
    }
}

TEST(YrbRecordHead, ReadsTheDataRecordFields)
{
    // The flags come back whole as 0x83, and their low bits must not be taken for a fragment
    // count, which stays 0. The time stamp has four different bytes, so a wrong byte order would
    // show.
    const Bytes key = DataRecord(kKey | 0x03, 0x01020304, 10);
    YrbFile::RecordHead head = YrbFile::ParseRecordHead(key.data());
    EXPECT_TRUE(head.IsKeyUnit());
    EXPECT_EQ(0x01020304u, head.dwTimeStamp);
    EXPECT_EQ(0x83, head.byFlags);
    EXPECT_EQ(0, head.FragmentCount());

    // Here the flags are 0 and the count of 3 comes from the Fragment the record is made with. The
    // time stamp must still read as 77 beside the fragment fields.
    const Bytes fragment = DataRecord(0, 77, 10, Fragment{3, 1, 90});
    head = YrbFile::ParseRecordHead(fragment.data());
    EXPECT_FALSE(head.IsKeyUnit());
    EXPECT_EQ(3, head.FragmentCount());
    EXPECT_EQ(77u, head.dwTimeStamp);

    // A tag record is no key unit whatever its bytes say.
    const Bytes tag = Head8({kStreamHeaderTag, 0x80808080u});
    EXPECT_FALSE(YrbFile::ParseRecordHead(tag.data()).IsKeyUnit());
}

// Code that steps through a file goes by these results, so the plain end, a record that does not
// fit and a failed read have to stay apart.
TEST(YrbRecordHead, ReadAtChecksTheRecordAgainstTheFile)
{
    Bytes file = DataRecord(kKey, 10, 20);        // 29 bytes
    Append(file, Bytes{40, 0, 0, 0, 0, 0, 0, 0}); // claims 40 bytes, 8 are there
    MemoryBytes bytes(file.data(), file.size());
    YrbFile::RecordHead head;
    EXPECT_EQ(YrbFile::READ_OK, YrbFile::ReadRecordHeadAt(bytes, 0, head));
    // The head at 29 is whole, but the 40 bytes it claims exceed the 8 left of the 37-byte file,
    // so this is damage and not the end.
    EXPECT_EQ(YrbFile::READ_BAD, YrbFile::ReadRecordHeadAt(bytes, 29, head));
    EXPECT_EQ(YrbFile::READ_AT_END, YrbFile::ReadRecordHeadAt(bytes, 33, head)) << "a partial head at the end";
    EXPECT_EQ(YrbFile::READ_AT_END, YrbFile::ReadRecordHeadAt(bytes, file.size(), head));
    EXPECT_EQ(YrbFile::READ_AT_END, YrbFile::ReadRecordHeadAt(bytes, file.size() + 100, head));

    // All 8 bytes of the head at 29 lie inside the file, yet the source gives at most 2 of them.
    // That must not pass for the end of the file, or a disk error would look like a shorter
    // recording.
    FailingBytes failing(file, 31);
    EXPECT_EQ(YrbFile::READ_FAILED, YrbFile::ReadRecordHeadAt(failing, 29, head)) << "short read inside the file";
}

struct FileHeaderCase
{
    const char* name;
    Bytes file;
    bool valid;
};

TEST(YrbFileHeader, AcceptsOnlyAHeaderBlockThatFitsTheFileAndTheRecordBuffer)
{
    // 4088 bytes and the 8 before the block make 4096. The resize fills the block with zeros and
    // the file is still accepted, so the check covers the lengths and not the records inside.
    Bytes largest = FileHeaderRecord(4088);
    largest.resize(8 + 4088);
    // The file holds 100 bytes more than the block needs, so the size limit alone can refuse it.
    Bytes tooLarge = FileHeaderRecord(4089);
    tooLarge.resize(8 + 4089 + 100);
    // One byte short: the block claims 500 bytes and 499 are there.
    Bytes lying = FileHeaderRecord(500);
    lying.resize(8 + 499);
    Bytes wrongTag = Head8({kStreamHeaderTag, 0});
    const FileHeaderCase cases[] = {
        {"made file", FileBuilder().bytes, true},
        {"empty header block", FileHeaderRecord(0), true},
        {"4088-byte block", largest, true},
        {"4089-byte block", tooLarge, false},
        {"block longer than the file", lying, false},
        {"not a file header", wrongTag, false},
        {"seven bytes", Bytes{0, 0, 0xFF, 0xFF, 0, 0, 0}, false},
        {"empty file", Bytes(), false},
    };
    for (const FileHeaderCase& c : cases)
    {
        MemoryBytes bytes(c.file.data(), c.file.size());
        YrbFile::FileHeader header;
        EXPECT_EQ(c.valid, YrbFile::ReadFileHeader(bytes, header)) << c.name;
    }

    const FileBuilder made;
    MemoryBytes bytes(made.bytes.data(), made.bytes.size());
    YrbFile::FileHeader header;
    ASSERT_TRUE(YrbFile::ReadFileHeader(bytes, header));
    EXPECT_EQ(made.firstRecord, header.nFirstRecord);
    // The block length leaves out the 8 bytes of the file header record, while nFirstRecord counts
    // from the start of the file.
    EXPECT_EQ(made.firstRecord - 8, header.dwHeaderLength);
}

TEST(YrbFileHeader, ReadsTheLeadingStreamHeader)
{
    StreamHeaderFields fields;
    fields.hour = 23;
    fields.minute = 30;
    fields.second = 5;
    fields.streamLength = 987654;
    fields.source = 12;
    const FileBuilder made(fields);
    MemoryBytes bytes(made.bytes.data(), made.bytes.size());
    YrbFile::FileHeader header;
    ASSERT_TRUE(YrbFile::ReadFileHeader(bytes, header));
    YrbStreamHeader info;
    ASSERT_TRUE(YrbFile::ReadLeadingStreamHeader(bytes, header, info));
    EXPECT_EQ(987654u, info.dwElapsedMs);
    // The date is not set above, so these three values are the defaults of StreamHeaderFields;
    // changing those defaults breaks this test.
    EXPECT_EQ(2024, info.wYear);
    EXPECT_EQ(1, info.byMonth);
    EXPECT_EQ(5, info.byDay);
    EXPECT_EQ(23, info.byHour);
    EXPECT_EQ(30, info.byMinute);
    EXPECT_EQ(5, info.bySecond);
    EXPECT_EQ(12, info.bySourceNumber);
    // Reads the length from the raw bytes as well, which ties the fixed file offset to the field
    // the parser reads.
    EXPECT_EQ(987654u, GetU32(made.bytes, YrbFile::STREAM_LENGTH_FILE_OFFSET));

    // A block that starts with another record, or a stream header running past the block.
    Bytes videoFirst = FileHeaderRecord(static_cast<std::uint32_t>(VideoInfoRecord().size()));
    Append(videoFirst, VideoInfoRecord());
    // The file holds the whole stream header but the block claims just 44 bytes of it, so the end
    // of the block is the limit that counts, not the end of the file.
    Bytes cut = FileHeaderRecord(44);
    Append(cut, StreamHeaderRecord(fields));
    for (const Bytes* file : {&videoFirst, &cut})
    {
        MemoryBytes other(file->data(), file->size());
        // Both files pass this check and fail the next one: a valid file header does not promise a
        // leading stream header, so a caller has to look at both results.
        ASSERT_TRUE(YrbFile::ReadFileHeader(other, header));
        EXPECT_FALSE(YrbFile::ReadLeadingStreamHeader(other, header, info));
    }
}

// Tag records carry no time but must be stepped over by their own length. A scan that stopped at
// the header block in the middle would give 40 instead of 120.
TEST(YrbStreamLength, IsTheLastDataTimeStampSteppingOverTagRecords)
{
    FileBuilder made;
    made.Record(MarkerRecord()); // a recording's marker first
    made.Data(kKey, 0);
    made.Data(0, 40);
    const HeaderBlock restart = MakeHeaderBlock(StreamHeaderFields());
    made.Record(restart.bytes); // the stream restarted inside the file
    made.Record(MarkerRecord());
    made.Data(kKey, 80);
    made.Data(0, 120);
    MemoryBytes bytes(made.bytes.data(), made.bytes.size());
    EXPECT_EQ(120u, YrbFile::ScanStreamLength(bytes, made.firstRecord));
}

// The first three tails put a whole record with time 300 behind the stop, so a scan that read on
// would return 300. The cut record carries 999 itself and lacks its last 5 bytes, so its time must
// not count either. In each case the 200 before the tail stays the result.
TEST(YrbStreamLength, EndsAtTheEndOfTheRecordArea)
{
    Bytes cutRecord = DataRecord(0, 999, 30);
    cutRecord.resize(cutRecord.size() - 5);
    Bytes unknownTag = Head8({0xFFF90000u, 8});
    Append(unknownTag, DataRecord(0, 300, 20));
    Bytes zeroWord = Head8({0, 0});
    Append(zeroWord, DataRecord(0, 300, 20));
    Bytes tooShort{5, 0, 0, 0, 0, 0, 0, 0};
    Append(tooShort, DataRecord(0, 300, 20));
    struct Case
    {
        const char* name;
        Bytes tail;
    };
    const Case cases[] = {
        {"unknown tag", unknownTag},        {"zero word", zeroWord},
        {"record below 8 bytes", tooShort}, {"record running past the end", cutRecord},
        {"partial head", Bytes{20, 0, 0}},
    };
    for (const Case& c : cases)
    {
        FileBuilder made;
        made.Data(kKey, 100);
        made.Data(0, 200);
        made.Record(c.tail);
        MemoryBytes bytes(made.bytes.data(), made.bytes.size());
        EXPECT_EQ(200u, YrbFile::ScanStreamLength(bytes, made.firstRecord)) << c.name;
    }

    // Without data records the length is 0, the same value a header without a stream length holds.
    const FileBuilder empty;
    MemoryBytes bytes(empty.bytes.data(), empty.bytes.size());
    EXPECT_EQ(0u, YrbFile::ScanStreamLength(bytes, empty.firstRecord));
}

// Each pair is the offset first and the time stamp second, the order of the IndexEntry fields.
std::vector<IndexEntry> Entries(std::initializer_list<std::pair<DWORD, DWORD>> items)
{
    std::vector<IndexEntry> entries;
    for (const auto& item : items)
        entries.push_back(IndexEntry{item.first, item.second});
    return entries;
}

// The size check leaves this helper before the loop could index past the shorter list. It ends the
// helper only; the calling test goes on.
void ExpectEntries(const std::vector<IndexEntry>& expected, const std::vector<IndexEntry>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i].dwOffset, actual[i].dwOffset) << "entry " << i;
        EXPECT_EQ(expected[i].dwTimeStamp, actual[i].dwTimeStamp) << "entry " << i;
    }
}

// The stored offsets count from the start of the file, as the ones Data returns do, and come back
// unchanged. The index is added last because it needs the offsets of the records before it.
TEST(YrbStoredIndex, IsReadFromTheBlockTheAnnouncementNames)
{
    FileBuilder made;
    const std::uint32_t a = static_cast<std::uint32_t>(made.Data(kKey, 0));
    made.Data(0, 40);
    const std::uint32_t b = static_cast<std::uint32_t>(made.Data(kKey, 1000));
    made.StoredIndex({{a, 0}, {b, 1000}});
    MemoryBytes bytes(made.bytes.data(), made.bytes.size());
    YrbFile::FileHeader header;
    ASSERT_TRUE(YrbFile::ReadFileHeader(bytes, header));
    std::vector<IndexEntry> entries;
    ASSERT_TRUE(YrbFile::LoadStoredIndex(bytes, header, entries));
    ExpectEntries(Entries({{a, 0}, {b, 1000}}), entries);
}

TEST(YrbStoredIndex, IsRefusedWhenMissingEmptyOrDamaged)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing. indexBlock
        // is the file offset of the index block that StoredIndex returned.
        void (*damage)(FileBuilder& made, std::size_t indexBlock);
    };
    // The edits follow the layout of the index block: the count is in bytes 8 and 9, low byte
    // first, and the entries of 8 bytes start at 10, so 18 is the offset of the second one.
    // Setting byte 9 to 0x40 turns the count 2 into 0x4002, or 16386. Offset 4 lies inside the
    // file but before the first record.
    const Case cases[] = {
        {"count 0", [](FileBuilder& made, std::size_t at) { made.bytes[at + 8] = made.bytes[at + 9] = 0; }},
        {"count beyond the file", [](FileBuilder& made, std::size_t at) { made.bytes[at + 9] = 0x40; }},
        {"not an index block", [](FileBuilder& made, std::size_t at) { SetU32(made.bytes, at, kMarkerTag); }},
        {"entry outside the records", [](FileBuilder& made, std::size_t at) { SetU32(made.bytes, at + 10, 4); }},
        {"entry past the end", [](FileBuilder& made, std::size_t at) { SetU32(made.bytes, at + 18, 0x7FFFFFFF); }},
        {"no index offset",
         [](FileBuilder& made, std::size_t) {
             // Steps over the 8-byte file header, the stream header, the video description and the
             // first 8 bytes of the announcement to reach its index offset. It holds as long as
             // the maker writes the records in this order.
             const std::size_t field =
                 8 + StreamHeaderRecord(StreamHeaderFields()).size() + VideoInfoRecord().size() + 8;
             SetU32(made.bytes, field, 0);
         }},
        {"index offset past the end",
         [](FileBuilder& made, std::size_t) {
             const std::size_t field =
                 8 + StreamHeaderRecord(StreamHeaderFields()).size() + VideoInfoRecord().size() + 8;
             SetU32(made.bytes, field, 0xFFFFFFF0u);
         }},
        {"block cut short", [](FileBuilder& made, std::size_t) { made.bytes.resize(made.bytes.size() - 3); }},
    };
    for (const Case& c : cases)
    {
        FileBuilder made;
        const std::uint32_t a = static_cast<std::uint32_t>(made.Data(kKey, 0));
        const std::uint32_t b = static_cast<std::uint32_t>(made.Data(kKey, 1000));
        const std::size_t at = made.StoredIndex({{a, 0}, {b, 1000}});
        c.damage(made, at);
        MemoryBytes bytes(made.bytes.data(), made.bytes.size());
        YrbFile::FileHeader header;
        ASSERT_TRUE(YrbFile::ReadFileHeader(bytes, header)) << c.name;
        // Starts with a stale entry to prove that a refusal empties the list. A caller can then
        // pass the same list on to BuildIndex.
        std::vector<IndexEntry> entries{IndexEntry{1, 1}};
        EXPECT_FALSE(YrbFile::LoadStoredIndex(bytes, header, entries)) << c.name;
        EXPECT_TRUE(entries.empty()) << c.name;
    }
}

TEST(YrbStoredIndex, IsLookedForAmongTheFirstTenRecordsOnly)
{
    // With 7 info records the announcement is record 7 + 3 = 10 and is found; with 8 it is the
    // eleventh and the intact index goes unused.
    for (int infoRecords : {7, 8})
    {
        Bytes extra;
        for (int i = 0; i < infoRecords; ++i)
            Append(extra, Info5Record(13));
        FileBuilder made(StreamHeaderFields(), extra);
        const std::uint32_t a = static_cast<std::uint32_t>(made.Data(kKey, 0));
        made.StoredIndex({{a, 0}});
        MemoryBytes bytes(made.bytes.data(), made.bytes.size());
        YrbFile::FileHeader header;
        ASSERT_TRUE(YrbFile::ReadFileHeader(bytes, header));
        std::vector<IndexEntry> entries;
        // Stream header, video description, the info records, then the announcement.
        const bool tenth = infoRecords + 3 <= 10;
        EXPECT_EQ(tenth, YrbFile::LoadStoredIndex(bytes, header, entries)) << infoRecords;
    }
}

// A key unit gets an entry when its time differs from that of the key unit before it, not from all
// earlier ones. So the restarted stream gets an entry for time 0 again at c, and the times in the
// list need not rise. The three fragments at 1000 share one time and give one entry.
TEST(YrbBuiltIndex, HoldsOneEntryPerKeyTimeSteppingOverTagRecords)
{
    FileBuilder made;
    made.Record(MarkerRecord()); // a recording's marker
    const std::uint32_t a = static_cast<std::uint32_t>(made.Data(kKey, 0));
    made.Data(0, 40);
    const std::uint32_t b = static_cast<std::uint32_t>(made.Fragmented(kKey, 1000, 3)); // one entry
    made.Data(0, 1040);
    made.Record(MakeHeaderBlock(StreamHeaderFields()).bytes); // restarted header block
    made.Record(MarkerRecord());
    const std::uint32_t c = static_cast<std::uint32_t>(made.Data(kKey, 0));
    made.Data(kKey, 0); // same key time: no entry
    const std::uint32_t d = static_cast<std::uint32_t>(made.Data(kKey, 2000));
    MemoryBytes bytes(made.bytes.data(), made.bytes.size());

    std::vector<int> progress;
    std::vector<IndexEntry> entries;
    YrbFile::BuildIndex(bytes, made.firstRecord, entries, [&](int percent) { progress.push_back(percent); });
    ExpectEntries(Entries({{a, 0}, {b, 1000}, {c, 0}, {d, 2000}}), entries);

    // Progress is the position of a record as a whole percentage of the file size. It starts at
    // the share of the header block and ends at the start of the last record, so a display must
    // not wait for 100.
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(static_cast<int>(made.firstRecord * 100 / made.bytes.size()), progress.front());
    EXPECT_EQ(static_cast<int>(static_cast<std::size_t>(d) * 100 / made.bytes.size()), progress.back());
}

TEST(YrbBuiltIndex, ReportsHalfWayAtTheMiddleOfTheFile)
{
    // Equal records from offset 0 of the record area: the record at the middle reports 50.
    Bytes file = FileHeaderRecord(0);
    // The header block is empty, so the records start at 8. The one at 449 gives 44900 / 899 = 49
    // and the next at 458 gives 50, rounded down. The times differ by 40, so each of the 99
    // records gets an entry.
    for (int i = 0; i < 99; ++i)
        Append(file, DataRecord(kKey, static_cast<std::uint32_t>(i * 40), 0)); // 9 bytes each
    // 899 bytes: the record at 458 is the first past the middle.
    MemoryBytes bytes(file.data(), file.size());
    std::vector<int> progress;
    std::vector<IndexEntry> entries;
    YrbFile::BuildIndex(bytes, 8, entries, [&](int percent) { progress.push_back(percent); });
    EXPECT_EQ(99u, entries.size());
    EXPECT_NE(progress.end(), std::find(progress.begin(), progress.end(), 50));
    EXPECT_EQ(98, progress.back()); // the last record starts at 890 of 899
}

// The times differ, so each of the 14410 records would earn an entry. The first 14400 are kept and
// the last 10 dropped, which makes the last entry the record at 8 + 14399 * 9 = 129599.
TEST(YrbBuiltIndex, KeepsAtMost14400Entries)
{
    Bytes file = FileHeaderRecord(0);
    for (std::uint32_t i = 0; i < 14410; ++i)
        Append(file, DataRecord(kKey, i, 0));
    MemoryBytes bytes(file.data(), file.size());
    std::vector<IndexEntry> entries;
    // An empty progress function is allowed.
    YrbFile::BuildIndex(bytes, 8, entries, YrbFile::ProgressFunction());
    ASSERT_EQ(14400u, entries.size());
    EXPECT_EQ(14399u, entries.back().dwTimeStamp);
    EXPECT_EQ(8u + 14399u * 9u, entries.back().dwOffset);
}

// A record with a bad length gives no way to find the next one, so the key unit at 1000 is not
// reached. The entry found before the damage stays usable.
TEST(YrbBuiltIndex, StopsAtDamage)
{
    FileBuilder made;
    const std::uint32_t a = static_cast<std::uint32_t>(made.Data(kKey, 0));
    made.Record(Bytes{3, 0, 0x80, 0, 0, 0, 0, 0}); // below 8 bytes
    made.Data(kKey, 1000);
    MemoryBytes bytes(made.bytes.data(), made.bytes.size());
    std::vector<IndexEntry> entries;
    YrbFile::BuildIndex(bytes, made.firstRecord, entries, YrbFile::ProgressFunction());
    ExpectEntries(Entries({{a, 0}}), entries);
}

struct ChoiceCase
{
    const char* name;
    DWORD time;
    DWORD streamLength;
    // Number of the chosen entry, counted from 0.
    int expected;
};

// Entry i lies at (i + 1) * 1000 ms. For 4400 the distances are 400 to entry 3 and 600 to entry 4,
// so 3 wins; at 4500 both are 500 and the earlier one is taken. The stream length may steer the
// search but must not change the result, even when it is 0 or far too small for the times in the
// list.
TEST(YrbSeekChoice, TakesTheNearestKeyUnitTheEarlierOnATie)
{
    // Key units at 1000, 2000, ..., 10000 ms.
    std::vector<IndexEntry> entries;
    for (DWORD i = 0; i < 10; ++i)
        entries.push_back(IndexEntry{100 + i * 50, (i + 1) * 1000});
    const ChoiceCase cases[] = {
        {"before the first", 0, 10000, 0},
        {"at the first", 1000, 10000, 0},
        {"after the last", 60000, 10000, 9},
        {"at the last", 10000, 10000, 9},
        {"exact", 4000, 10000, 3},
        {"nearer the earlier", 4400, 10000, 3},
        {"nearer the later", 4600, 10000, 4},
        {"tie takes the earlier", 4500, 10000, 3},
        {"estimate past the time", 2100, 1000, 1}, // estimate 18, clamped to 9, wraps
        {"estimate at the end", 9900, 10000, 9},
        {"stream length 0 starts at 0", 7700, 0, 7},
        {"stream length 1", 5200, 1, 4},
        {"huge time and tiny length", 9999, 1, 9},
    };
    for (const ChoiceCase& c : cases)
        EXPECT_EQ(c.expected, YrbFile::ChooseIndexEntry(entries, c.time, c.streamLength)) << c.name;

    // An empty list gives -1, which a caller must test before using the result as an index. A
    // single entry is chosen for times on either side of it.
    EXPECT_EQ(-1, YrbFile::ChooseIndexEntry(std::vector<IndexEntry>(), 500, 1000));
    const std::vector<IndexEntry> one{IndexEntry{64, 3000}};
    EXPECT_EQ(0, YrbFile::ChooseIndexEntry(one, 500, 1000));
    EXPECT_EQ(0, YrbFile::ChooseIndexEntry(one, 5000, 1000));
}

// Only key units count: the record at 1500 matches the time asked for exactly, yet the walk
// returns a, as 1000 and 2000 are equally far. Outside the range of key units it falls back to the
// first record, so 9000 gives the start and not c, whereas ChooseIndexEntry would take the last
// entry.
TEST(YrbSeekWalk, FindsTheNearestKeyUnitWithoutAnIndex)
{
    FileBuilder made;
    made.Record(MarkerRecord());
    made.Data(0, 0);
    const ULONGLONG a = made.Data(kKey, 1000);
    made.Data(0, 1500);
    const ULONGLONG b = made.Data(kKey, 2000);
    const ULONGLONG c = made.Data(kKey, 3000);
    MemoryBytes bytes(made.bytes.data(), made.bytes.size());
    struct Case
    {
        const char* name;
        DWORD time;
        ULONGLONG expected;
    };
    const Case cases[] = {
        {"exact", 2000, b},
        {"nearer the earlier", 2300, b},
        {"nearer the later", 2700, c},
        {"tie takes the earlier", 1500, a},
        {"before every key unit", 10, made.firstRecord},
        {"after every key unit", 9000, made.firstRecord},
    };
    for (const Case& ca : cases)
        EXPECT_EQ(ca.expected, YrbFile::FindKeyUnitByWalk(bytes, made.firstRecord, ca.time)) << ca.name;
}

} // namespace
