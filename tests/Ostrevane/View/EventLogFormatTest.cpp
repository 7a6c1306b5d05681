/*
 * Pins down the event log's byte format and the day arithmetic that decides which files are old. A
 * record's fields are joined with "*+*", encoded as text and stored behind a four-byte length N
 * that counts the closing NUL; reading takes the same steps backwards. Expected bytes are built by
 * the helpers here, with the text encoded by CEncryption, so the framing is checked apart from the
 * encoding. Damaged input is made with RawRecord, whose length and bytes may disagree.
 */
#include "EventLogFormat.h"

#include "CEncryption.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<BYTE> LittleEndian(DWORD dwValue)
{
    return {static_cast<BYTE>(dwValue), static_cast<BYTE>(dwValue >> 8), static_cast<BYTE>(dwValue >> 16),
            static_cast<BYTE>(dwValue >> 24)};
}

// A raw record: N as given and the bytes as given (N need not match them).
std::vector<BYTE> RawRecord(DWORD dwLength, const std::string& bytes)
{
    std::vector<BYTE> out = LittleEndian(dwLength);
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

std::string Encoded(const char* pszPlain)
{
    CEncryption encryption;
    return std::string(encryption.Encode(pszPlain).GetString());
}

EventRecord MakeRecord(DWORD dwKind, const char* sites, const char* address, const char* text, const char* time,
                       const char* channels)
{
    EventRecord record;
    record.dwKind = dwKind;
    record.strSiteNames = sites;
    record.strAddress = address;
    record.strEventText = text;
    record.strTimeText = time;
    record.strChannels = channels;
    return record;
}

// EXPECT rather than ASSERT, so that one run reports every field that differs.
void ExpectRecord(const EventRecord& expected, const EventRecord& actual)
{
    EXPECT_EQ(expected.dwKind, actual.dwKind);
    EXPECT_STREQ(expected.strSiteNames, actual.strSiteNames);
    EXPECT_STREQ(expected.strAddress, actual.strAddress);
    EXPECT_STREQ(expected.strEventText, actual.strEventText);
    EXPECT_STREQ(expected.strTimeText, actual.strTimeText);
    EXPECT_STREQ(expected.strChannels, actual.strChannels);
}
}

TEST(EventLogFormat, SignatureIsTheCrcOfTheProgramsLogTitle)
{
    CEncryption encryption;
    // The length is checked on its own because the CRC covers exactly these 27 characters, without
    // the NUL.
    EXPECT_EQ(27u, std::strlen(EventLogFormat::kSignatureText));
    EXPECT_EQ(encryption.CalcCrc32("Ostrevane Log List File 1.0", 27), EventLogFormat::Signature());
}

TEST(EventLogFormat, JoinsKindAndTextsWithTheSeparator)
{
    const EventRecord record = MakeRecord(0, "Site A,Site B", "127.0.0.2", "Sensor 3 on", "2024/03/01 10:00:00", "1,3");
    EXPECT_STREQ("0*+*Site A,Site B*+*127.0.0.2*+*Sensor 3 on*+*2024/03/01 10:00:00*+*1,3",
                 EventLogFormat::JoinFields(record));
}

TEST(EventLogFormat, SplitsPlainTextsWithAnyNumberOfFields)
{
    struct Case
    {
        const char* plain;
        EventRecord expected;
    };
    // The first three pieces and the last two have fixed places, and whatever lies between them is
    // event text. Seven pieces are one too many, so "E1" and "E2" are joined again with the
    // separator.
    const Case cases[] = {
        {"2*+*S*+*A*+*E*+*T*+*C", MakeRecord(2, "S", "A", "E", "T", "C")},
        // A text that held the separator: the surplus goes back into the event text.
        {"2*+*S*+*A*+*E1*+*E2*+*T*+*C", MakeRecord(2, "S", "A", "E1*+*E2", "T", "C")},
        {"1*+*S*+*A*+*a*+*b*+*c*+*T*+*C", MakeRecord(1, "S", "A", "a*+*b*+*c", "T", "C")},
        // Too few fields: the missing ones are empty.
        {"1*+*S*+*A", MakeRecord(1, "S", "A", "", "", "")},
        {"7", MakeRecord(7, "", "", "", "", "")},
        {"", MakeRecord(0, "", "", "", "", "")},
        {"1*+**+**+**+**+*", MakeRecord(1, "", "", "", "", "")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.plain);
        // Filled with values no row expects, so a field that SplitFields leaves alone shows up as
        // a difference.
        EventRecord record = MakeRecord(9, "x", "x", "x", "x", "x");
        EventLogFormat::SplitFields(c.plain, record);
        ExpectRecord(c.expected, record);
    }
}

TEST(EventLogFormat, StoresTheEncodedTextWithItsLengthAndNul)
{
    const EventRecord record = MakeRecord(1, "Yard", "127.0.0.2", "Video loss", "10:00", "4");
    std::vector<BYTE> bytes;
    ASSERT_TRUE(EventLogFormat::AppendRecord(record, bytes));
    // The plain text has 45 bytes, which encode to 60 characters; with the NUL N is 61 and the
    // whole record takes 65 bytes.
    const std::string text = Encoded("1*+*Yard*+*127.0.0.2*+*Video loss*+*10:00*+*4");
    std::vector<BYTE> expected = RawRecord(static_cast<DWORD>(text.size() + 1), text);
    expected.push_back(0);
    EXPECT_EQ(expected, bytes);

    EventLogFormat::MemoryInput input(bytes.data(), bytes.size());
    EventRecord back;
    ASSERT_EQ(EventLogFormat::READ_RECORD, EventLogFormat::ReadRecord(input, back));
    ExpectRecord(record, back);
    EXPECT_EQ(EventLogFormat::READ_END, EventLogFormat::ReadRecord(input, back));
}

TEST(EventLogFormat, DropsARecordLongerThanTheLimit)
{
    // The encoding makes 4 characters of every 3 bytes, so the longest record that fits has
    // 32764 encoded characters (N 32765); three bytes more make 32768 (N 32769).
    const int nPlainFitting = 3 * 8191;   // "1" and five separators are 16 of them
    const std::string fitting(nPlainFitting - 16, 'e');
    std::vector<BYTE> bytes;
    ASSERT_TRUE(EventLogFormat::AppendRecord(MakeRecord(1, "", "", fitting.c_str(), "", ""), bytes));
    EXPECT_EQ(LittleEndian(32765), std::vector<BYTE>(bytes.begin(), bytes.begin() + 4));
    EXPECT_EQ(4u + 32765u, bytes.size());

    // One byte more is enough to open another group of four: 24574 bytes need 8192 groups, 32768
    // characters, and N becomes 32769.
    const std::string tooLong(nPlainFitting - 16 + 1, 'e');
    std::vector<BYTE> none;
    EXPECT_FALSE(EventLogFormat::AppendRecord(MakeRecord(1, "", "", tooLong.c_str(), "", ""), none));
    // A dropped record must leave no partial bytes behind, or the records after it in the same
    // buffer could not be found.
    EXPECT_TRUE(none.empty());
}

TEST(EventLogFormat, ReaderStopsAtEveryDamagedOrFinalRecord)
{
    const std::string good = Encoded("0*+*S*+*A*+*E*+*T*+*C");
    std::string goodWithNul = good;
    goodWithNul.push_back('\0');
    struct Case
    {
        const char* name;
        std::vector<BYTE> bytes;
        // Counts the records read before the reader stops. The reader does not judge the text: a
        // body of nothing but 'B' still counts, while an empty or blank one ends the reading.
        int nRecords;
    };
    std::vector<Case> cases = {
        {"no record at all", {}, 0},
        {"length cut short", {0x05, 0x00, 0x00}, 0},
        {"body cut short", RawRecord(10, "ABCDE"), 0},
        {"empty record", RawRecord(0, ""), 0},
        {"blank text", RawRecord(5, std::string("    \0", 5)), 0},
        {"length above the limit", RawRecord(32769, std::string(32769, 'A')), 0},
        {"good record", RawRecord(static_cast<DWORD>(goodWithNul.size()), goodWithNul), 1},
        {"text ends at its first NUL", RawRecord(static_cast<DWORD>(good.size() + 4), good + std::string("\0XYZ", 4)), 1},
        {"blanks around the text", RawRecord(static_cast<DWORD>(good.size() + 3), " " + good + " " + std::string(1, '\0')),
         1},
    };
    // The longest record a reader takes: N = 32768.
    cases.push_back({"length at the limit", RawRecord(32768, std::string(32767, 'B') + std::string(1, '\0')), 1});
    // Index 6 is the row "good record"; a row inserted before it shifts the index. The two stray
    // bytes are too few for a length, so reading ends after the second record.
    std::vector<BYTE> twoThenGarbage = cases[6].bytes;
    twoThenGarbage.insert(twoThenGarbage.end(), cases[6].bytes.begin(), cases[6].bytes.end());
    twoThenGarbage.push_back(0x01);
    twoThenGarbage.push_back(0x02);
    cases.push_back({"two records, then two stray bytes", twoThenGarbage, 2});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EventLogFormat::MemoryInput input(c.bytes.data(), c.bytes.size());
        EventRecord record;
        int nRead = 0;
        while (EventLogFormat::ReadRecord(input, record) == EventLogFormat::READ_RECORD)
        {
            ++nRead;
            // No row holds more than two records, so this ends the loop if the reader fails to
            // move forward.
            ASSERT_LE(nRead, 2);
        }
        EXPECT_EQ(c.nRecords, nRead);
    }
}

TEST(EventLogFormat, SignatureNeedsFourBytes)
{
    const BYTE three[3] = {1, 2, 3};
    EventLogFormat::MemoryInput shortInput(three, sizeof three);
    DWORD dwSignature = 0;
    EXPECT_FALSE(EventLogFormat::ReadSignature(shortInput, dwSignature));

    // Lowest byte first: the input is D4 C3 B2 A1.
    const std::vector<BYTE> head = LittleEndian(0xA1B2C3D4);
    EventLogFormat::MemoryInput input(head.data(), head.size());
    ASSERT_TRUE(EventLogFormat::ReadSignature(input, dwSignature));
    EXPECT_EQ(0xA1B2C3D4u, dwSignature);
}

TEST(EventLogFormat, DayNamesAreRealCalendarDates)
{
    struct Case
    {
        const char* day;
        bool valid;
    };
    // Century years are leap years only when divisible by 400, so 2000 has a February 29 and 1900
    // has none. A name must be exactly eight digits, and year 0 is refused although its month and
    // day are valid.
    const Case cases[] = {
        {"20240229", true}, {"20230229", false}, {"20000229", true}, {"19000229", false}, {"20241301", false},
        {"20240100", false}, {"20240431", false}, {"2024031", false}, {"202403011", false}, {"2024a301", false},
        {"", false},         {"00000101", false},
    };
    for (const Case& c : cases)
    {
        long nDays = 0;
        EXPECT_EQ(c.valid, EventLogFormat::DayNumber(c.day, nDays) != FALSE) << c.day;
    }
    // Starts at -1 because the expected day number is 0, so the call itself must have written it.
    long n1970 = -1;
    ASSERT_TRUE(EventLogFormat::DayNumber("19700101", n1970));
    EXPECT_EQ(0, n1970);
    long nLeap = 0;
    long nMarch = 0;
    ASSERT_TRUE(EventLogFormat::DayNumber("20240229", nLeap));
    ASSERT_TRUE(EventLogFormat::DayNumber("20240301", nMarch));
    EXPECT_EQ(1, nMarch - nLeap);
}

TEST(EventLogFormat, PrunesByCalendarDaysAcrossMonthsAndYears)
{
    struct Case
    {
        const char* fileDay;
        const char* writeDay;
        int nInterval;
        bool older;
    };
    // A file is older when more than nInterval days lie between it and the write day: March 6 to
    // March 10 is 4 > 3, March 7 gives 3 and stays. February 26 to March 1, 2024 is 4 days because
    // of the leap day. If either name is not a date, the file does not count as old, so a foreign
    // name is not pruned.
    const Case cases[] = {
        {"20240306", "20240310", 3, true},
        {"20240307", "20240310", 3, false},
        {"20240229", "20240301", 3, false},   // one day, not 72
        {"20240227", "20240301", 3, false},
        {"20240226", "20240301", 3, true},
        {"20231231", "20240101", 3, false},   // one day, not 8870
        {"20231229", "20240101", 3, false},
        {"20231228", "20240101", 3, true},
        {"20240311", "20240310", 3, false},   // a later day
        {"20240310", "20240310", -1, false},  // the write day itself, whatever the interval
        {"20240309", "20240310", 0, true},
        {"abc", "20240310", 3, false},
        {"12345", "20240310", 3, false},
        {"20240101", "", 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.older, EventLogFormat::IsOlderThan(c.fileDay, c.writeDay, c.nInterval) != FALSE)
            << c.fileDay << " against " << c.writeDay << " with " << c.nInterval;
}

TEST(EventLogFormat, DayValueIsTheNamesDecimalNumber)
{
    // This is the number as written, not a count of days, so differences between two values are
    // not days.
    EXPECT_EQ(20240115, EventLogFormat::DayValue("20240115"));
    EXPECT_EQ(0, EventLogFormat::DayValue("abc"));
    EXPECT_EQ(0, EventLogFormat::DayValue("0"));
    EXPECT_GT(EventLogFormat::DayValue("99999999999999999999"), 0);   // saturates
}

TEST(EventLogFormat, OnlyAWholeRecordIsReadable)
{
    // Its 63 plain bytes encode to 84 characters without padding, so the rows below can cut or
    // change it at known places; dropping the last character leaves 83, not a multiple of four.
    const std::string whole = Encoded("1*+*Yard*+*127.0.0.3*+*Video loss (2)*+*2024/03/01 10:00:00*+*2");
    std::string foreign = whole;
    foreign[8] = '\\';
    struct Case
    {
        const char* name;
        std::string stored;
        bool readable;
    };
    // Readable needs a kind of exactly one digit, 0 to 2, and an encoded text with no flaw
    // anywhere. Missing fields do no harm, as the row holding only "2" shows.
    const Case cases[] = {
        {"whole, kind 1", whole, true},
        {"kind 0", Encoded("0*+*a*+*b*+*c*+*d*+*e"), true},
        {"kind 2 without the other fields", Encoded("2"), true},
        {"a kind never written", Encoded("7*+*a*+*b*+*c*+*d*+*e"), false},
        {"no kind", Encoded("*+*a*+*b*+*c*+*d*+*e"), false},
        {"two digits", Encoded("12*+*a*+*b*+*c*+*d*+*e"), false},
        {"a blank after the first group", whole.substr(0, 4) + " " + whole.substr(4), false},
        {"a character outside the alphabet", foreign, false},
        {"cut inside a group", whole.substr(0, whole.size() - 1), false},
        {"padding in the middle", whole.substr(0, 6) + "==" + whole.substr(8), false},
        {"a decoded 0 byte", "MQAA" + whole, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The length is right in each row, so only the content can make a record unreadable.
        const std::vector<BYTE> bytes = RawRecord(static_cast<DWORD>(c.stored.size() + 1), c.stored + '\0');
        EventLogFormat::MemoryInput input(bytes.data(), bytes.size());
        EventRecord record;
        // Starts as the opposite of the expected answer, so a flag that is not set fails the row.
        BOOL bReadable = !c.readable;
        // An unreadable text still returns READ_RECORD: the result tells about the framing, the
        // flag about the content, and a caller can go on to the next record.
        ASSERT_EQ(EventLogFormat::READ_RECORD, EventLogFormat::ReadRecord(input, record, &bReadable));
        EXPECT_EQ(c.readable, bReadable != FALSE);
    }
}
