// Decoding through IVideoDecoder: what the read callback is asked and when, which pictures
// the frame callback gets (each once, in display order, numbered from 0, the first one as
// soon as it is complete), any chunking of the input, how the loop ends (the pictures held
// back for reordering included), changes of picture size and damaged sequence headers,
// calls back into the decoder from its callbacks, and streams cut anywhere or full of garbage.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DecoderTestSupport.h"

namespace {

using namespace DecoderTest;

const char kClip[] = "mpeg2_320x240_ipb.m2v";
const char kOtherSizeClip[] = "mpeg2_352x288_ip.m2v";
const char kOtherHeightClip[] = "mpeg1_320x176_ip.m1v"; // 320 wide too
const char kSameSizeClip[] = "mpeg1_320x240_ip.m1v";
const int kPicturesPerClip = 10;

using DllCanUnloadNowFn = HRESULT(STDAPICALLTYPE*)();

// The size in the sequence header at the start of stream.
int SequenceWidth(const Bytes& stream)
{
    return (stream[4] << 4) | (stream[5] >> 4);
}
int SequenceHeight(const Bytes& stream)
{
    return ((stream[5] & 0x0F) << 8) | stream[6];
}

// BeginDecode's error text for a stream that ended in the size of other's sequence header.
std::wstring SizeChangedText(const Bytes& other, int nWidth, int nHeight)
{
    return L"Picture size changed : the stream ended at " + std::to_wstring(SequenceWidth(other)) + L"x" +
           std::to_wstring(SequenceHeight(other)) + L", the decoder was initialized for " + std::to_wstring(nWidth) +
           L"x" + std::to_wstring(nHeight) + L".";
}

Bytes Concatenated(const Bytes& first, const Bytes& second)
{
    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    return both;
}

std::vector<Bytes> Concatenated(std::vector<Bytes> first, const std::vector<Bytes>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class DecoderDecode : public RegisteredDecoderTest
{
protected:
    // Opens stream (its first bytes for Initialize), feeds chunks and decodes to the end.
    void Decode(const Bytes& stream, std::vector<Bytes> chunks, int nWidth, int nHeight)
    {
        m_pFeed = std::make_unique<StreamFeed>(std::move(chunks));
        m_pRecorder = std::make_unique<PictureRecorder>(nWidth, nHeight);
        ASSERT_EQ(Open(m_pDecoder, stream, *m_pFeed, *m_pRecorder, &m_info), S_OK);
        EXPECT_EQ(m_pDecoder->BeginDecode(), S_OK);
    }
    void DecodeUnits(const Bytes& stream, int nWidth, int nHeight)
    {
        Decode(stream, StreamUnits::Split(stream), nWidth, nHeight);
    }
    // The checksums of a clip decoded one unit per read by a fresh decoder.
    std::vector<std::uint64_t> UnitChecksums(const Bytes& stream, int nWidth, int nHeight)
    {
        IVideoDecoder* pDecoder = CreateDecoder();
        if (pDecoder == nullptr)
            return {};
        StreamFeed feed(StreamUnits::Split(stream));
        PictureRecorder recorder(nWidth, nHeight);
        EXPECT_EQ(Open(pDecoder, stream, feed, recorder), S_OK);
        EXPECT_EQ(pDecoder->BeginDecode(), S_OK);
        pDecoder->Release();
        return recorder.checksums;
    }
    std::unique_ptr<StreamFeed> m_pFeed;
    std::unique_ptr<PictureRecorder> m_pRecorder;
    PICTUREINFO m_info{};
};

// ---- what the callbacks see --------------------------------------------------------------------

TEST_F(DecoderDecode, FirstPictureComesAsSoonAsItIsCompleteAndTheRestFollowInOrder)
{
    const Bytes stream = LoadClip(kClip);
    DecodeUnits(stream, 320, 240);
    ASSERT_EQ(m_pRecorder->numbers, FirstNumbers(kPicturesPerClip));
    // Its data ends where the next unit's first start code begins: in the second read.
    EXPECT_EQ(m_pRecorder->readCallsAtPicture.front(), 2) << "picture 0 came with the second read";
    EXPECT_GT(m_pRecorder->readCallsAtPicture[1], 2) << "later pictures wait for their successors";

    EXPECT_TRUE(m_pFeed->bExtraZeroAtFirstCall);
    EXPECT_FALSE(m_pFeed->bChunkTooBig);
    EXPECT_EQ(m_pFeed->nCalls, int(StreamUnits::Split(stream).size()) + 1) << "every unit, then the 0 that ends it";
    EXPECT_EQ(m_pFeed->nCallsAfterEnd, 0);
    for (int nCapacity : m_pFeed->capacities)
        EXPECT_EQ(nCapacity, 320 * 240 * 3 / 2) << "one 4:2:0 picture's worth per read";
}

struct ClipCase
{
    const char* name;
    int nWidth;
    int nHeight;
};

const ClipCase kClips[] = {
    {"mpeg1_320x240_ip.m1v", 320, 240},   {"mpeg2_320x240_ipb.m2v", 320, 240}, {"mpeg1_352x288_ipb.m1v", 352, 288},
    {"mpeg2_352x288_ip.m2v", 352, 288},   {"mpeg1_704x480_ipb.m1v", 704, 480}, {"mpeg2_704x480_ip.m2v", 704, 480},
    {"mpeg1_720x576_ip.m1v", 720, 576},   {"mpeg2_720x576_ipb.m2v", 720, 576}, {"mpeg2_200x150_ipb.m2v", 200, 150},
    {"mpeg1_320x176_ip.m1v", 320, 176},
};

TEST_F(DecoderDecode, EveryClipGivesEachPictureOnceNumberedInOrder)
{
    for (const ClipCase& clip : kClips) {
        SCOPED_TRACE(clip.name);
        const Bytes stream = LoadClip(clip.name);
        IVideoDecoder* pDecoder = CreateDecoder();
        ASSERT_NE(pDecoder, nullptr);
        StreamFeed feed(StreamUnits::Split(stream));
        PictureRecorder recorder(clip.nWidth, clip.nHeight);
        PICTUREINFO info{};
        ASSERT_EQ(Open(pDecoder, stream, feed, recorder, &info), S_OK);
        EXPECT_EQ(info.wWidth, clip.nWidth);
        EXPECT_EQ(info.wHeight, clip.nHeight);
        EXPECT_EQ(pDecoder->BeginDecode(), S_OK);
        EXPECT_EQ(pDecoder->Release(), 0u);
        EXPECT_EQ(recorder.numbers, FirstNumbers(kPicturesPerClip));
        // The test pattern changes every picture: a picture given twice shows as a repeat.
        const std::set<std::uint64_t> distinct(recorder.checksums.begin(), recorder.checksums.end());
        EXPECT_EQ(distinct.size(), recorder.checksums.size()) << "a picture came twice";
    }
}

TEST_F(DecoderDecode, StreamInPiecesOfAnySizeAfterTheFirstUnitDecodesTheSame)
{
    const Bytes stream = LoadClip(kClip);
    const std::vector<std::uint64_t> expected = UnitChecksums(stream, 320, 240);
    ASSERT_EQ(expected.size(), std::size_t(kPicturesPerClip));
    for (std::size_t nPiece : {std::size_t(1), std::size_t(333), std::size_t(4096), std::size_t(115200)}) {
        SCOPED_TRACE(nPiece);
        IVideoDecoder* pDecoder = CreateDecoder();
        ASSERT_NE(pDecoder, nullptr);
        StreamFeed feed(StreamFeed::FirstUnitThenPieces(stream, nPiece));
        PictureRecorder recorder(320, 240);
        ASSERT_EQ(Open(pDecoder, stream, feed, recorder), S_OK);
        EXPECT_EQ(pDecoder->BeginDecode(), S_OK);
        EXPECT_EQ(pDecoder->Release(), 0u);
        EXPECT_EQ(recorder.numbers, FirstNumbers(kPicturesPerClip));
        EXPECT_EQ(recorder.checksums, expected);
    }
}

// ---- any chunking --------------------------------------------------------------------------

// stream from offset nFrom on in pieces of nSize bytes.
std::vector<Bytes> Pieces(const Bytes& stream, std::size_t nFrom, std::size_t nSize)
{
    std::vector<Bytes> chunks;
    for (std::size_t at = nFrom; at < stream.size(); at += nSize)
        chunks.emplace_back(stream.begin() + std::ptrdiff_t(at),
                            stream.begin() + std::ptrdiff_t(std::min(stream.size(), at + nSize)));
    return chunks;
}

std::vector<Bytes> OneUnitPerRead(const Bytes& stream)
{
    return StreamUnits::Split(stream);
}

// The first unit in two reads (its first picture's slices cut in the middle), then units.
std::vector<Bytes> FirstUnitInHalves(const Bytes& stream)
{
    std::vector<Bytes> units = StreamUnits::Split(stream);
    const Bytes first = units.front();
    const std::ptrdiff_t nHalf = std::ptrdiff_t(first.size() / 2);
    units.front().assign(first.begin() + nHalf, first.end());
    units.insert(units.begin(), Bytes(first.begin(), first.begin() + nHalf));
    return units;
}

// Only the sequence header's first seven bytes first, then pieces that ignore the units.
std::vector<Bytes> SevenBytesThenPieces(const Bytes& stream)
{
    std::vector<Bytes> chunks{Bytes(stream.begin(), stream.begin() + 7)};
    const std::vector<Bytes> rest = Pieces(stream, 7, 333);
    chunks.insert(chunks.end(), rest.begin(), rest.end());
    return chunks;
}

std::vector<Bytes> ThreeUnitsPerRead(const Bytes& stream)
{
    const std::vector<Bytes> units = StreamUnits::Split(stream);
    std::vector<Bytes> chunks;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (i % 3 == 0)
            chunks.emplace_back();
        chunks.back().insert(chunks.back().end(), units[i].begin(), units[i].end());
    }
    return chunks;
}

std::vector<Bytes> OneBytePieces(const Bytes& stream)
{
    return Pieces(stream, 0, 1);
}

std::vector<Bytes> PiecesOf4096(const Bytes& stream)
{
    return Pieces(stream, 0, 4096);
}

struct Chunking
{
    const char* name;
    std::vector<Bytes> (*split)(const Bytes&);
};

const Chunking kChunkings[] = {
    {"one unit per read", OneUnitPerRead},
    {"first unit in two halves", FirstUnitInHalves},
    {"seven bytes, then 333-byte pieces", SevenBytesThenPieces},
    {"three units per read", ThreeUnitsPerRead},
    {"1-byte pieces", OneBytePieces},
    {"4096-byte pieces", PiecesOf4096},
};

TEST_F(DecoderDecode, AnyChunkingGivesTheReferencePicturesAndNumbers)
{
    const ClipCase clips[] = {{kClip, 320, 240}, {"mpeg1_352x288_ipb.m1v", 352, 288}, {"mpeg2_352x288_ip.m2v", 352, 288}};
    for (const ClipCase& clip : clips) {
        for (const bool bCut : {false, true}) {
            const ReferenceDecode reference = LoadMatchingReference(clip.name, bCut);
            ASSERT_EQ(reference.pictures.size(), std::size_t(kPicturesPerClip));
            const Bytes whole = LoadClip(clip.name);
            const Bytes stream = bCut ? WithoutSequenceEnd(whole) : whole;
            for (const Chunking& chunking : kChunkings) {
                SCOPED_TRACE(std::string(clip.name) + (bCut ? " without its end code, " : ", ") + chunking.name);
                PictureRecorder recorder(clip.nWidth, clip.nHeight);
                EXPECT_EQ(DecodeWithFreshDecoder(stream, chunking.split(stream), recorder), S_OK);
                EXPECT_EQ(recorder.numbers, FirstNumbers(kPicturesPerClip));
                EXPECT_EQ(recorder.checksums, reference.Checksums());
            }
        }
    }
}

// ---- how the loop ends ---------------------------------------------------------------------

TEST_F(DecoderDecode, ReadAnsweringZeroAtOnceEndsWithoutAPicture)
{
    const Bytes stream = LoadClip(kClip);
    m_pFeed = std::make_unique<StreamFeed>(StreamUnits::Split(stream));
    m_pFeed->nEndAtCall = 0;
    m_pRecorder = std::make_unique<PictureRecorder>(320, 240);
    ASSERT_EQ(Open(m_pDecoder, stream, *m_pFeed, *m_pRecorder), S_OK);
    EXPECT_EQ(m_pDecoder->BeginDecode(), S_OK);
    EXPECT_TRUE(m_pRecorder->numbers.empty());
    EXPECT_EQ(m_pFeed->nCalls, 1);

    EXPECT_EQ(m_pDecoder->BeginDecode(), E_FAIL) << "BeginDecode closed the stream";
    EXPECT_EQ(LastError(m_pDecoder), L"Decoder is not initialized.");
}

TEST_F(DecoderDecode, EndingMidStreamKeepsWhatCameAndTheDecoderTakesANewStream)
{
    const Bytes stream = LoadClip(kClip);
    const std::vector<std::uint64_t> expected = UnitChecksums(stream, 320, 240);
    ASSERT_EQ(expected.size(), std::size_t(kPicturesPerClip));

    m_pFeed = std::make_unique<StreamFeed>(StreamUnits::Split(stream));
    m_pFeed->nEndAtCall = 5;
    m_pRecorder = std::make_unique<PictureRecorder>(320, 240);
    ASSERT_EQ(Open(m_pDecoder, stream, *m_pFeed, *m_pRecorder), S_OK);
    EXPECT_EQ(m_pDecoder->BeginDecode(), S_OK);
    EXPECT_EQ(m_pFeed->nCalls, 6);
    const std::size_t nCame = m_pRecorder->checksums.size();
    ASSERT_EQ(nCame, 5u) << "every picture of the five units, those held back for reordering too";
    EXPECT_EQ(m_pRecorder->numbers, FirstNumbers(nCame));
    // The five units hold, in decode order, I0 P3 B1 B2 and the next group's I picture,
    // shown sixth after its two leading B pictures, which never came: I0 B1 B2 P3 come in
    // order, that I picture comes at the end.
    EXPECT_TRUE(std::equal(m_pRecorder->checksums.begin(), m_pRecorder->checksums.begin() + 4, expected.begin()));
    EXPECT_EQ(m_pRecorder->checksums[4], expected[6]) << "the last reference picture, flushed";

    // The same object opens and decodes the whole stream next.
    StreamFeed again(StreamUnits::Split(stream));
    PictureRecorder all(320, 240);
    ASSERT_EQ(Open(m_pDecoder, stream, again, all), S_OK);
    EXPECT_EQ(m_pDecoder->BeginDecode(), S_OK);
    EXPECT_EQ(all.numbers, FirstNumbers(kPicturesPerClip));
    EXPECT_EQ(all.checksums, expected);
}

// ---- picture size ------------------------------------------------------------------------------

TEST_F(DecoderDecode, SequenceOfAnotherSizeStopsThePictures)
{
    const Bytes first = LoadClip(kClip);
    const std::vector<std::uint64_t> expected = UnitChecksums(first, 320, 240);
    ASSERT_EQ(expected.size(), std::size_t(kPicturesPerClip));

    // 320x240, then another size: only the pictures of the size Initialize reported, even
    // when the rows of the new size are as wide as the old ones.
    for (const char* other : {kOtherSizeClip, kOtherHeightClip}) {
        SCOPED_TRACE(other);
        const Bytes second = LoadClip(other);
        IVideoDecoder* pDecoder = CreateDecoder();
        ASSERT_NE(pDecoder, nullptr);
        const std::vector<Bytes> chunks = Concatenated(StreamUnits::Split(first), StreamUnits::Split(second));
        StreamFeed feed(chunks);
        PictureRecorder recorder(320, 240);
        ASSERT_EQ(Open(pDecoder, first, feed, recorder), S_OK);
        // The stream ended in another size: BeginDecode says why the pictures stopped.
        EXPECT_EQ(pDecoder->BeginDecode(), E_FAIL);
        EXPECT_EQ(LastError(pDecoder), SizeChangedText(second, 320, 240));
        EXPECT_EQ(recorder.numbers, FirstNumbers(kPicturesPerClip));
        EXPECT_EQ(recorder.checksums, expected);
        EXPECT_EQ(feed.nCalls, int(chunks.size()) + 1) << "the stream is still read to its end";

        // A stream whose own sequence header disagrees with the start bytes gives nothing.
        StreamFeed otherFeed(StreamUnits::Split(second));
        PictureRecorder none(320, 240);
        ASSERT_EQ(Open(pDecoder, first, otherFeed, none), S_OK);
        EXPECT_EQ(pDecoder->BeginDecode(), E_FAIL);
        EXPECT_EQ(LastError(pDecoder), SizeChangedText(second, 320, 240));
        EXPECT_EQ(pDecoder->Release(), 0u);
        EXPECT_TRUE(none.numbers.empty());
    }
}

TEST_F(DecoderDecode, NewSequenceOfTheSameSizeGoesOn)
{
    // MPEG-1 then MPEG-2, both 320x240.
    const Bytes first = LoadClip(kSameSizeClip);
    const Bytes second = LoadClip(kClip);
    std::vector<std::uint64_t> expected = UnitChecksums(first, 320, 240);
    const std::vector<std::uint64_t> secondSums = UnitChecksums(second, 320, 240);
    expected.insert(expected.end(), secondSums.begin(), secondSums.end());
    ASSERT_EQ(expected.size(), std::size_t(2 * kPicturesPerClip));

    DecodeUnits(Concatenated(first, second), 320, 240);
    EXPECT_EQ(m_pRecorder->numbers, FirstNumbers(2 * kPicturesPerClip));
    EXPECT_EQ(m_pRecorder->checksums, expected);
}

// ---- how long the planes handed over stay readable ----------------------------------------------

// The planes of the picture handed over last, kept by a frame callback.
struct LastPlanes
{
    const BYTE* pY = nullptr;
    const BYTE* pCb = nullptr;
    const BYTE* pCr = nullptr;
    int nPictures = 0;

    static void __cdecl OnPicture(YuvPlanes* pPlanes, int /*nFrameNumber*/, DWORD_PTR dwUser)
    {
        LastPlanes* pThis = ObjectOfUserWord<LastPlanes>(dwUser);
        pThis->pY = pPlanes->pY;
        pThis->pCb = pPlanes->pCb;
        pThis->pCr = pPlanes->pCr;
        ++pThis->nPictures;
    }
};

// nBytes from p can be read: committed, readable memory.
bool Readable(const void* p, std::size_t nBytes)
{
    MEMORY_BASIC_INFORMATION info{};
    if (::VirtualQuery(p, &info, sizeof info) != sizeof info || info.State != MEM_COMMIT)
        return false;
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    const BYTE* pEnd = static_cast<const BYTE*>(info.BaseAddress) + info.RegionSize;
    return (info.Protect & readable) != 0 && (info.Protect & PAGE_GUARD) == 0 &&
           static_cast<const BYTE*>(p) + nBytes <= pEnd;
}

// libmpeg2 frees all its frame buffers when a sequence ends inside the stream and decodes on
// into new ones. The caller may read the planes it was handed last until the next picture (a
// video pane repaints by converting them again), so they stay readable until then: between
// pictures, at every read. D1 frame buffers are large enough that a freed one is unmapped.
TEST_F(DecoderDecode, PlanesHandedOverLastStayReadableWhenASequenceEndsInsideTheStream)
{
    const Bytes clip = LoadClip("mpeg2_720x576_ipb.m2v");
    const Bytes stream = Concatenated(Concatenated(clip, clip), clip);
    LastPlanes last;
    StreamFeed feed(StreamUnits::Split(stream));
    int nChecked = 0;
    std::vector<int> unreadableAt;
    feed.onRead = [&](int nCall) {
        if (last.pY == nullptr)
            return;
        ++nChecked;
        if (!Readable(last.pY, 720 * 576) || !Readable(last.pCb, 360 * 288) || !Readable(last.pCr, 360 * 288))
            unreadableAt.push_back(nCall);
    };
    Bytes start(stream.begin(), stream.begin() + 16);
    PICTUREINFO info{};
    ASSERT_EQ(m_pDecoder->Initialize(0, 0, start.data(), &info, feed.Callback(), feed.UserWord(),
                                     reinterpret_cast<ULONG_PTR>(&LastPlanes::OnPicture), UserWordOf(&last)),
              S_OK);
    EXPECT_EQ(m_pDecoder->BeginDecode(), S_OK);
    EXPECT_EQ(last.nPictures % 3, 0);
    EXPECT_GT(last.nPictures, 3);
    EXPECT_GT(nChecked, last.nPictures / 2);
    EXPECT_TRUE(unreadableAt.empty()) << unreadableAt.size() << " reads found the last planes freed, the first at read "
                                      << unreadableAt.front();
}

// ---- damaged sequence headers ------------------------------------------------------------------

// Where the clip's second sequence header starts, and how many pictures come before it.
struct SecondSequence
{
    std::size_t nOffset = 0;
    std::size_t nPicturesBefore = 0;
};
SecondSequence FindSecondSequence(const Bytes& stream)
{
    SecondSequence found;
    int nHeaders = 0;
    for (std::size_t i = 0; i + 3 < stream.size(); ++i) {
        if (stream[i] != 0 || stream[i + 1] != 0 || stream[i + 2] != 1)
            continue;
        if (stream[i + 3] == 0xB3 && ++nHeaders == 2) {
            found.nOffset = i;
            return found;
        }
        if (stream[i + 3] == 0x00)
            ++found.nPicturesBefore;
    }
    ADD_FAILURE() << "the clip has one sequence header only";
    return found;
}

// The stream with the size of its sequence header at nOffset changed by the deltas, as one
// bit error or two would.
Bytes WithSequenceSize(Bytes stream, std::size_t nOffset, int nWidth, int nHeight)
{
    stream[nOffset + 4] = static_cast<unsigned char>(nWidth >> 4);
    stream[nOffset + 5] = static_cast<unsigned char>(((nWidth & 0x0F) << 4) | ((nHeight >> 8) & 0x0F));
    stream[nOffset + 6] = static_cast<unsigned char>(nHeight & 0xFF);
    return stream;
}

struct DamageCase
{
    const char* name;
    int nWidthDelta;
    int nHeightDelta;
    bool bEndCodes; // the clips keep their sequence end codes
};

const DamageCase kDamages[] = {
    {"wider by two macroblocks", 32, 0, true},
    {"taller by one macroblock", 0, 16, false},
    {"wider by two pixels", 2, 0, false},
    {"narrower by two pixels, same macroblocks", -2, 0, true},
    {"shorter by two pixels, same macroblocks", 0, -2, false},
};

TEST_F(DecoderDecode, DamagedSequenceHeaderPausesThePicturesUntilTheNextGoodOne)
{
    const Bytes clip = LoadClip(kClip);
    const ReferenceDecode reference = LoadMatchingReference(kClip, false);
    ASSERT_EQ(reference.pictures.size(), std::size_t(kPicturesPerClip));
    const SecondSequence second = FindSecondSequence(clip);
    ASSERT_GT(second.nPicturesBefore, 0u);
    ASSERT_LT(second.nPicturesBefore, std::size_t(kPicturesPerClip));

    for (const DamageCase& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        const Bytes good = damage.bEndCodes ? clip : WithoutSequenceEnd(clip);
        const Bytes damaged = WithSequenceSize(good, second.nOffset, 320 + damage.nWidthDelta, 240 + damage.nHeightDelta);
        // The first clip's pictures up to its damaged header, then all of the good clip's.
        const std::vector<std::uint64_t> all = reference.Checksums();
        std::vector<std::uint64_t> expected(all.begin(), all.begin() + std::ptrdiff_t(second.nPicturesBefore));
        expected.insert(expected.end(), all.begin(), all.end());

        IVideoDecoder* pDecoder = CreateDecoder();
        ASSERT_NE(pDecoder, nullptr);
        const Bytes stream = Concatenated(damaged, good);
        StreamFeed feed(StreamUnits::Split(stream));
        PictureRecorder recorder(320, 240);
        ASSERT_EQ(Open(pDecoder, stream, feed, recorder), S_OK);
        EXPECT_EQ(pDecoder->BeginDecode(), S_OK) << "the stream ended in the size it began with";
        EXPECT_EQ(recorder.numbers, FirstNumbers(expected.size()));
        EXPECT_EQ(recorder.checksums, expected);

        // Without a good header after it, the pictures stop for good, and BeginDecode says why.
        StreamFeed damagedFeed(StreamUnits::Split(damaged));
        PictureRecorder stopped(320, 240);
        ASSERT_EQ(Open(pDecoder, damaged, damagedFeed, stopped), S_OK);
        EXPECT_EQ(pDecoder->BeginDecode(), E_FAIL);
        const Bytes damagedHeader(damaged.begin() + std::ptrdiff_t(second.nOffset), damaged.end());
        EXPECT_EQ(LastError(pDecoder), SizeChangedText(damagedHeader, 320, 240));
        EXPECT_EQ(stopped.numbers, FirstNumbers(second.nPicturesBefore));
        EXPECT_TRUE(std::equal(stopped.checksums.begin(), stopped.checksums.end(), all.begin()));
        EXPECT_EQ(pDecoder->Release(), 0u);
    }
}

// ---- calls back into the decoder ---------------------------------------------------------------

TEST_F(DecoderDecode, CloseFromTheFrameCallbackEndsTheLoop)
{
    const Bytes stream = LoadClip(kClip);
    m_pFeed = std::make_unique<StreamFeed>(StreamUnits::Split(stream));
    m_pRecorder = std::make_unique<PictureRecorder>(320, 240);
    int nReadsAtClose = -1;
    m_pRecorder->onPicture = [&](int nFrameNumber) {
        if (nFrameNumber == 3) {
            EXPECT_EQ(m_pDecoder->Close(), S_OK);
            nReadsAtClose = m_pFeed->nCalls;
        }
    };
    ASSERT_EQ(Open(m_pDecoder, stream, *m_pFeed, *m_pRecorder), S_OK);
    EXPECT_EQ(m_pDecoder->BeginDecode(), S_OK);
    EXPECT_EQ(m_pRecorder->numbers, FirstNumbers(4));
    EXPECT_EQ(m_pFeed->nCalls, nReadsAtClose) << "no read after Close";
    EXPECT_EQ(m_pDecoder->BeginDecode(), E_FAIL);

    PictureRecorder again(320, 240);
    StreamFeed feed(StreamUnits::Split(stream));
    ASSERT_EQ(Open(m_pDecoder, stream, feed, again), S_OK);
    EXPECT_EQ(m_pDecoder->BeginDecode(), S_OK);
    EXPECT_EQ(again.numbers, FirstNumbers(kPicturesPerClip));
}

TEST_F(DecoderDecode, CloseFromTheReadCallbackEndsTheLoopWithoutUsingTheChunk)
{
    const Bytes stream = LoadClip(kClip);
    m_pFeed = std::make_unique<StreamFeed>(StreamUnits::Split(stream));
    m_pRecorder = std::make_unique<PictureRecorder>(320, 240);
    m_pFeed->onRead = [&](int nCall) {
        if (nCall == 2) {
            EXPECT_EQ(m_pDecoder->Close(), S_OK);
        }
    };
    ASSERT_EQ(Open(m_pDecoder, stream, *m_pFeed, *m_pRecorder), S_OK);
    EXPECT_EQ(m_pDecoder->BeginDecode(), S_OK);
    EXPECT_EQ(m_pFeed->nCalls, 3);
    EXPECT_EQ(m_pRecorder->numbers, FirstNumbers(1))
        << "only the first picture, completed by the second chunk; the third chunk is not used";
}

TEST_F(DecoderDecode, BeginDecodeFromACallbackIsRefusedAndDecodingGoesOn)
{
    const Bytes stream = LoadClip(kClip);
    m_pFeed = std::make_unique<StreamFeed>(StreamUnits::Split(stream));
    m_pRecorder = std::make_unique<PictureRecorder>(320, 240);
    HRESULT hrInner = S_OK;
    std::wstring innerError;
    m_pRecorder->onPicture = [&](int nFrameNumber) {
        if (nFrameNumber == 2) {
            hrInner = m_pDecoder->BeginDecode();
            innerError = LastError(m_pDecoder);
        }
    };
    ASSERT_EQ(Open(m_pDecoder, stream, *m_pFeed, *m_pRecorder), S_OK);
    EXPECT_EQ(m_pDecoder->BeginDecode(), S_OK);
    EXPECT_EQ(hrInner, E_FAIL);
    EXPECT_EQ(innerError, L"Decoding is already running.");
    EXPECT_EQ(m_pRecorder->numbers, FirstNumbers(kPicturesPerClip));
}

TEST_F(DecoderDecode, ReleasingTheLastReferenceFromACallbackWaitsForTheLoop)
{
    const Bytes stream = LoadClip(kClip);
    m_pFeed = std::make_unique<StreamFeed>(StreamUnits::Split(stream));
    m_pRecorder = std::make_unique<PictureRecorder>(320, 240);
    IVideoDecoder* pDecoder = m_pDecoder;
    m_pRecorder->onPicture = [&](int nFrameNumber) {
        if (nFrameNumber == 2) {
            EXPECT_EQ(m_pDecoder->Release(), 1u) << "BeginDecode holds the object while it runs";
            m_pDecoder = nullptr;
        }
    };
    ASSERT_EQ(Open(pDecoder, stream, *m_pFeed, *m_pRecorder), S_OK);
    EXPECT_EQ(pDecoder->BeginDecode(), S_OK);
    EXPECT_EQ(m_pRecorder->numbers, FirstNumbers(kPicturesPerClip));

    HMODULE hServer = GetModuleHandleA(kServerFile);
    ASSERT_NE(hServer, nullptr);
    auto canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(reinterpret_cast<void*>(GetProcAddress(hServer, "DllCanUnloadNow")));
    ASSERT_NE(canUnloadNow, nullptr);
    EXPECT_EQ(canUnloadNow(), S_OK) << "the object went away when BeginDecode returned";
}

// ---- damaged streams ---------------------------------------------------------------------------

TEST_F(DecoderDecode, GarbageIsPassedOverUntilTheReadEnds)
{
    const Bytes stream = LoadClip(kClip);
    std::vector<Bytes> units = StreamUnits::Split(stream);
    // Every unit after the first gets its middle overwritten with pseudo-random bytes, and
    // units of pure noise come between them.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<unsigned char>(seed >> 24);
    };
    std::vector<Bytes> chunks{units.front()};
    for (std::size_t i = 1; i < units.size(); ++i) {
        Bytes damaged = units[i];
        for (std::size_t at = damaged.size() / 3; at < 2 * damaged.size() / 3; ++at)
            damaged[at] = next();
        chunks.push_back(damaged);
        Bytes noise(997);
        for (unsigned char& byte : noise)
            byte = next();
        chunks.push_back(noise);
    }
    const std::size_t nChunks = chunks.size();
    Decode(stream, std::move(chunks), 320, 240);
    EXPECT_EQ(m_pFeed->nCalls, int(nChunks) + 1);
    ASSERT_FALSE(m_pRecorder->numbers.empty());
    EXPECT_EQ(m_pRecorder->numbers, FirstNumbers(m_pRecorder->numbers.size()));
}

} // namespace
