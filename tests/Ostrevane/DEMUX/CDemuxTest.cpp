// CDemux: record parsing, refusal of records that do not fit, in-place decryption, keys.

#include "CDemux.h"
#include "CEncryption.h"
#include "StreamRecordBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace StreamTest;

// What one ParseRecord call returned: its result and the values it hands back by reference. They
// start at zero and null, so a refusal that sets nothing reads the same as one that clears them.
struct Parsed
{
    BOOL bOk = FALSE;
    UINT nLength = 0;
    const void* pDescription = nullptr;
    DWORD dwType = 0;
};

// The default nAvailable, size_t(-1), means the whole buffer; a smaller number makes the packet
// look cut off without touching the bytes. The buffer is not const because decryption works in
// place, and it must outlive the parse, since a data record's payload pointer leads into it.
Parsed Parse(CDemux& demux, Bytes& bytes, size_t nAvailable = size_t(-1))
{
    Parsed parsed;
    parsed.bOk = demux.ParseRecord(bytes.data(), UINT(nAvailable == size_t(-1) ? bytes.size() : nAvailable),
                                   parsed.nLength, parsed.pDescription, parsed.dwType);
    return parsed;
}

TEST(CDemuxTest, ReportsTheTypeAndLengthOfEachRecordKind)
{
    DataFields data;
    data.payload = Bytes(30, 0x55);
    // The length is that of the record alone. The file header gives 8 although it announces 500,
    // and the data record gives 39, a 9-byte header and 30 bytes of payload. An unknown tag still
    // succeeds, but with type 0xFFF00000, length 0 and no description, so a caller cannot step on
    // by the length alone.
    const struct
    {
        const char* pszName;
        Bytes record;
        DWORD dwType;
        UINT nLength;
    } cases[] = {
        {"file header", FileHeader(500), 0xFFFF0000, 8},
        {"stream header", StreamHeader(), 0xFFF10000, UINT(StreamHeader().size())},
        {"video", VideoInfo(), 0xFFF20000, UINT(VideoInfo().size())},
        {"audio", AudioInfo(), 0xFFF30000, UINT(AudioInfo().size())},
        {"index", IndexRecord(), 0xFFF40000, UINT(IndexRecord().size())},
        {"info 5", WordAndText(0xFFF50000, 9, "five"), 0xFFF50000, UINT(WordAndText(0xFFF50000, 9, "five").size())},
        {"info 6", Info6(3), 0xFFF60000, 8},
        {"data", DataRecord(data), 0xFFF70000, 39},
        {"unknown tag", Bytes{0x00, 0x00, 0xF8, 0xFF, 0x10, 0, 0, 0}, 0xFFF00000, 0},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszName);
        CDemux demux;
        // More bytes behind the record must not matter.
        Bytes bytes = Concat({entry.record, Bytes(20, 0xEE)});
        const Parsed parsed = Parse(demux, bytes);
        EXPECT_TRUE(parsed.bOk);
        EXPECT_EQ(parsed.dwType, entry.dwType);
        EXPECT_EQ(parsed.nLength, entry.nLength);
        EXPECT_EQ(parsed.pDescription == nullptr, entry.dwType == 0xFFF00000);
    }
}

TEST(CDemuxTest, ParsesTheStreamHeaderFields)
{
    StreamHeaderFields fields;
    fields.protection = 0x84;
    fields.checkValue = 0xCAFEF00D;
    fields.elapsedMs = 123456;
    fields.dayOfWeek = 0x83;
    fields.recorderName = ".Gate";
    fields.secondText = "second";
    // Fields not set above, such as the date and the key field, keep the builder's defaults, which
    // are the values expected below.
    Bytes record = StreamHeader(fields);
    CDemux demux;
    ASSERT_TRUE(Parse(demux, record).bOk);
    const YrbStreamHeader& header = demux.GetStreamHeader();
    EXPECT_EQ(header.dwLength, record.size());
    EXPECT_EQ(header.byKept8, 0xA1);
    EXPECT_EQ(header.dwKept9, 0xB2B2B2B2u);
    EXPECT_EQ(header.wYear, 2024);
    EXPECT_EQ(header.byMonth, 5);
    EXPECT_EQ(header.byDay, 17);
    EXPECT_EQ(header.byHour, 13);
    EXPECT_EQ(header.byMinute, 45);
    EXPECT_EQ(header.bySecond, 30);
    // The parser keeps the raw values: the 0x80 bit stays here, and so does the leading dot of the
    // name below.
    EXPECT_EQ(header.byDayOfWeek, 0x83);
    EXPECT_EQ(header.byProtection, 0x84);
    EXPECT_EQ(Bytes(header.keyField, header.keyField + 4), (Bytes{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(header.dwCheckValue, 0xCAFEF00Du);
    EXPECT_EQ(header.dwElapsedMs, 123456u);
    EXPECT_EQ(header.bySourceNumber, 3);
    EXPECT_STREQ(header.recorderName.szText, ".Gate");
    EXPECT_EQ(header.recorderName.nLength, 5);
    EXPECT_STREQ(header.secondText.szText, "second");
}

TEST(CDemuxTest, ParsesVideoAndAudioDescriptionsAndUnpacksTheMap)
{
    VideoFields video;
    video.streamNumber = 2;
    video.pictureStructure = 2;
    video.width = 48;  // 3 x 2 macroblocks: 6 bits in one byte
    video.height = 32;
    video.hasMap = true;
    video.packedMap = {0xA4}; // 1010 01..
    Bytes videoRecord = VideoInfo(video);
    AudioFields audio;
    audio.streamNumber = 5;
    audio.rateDiv10 = 1102;
    audio.channels = 2;
    Bytes audioRecord = AudioInfo(audio);

    CDemux demux;
    ASSERT_TRUE(Parse(demux, videoRecord).bOk);
    ASSERT_TRUE(Parse(demux, audioRecord).bOk);
    // Read only after the audio record was parsed too, so this also shows that the two
    // descriptions are kept side by side.
    const YrbVideoInfo& v = demux.GetVideoInfo();
    EXPECT_EQ(Bytes(v.classId, v.classId + 16), VideoClassId());
    EXPECT_EQ(v.byStreamNumber, 2);
    EXPECT_EQ(v.byPictureStructure, 2);
    EXPECT_EQ(v.wWidth, 48);
    EXPECT_EQ(v.wHeight, 32);
    // Asserted because the next check reads six cells through pMap. A cell takes one byte, and the
    // bits are taken from the highest down: 0xA4 is 10100100, whose last two bits belong to no
    // cell.
    ASSERT_EQ(v.nMapCells, 6u);
    EXPECT_EQ(Bytes(v.pMap, v.pMap + 6), (Bytes{1, 0, 1, 0, 0, 1}));
    EXPECT_STREQ(v.text1.szText, "v1");
    const YrbAudioInfo& a = demux.GetAudioInfo();
    EXPECT_EQ(Bytes(a.classId, a.classId + 16), AudioClassId());
    EXPECT_EQ(a.byStreamNumber, 5);
    EXPECT_EQ(a.wSampleRateDiv10, 1102);
    EXPECT_EQ(a.byChannels, 2);
    EXPECT_STREQ(a.text.szText, "mu-law");

    // A description without a map drops the previous one.
    video.hasMap = false;
    Bytes plain = VideoInfo(video);
    ASSERT_TRUE(Parse(demux, plain).bOk);
    EXPECT_EQ(demux.GetVideoInfo().pMap, nullptr);
    EXPECT_EQ(demux.GetVideoInfo().nMapCells, 0u);
}

TEST(CDemuxTest, DataRecordHeadersHaveNineOrFourteenBytes)
{
    // A plain header has 9 bytes. Fragment fields add 5, a text adds its own length, so "abc"
    // gives 12, and the extension with "xy" gives 16. The payload is whatever the record has left.
    const struct
    {
        const char* pszName;
        DataFields fields;
        UINT nHeader;
    } cases[] = {
        {"plain", [] { DataFields f; f.payload = Bytes(10, 1); return f; }(), 9},
        {"fragment fields", [] { DataFields f; f.fragmented = true; f.count = 2; f.total = 100; f.payload = Bytes(10, 1); return f; }(), 14},
        {"texts", [] { DataFields f; f.text = "abc"; f.payload = Bytes(10, 1); return f; }(), 12},
        {"extension", [] { DataFields f; f.extension = true; f.extensionText = "xy"; f.payload = Bytes(10, 1); return f; }(), 9 + 4 + 1 + 2},
        {"no payload", DataFields(), 9},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszName);
        Bytes record = DataRecord(entry.fields);
        CDemux demux;
        const Parsed parsed = Parse(demux, record);
        ASSERT_TRUE(parsed.bOk);
        const YrbDataRecord& data = demux.GetDataRecord();
        EXPECT_EQ(data.nHeaderLength, entry.nHeader);
        EXPECT_EQ(data.nPayloadLength, record.size() - entry.nHeader);
        // The payload is not copied: the pointer leads into the caller's record, just behind the
        // header.
        EXPECT_EQ(data.pPayload, record.data() + entry.nHeader);
        EXPECT_EQ(data.wLength, record.size());
    }
}

TEST(CDemuxTest, ParsesTheDataRecordFields)
{
    DataFields fields;
    fields.streamNumber = 9;
    fields.key = true;
    fields.timeStamp = 0x01020304;
    fields.fragmented = true;
    fields.count = 3;
    fields.index = 1;
    fields.total = 3000;
    fields.extension = true;
    fields.extensionMap = true;
    fields.packedMap = {0xF0};  // the last video description: 48 x 32, one byte
    fields.extensionText = "ext";
    fields.text = "t";
    fields.payload = {1, 2, 3};
    VideoFields video;
    video.width = 48;
    video.height = 32;
    Bytes videoRecord = VideoInfo(video);
    Bytes record = DataRecord(fields);
    CDemux demux;
    // The video description has to come first, because the data record's map takes its size from
    // it.
    ASSERT_TRUE(Parse(demux, videoRecord).bOk);
    ASSERT_TRUE(Parse(demux, record).bOk);
    const YrbDataRecord& data = demux.GetDataRecord();
    EXPECT_TRUE(data.bKeyUnit);
    EXPECT_TRUE(data.bFragmented);
    EXPECT_EQ(data.byStreamNumber, 9);
    EXPECT_EQ(data.dwTimeStamp, 0x01020304u);
    EXPECT_EQ(data.byFragmentCount, 3);
    EXPECT_EQ(data.byFragmentIndex, 1);
    EXPECT_EQ(data.dwTotalSize, 3000u);
    EXPECT_EQ(data.byExtension, 1);
    EXPECT_EQ(data.byExtension1, 0x5A);
    EXPECT_EQ(data.byExtension2, 0x5B);
    // Unlike the map of a video description, this one stays packed: one byte for the 6 cells.
    ASSERT_EQ(data.nMapBytes, 1u);
    EXPECT_EQ(data.pMap[0], 0xF0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.pText1), data.nText1), "ext");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.pText2), data.nText2), "t");
    EXPECT_EQ(Bytes(data.pPayload, data.pPayload + 3), (Bytes{1, 2, 3}));
}

// An extension without text still parses, but the text pointers stay null, so a reader has to
// check the length or the pointer first.
TEST(CDemuxTest, EmptyTextsLeaveThePointersUnset)
{
    DataFields fields;
    fields.extension = true;
    fields.payload = {9};
    Bytes record = DataRecord(fields);
    CDemux demux;
    ASSERT_TRUE(Parse(demux, record).bOk);
    EXPECT_EQ(demux.GetDataRecord().pText1, nullptr);
    EXPECT_EQ(demux.GetDataRecord().pText2, nullptr);
    EXPECT_EQ(demux.GetDataRecord().nText1, 0);
}

// Records that do not fit what is at hand, or whose parts do not fit the record.
TEST(CDemuxTest, RefusesRecordsThatDoNotFit)
{
    // Writes dwLength over bytes 4 to 7 of a tagged record, lowest byte first: 40 becomes 28 00 00
    // 00. The record comes in by value, so the caller's copy keeps its true length.
    auto setLength = [](Bytes record, DWORD dwLength) {
        for (int i = 0; i < 4; ++i)
            record[4 + i] = BYTE(dwLength >> (8 * i));
        return record;
    };
    // Builds a data record with 16 payload bytes after letting change alter its fields. Plain it
    // has 25 bytes, with fragment fields 30.
    auto data = [](auto change) {
        DataFields f;
        f.payload = Bytes(16, 3);
        change(f);
        return DataRecord(f);
    };
    Bytes streamHeader = StreamHeader();
    Bytes shortName = StreamHeader();
    shortName[47] = 200; // the name runs past the record
    Bytes video = VideoInfo();
    // 320 x 240 is 20 x 15 macroblocks, so 300 bits, rounded up to 38 bytes. The texts are empty
    // and add no bytes that could pass for the missing 28.
    Bytes videoMap = [] {
        VideoFields f;
        f.hasMap = true;
        f.packedMap = Bytes(10, 0xFF); // 320 x 240 needs 38 bytes
        f.text1 = "";
        f.text2 = "";
        Bytes record = VideoInfo(f);
        return record;
    }();
    Bytes dataText = data([](DataFields&) {});
    dataText[8] = 40; // text length beyond the record
    // The first two bytes are the length, here 5, which fits the packet but is below the 9 bytes
    // of a plain header.
    Bytes tinyData = {5, 0, 0x80, 0, 0};
    // nAvailable is the packet size the parser is told, so a row can break the fit through the
    // record's own length or through the bytes at hand. A length of 0xFFFFFFF0 wraps round when
    // added to a 32-bit position: 16 more gives 0. A data record's length has 16 bits, so two
    // fragments hold at most 2 * 65535 = 131070 bytes and a total of 131071 is one too many.
    const struct
    {
        const char* pszName;
        Bytes record;
        size_t nAvailable;
    } cases[] = {
        {"three bytes", Bytes{1, 2, 3}, 3},
        {"file header cut", FileHeader(0), 6},
        {"tag length below 8", setLength(streamHeader, 7), streamHeader.size()},
        {"tag length past the packet", setLength(streamHeader, DWORD(streamHeader.size() + 1)), streamHeader.size()},
        {"tag length huge", setLength(streamHeader, 0xFFFFFFF0), streamHeader.size()},
        {"stream header too short for its fields", setLength(streamHeader, 40), streamHeader.size()},
        {"recorder name past the record", shortName, shortName.size()},
        {"video too short", setLength(video, 30), video.size()},
        {"video map past the record", videoMap, videoMap.size()},
        {"audio text past the record", setLength(AudioInfo(), 33), AudioInfo().size()},
        {"index without its text", setLength(IndexRecord(), 12), IndexRecord().size()},
        {"data longer than the packet", data([](DataFields&) {}), 20},
        {"data shorter than its header", tinyData, tinyData.size()},
        {"data text past the record", dataText, dataText.size()},
        {"fragment fields cut", Bytes{12, 0, 0x40, 0, 0, 0, 0, 0x10, 0, 0, 0, 0}, 12},
        {"fragment total below the record",
         data([](DataFields& f) { f.fragmented = true; f.count = 2; f.total = 20; }), 30},
        {"fragment total beyond its count",
         data([](DataFields& f) { f.fragmented = true; f.count = 2; f.total = 2 * 0xFFFF + 1; }), 30},
        {"fragment index beyond its count",
         data([](DataFields& f) { f.fragmented = true; f.count = 2; f.index = 2; f.total = 100; }), 30},
        {"extension map past the record", data([](DataFields& f) { f.extension = true; f.extensionMap = true; }), 30},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszName);
        CDemux demux;
        // The video description gives data records' maps their size.
        Bytes description = VideoInfo();
        ASSERT_TRUE(Parse(demux, description).bOk);
        Bytes bytes = entry.record;
        const Parsed parsed = Parse(demux, bytes, entry.nAvailable);
        EXPECT_FALSE(parsed.bOk);
        EXPECT_EQ(parsed.pDescription, nullptr);
        EXPECT_EQ(parsed.nLength, 0u);
    }
}

TEST(CDemuxTest, DecryptsWholeBlocksOfThePayloadInPlace)
{
    const BYTE key[4] = {0x11, 0x22, 0x33, 0x44};
    // The cipher works on blocks of 8 bytes. Sizes 0 and 7 hold no whole block, 8 holds one, 20
    // holds two and a tail of 4, and 64 holds eight.
    for (size_t nSize : {0u, 7u, 8u, 20u, 64u})
    {
        SCOPED_TRACE(nSize);
        StreamHeaderFields header;
        // 0x04 without 0x08 takes the key from the header's key field, so no password is asked
        // for. The key above equals that field's default.
        header.protection = 0x04;
        Bytes headerRecord = StreamHeader(header);
        Bytes plain = UnitPayload(0xB3, nSize, BYTE(nSize));
        DataFields fields;
        fields.payload = Encrypt(plain, key);
        Bytes record = DataRecord(fields);
        CDemux demux;
        demux.SetDecryption(TRUE);
        // The header goes first, since parsing it sets up the cipher for the data records that
        // follow.
        ASSERT_TRUE(Parse(demux, headerRecord).bOk);
        EXPECT_TRUE(demux.HasCipher());
        EXPECT_FALSE(demux.IsKeyNeeded());
        ASSERT_TRUE(Parse(demux, record).bOk);
        // The payload is the end of the record, and the record is the very buffer that was parsed,
        // so this comparison shows the decryption in place.
        EXPECT_EQ(Bytes(record.end() - long(nSize), record.end()), plain);
        if (nSize == 20)
        {
            // The tail under 8 bytes was never encrypted: the last 4 bytes went through as they are.
            EXPECT_EQ(Bytes(fields.payload.end() - 4, fields.payload.end()), Bytes(plain.end() - 4, plain.end()));
        }
    }
}

TEST(CDemuxTest, LeavesPayloadsAloneWithoutCipherOrWithDecryptionOff)
{
    const BYTE key[4] = {0x11, 0x22, 0x33, 0x44};
    const Bytes encrypted = Encrypt(UnitPayload(0xB3, 32), key);
    // Neither round decrypts: the first has no cipher, the second has one but the switch is off.
    // HasCipher follows the header, not the switch.
    for (bool bEncryptedStream : {false, true})
    {
        StreamHeaderFields header;
        header.protection = bEncryptedStream ? 0x04 : 0;
        Bytes headerRecord = StreamHeader(header);
        DataFields fields;
        fields.payload = encrypted;
        Bytes record = DataRecord(fields);
        CDemux demux; // decryption off unless switched on
        ASSERT_TRUE(Parse(demux, headerRecord).bOk);
        EXPECT_EQ(demux.HasCipher(), bEncryptedStream);
        ASSERT_TRUE(Parse(demux, record).bOk);
        EXPECT_EQ(Bytes(record.end() - 32, record.end()), encrypted);
    }
}

TEST(CDemuxTest, PasswordKeysAreAskedOncePerKeyField)
{
    CDemux demux;
    demux.SetDecryption(TRUE);
    StreamHeaderFields header;
    header.protection = 0x04 | 0x08;
    Bytes first = StreamHeader(header);
    ASSERT_TRUE(Parse(demux, first).bOk);
    EXPECT_TRUE(demux.IsKeyNeeded());

    const DWORD dwCrc = CEncryption().CalcCrc32("secret", 6);
    demux.SetPasswordKey(dwCrc);
    BYTE derived[4];
    // The working key is the header's key field XORed with the CRC-32 of the password.
    // SetPasswordKey takes that CRC, not the text.
    YrbWrite32(derived, YrbRead32(header.keyField) ^ dwCrc);
    ASSERT_TRUE(demux.HasCipher());
    EXPECT_TRUE(demux.GetCipher()->IsSameKey(4, derived));

    // The same key field again: no second question, and the derived key stays.
    Bytes again = StreamHeader(header);
    ASSERT_TRUE(Parse(demux, again).bOk);
    EXPECT_FALSE(demux.IsKeyNeeded());
    const Bytes plain = UnitPayload(0xB8, 24);
    DataFields fields;
    fields.payload = Encrypt(plain, derived);
    Bytes record = DataRecord(fields);
    // If the repeated header had put the bare key field back as the key, this payload would come
    // out wrong.
    ASSERT_TRUE(Parse(demux, record).bOk);
    EXPECT_EQ(Bytes(record.end() - 24, record.end()), plain);

    // A new key field asks again.
    header.keyField[0] = 0x99;
    Bytes changed = StreamHeader(header);
    ASSERT_TRUE(Parse(demux, changed).bOk);
    EXPECT_TRUE(demux.IsKeyNeeded());
}

TEST(CDemuxTest, PasswordKeyIsIgnoredWhileNoKeyIsNeeded)
{
    CDemux demux;
    // Before a header there is no key field to combine the value with, so the call makes no
    // cipher.
    demux.SetPasswordKey(0x12345678);
    EXPECT_FALSE(demux.HasCipher());
    StreamHeaderFields header;
    header.protection = 0x04; // key from the field itself
    Bytes record = StreamHeader(header);
    ASSERT_TRUE(Parse(demux, record).bOk);
    // This header did not ask for a password, so the value must not be mixed into the key: the
    // field itself stays the key.
    demux.SetPasswordKey(0x12345678);
    EXPECT_TRUE(demux.GetCipher()->IsSameKey(4, header.keyField));
}

TEST(CDemuxTest, ResetForgetsDescriptionsAndCipher)
{
    CDemux demux;
    StreamHeaderFields header;
    header.protection = 0x0C;
    Bytes headerRecord = StreamHeader(header);
    Bytes video = VideoInfo();
    ASSERT_TRUE(Parse(demux, headerRecord).bOk);
    ASSERT_TRUE(Parse(demux, video).bOk);
    // Reset also drops the memory of the key field last asked for. Otherwise the same header would
    // count as known below and the question would not come again.
    demux.Reset();
    EXPECT_FALSE(demux.HasCipher());
    EXPECT_FALSE(demux.IsKeyNeeded());
    EXPECT_EQ(demux.GetStreamHeader().wYear, 0);
    EXPECT_EQ(demux.GetVideoInfo().wWidth, 0);
    // The number goes back to YRB_NO_STREAM and not to 0, because 0 is a usable stream number.
    EXPECT_EQ(demux.GetVideoInfo().byStreamNumber, YRB_NO_STREAM);
    // The key field counts as new again.
    ASSERT_TRUE(Parse(demux, headerRecord).bOk);
    EXPECT_TRUE(demux.IsKeyNeeded());
}
} // namespace
