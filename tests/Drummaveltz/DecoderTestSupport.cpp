/*
 * Loads test clips and their stored reference checksums, and drives the decoder through COM with
 * callbacks that supply and record data. A stream is cut into chunks for a StreamFeed, Open passes
 * the callbacks and tagged object pointers to Initialize, and BeginDecode then pulls chunks
 * through Read and delivers pictures to OnPicture. The recorder can look at the feed's call count,
 * which ties a picture to the reads made before it. Feed and recorder must outlive the decode,
 * since the decoder holds only their user words.
 */
#include "DecoderTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "ChildProcess.h"
#include "PictureChecksum.h"
#include "TestData.h"

namespace DecoderTest {

namespace {

// Where the build left the reference decodes (OSTR_DRUMMAVELTZ_REFERENCE_DIR overrides).
std::string ReferencePath(const std::string& file)
{
    // A variable that is set but empty counts as unset, so the built-in directory applies.
    const char* dir = std::getenv("OSTR_DRUMMAVELTZ_REFERENCE_DIR");
    const std::string path = dir && *dir ? dir : DRUMMAVELTZ_REFERENCE_DIR_DEFAULT;
    return path + '/' + file;
}

} // namespace

Bytes LoadClip(const std::string& name)
{
    const std::string bytes = TestSupport::ReadDataFile("Drummaveltz/" + name);
    return Bytes(bytes.begin(), bytes.end());
}

Bytes WithoutSequenceEnd(const Bytes& clip)
{
    static const unsigned char kSequenceEnd[4] = {0x00, 0x00, 0x01, 0xB7};
    // The size test comes first because clip.end() - 4 is invalid on a shorter clip.
    const bool bEnds = clip.size() >= 4 && std::equal(clip.end() - 4, clip.end(), kSequenceEnd);
    EXPECT_TRUE(bEnds) << "the clip ends with a sequence end code";
    return bEnds ? Bytes(clip.begin(), clip.end() - 4) : clip;
}

bool DecoderAccelerationOff()
{
    // On success the return value is the length without the terminator, so 1 admits a single
    // character: "1" turns acceleration off, while "10" returns 2 and an unset variable returns 0.
    char value[4] = {};
    return ::GetEnvironmentVariableA("DRUMMAVELTZ_TEST_NO_ACCEL", value, sizeof value) == 1 && value[0] == '1';
}

std::vector<std::uint64_t> ReferenceDecode::Checksums() const
{
    std::vector<std::uint64_t> sums;
    for (const ReferencePicture& picture : pictures)
        sums.push_back(picture.checksum);
    return sums;
}

ReferenceDecode LoadReference(const std::string& clipName, bool bAccelerated, bool bCut)
{
    // For example, clip "a.m2v" with bAccelerated and bCut both true gives "a.m2v.accel-cut.sums".
    const std::string file = clipName + (bAccelerated ? ".accel" : ".plain") + (bCut ? "-cut" : "") + ".sums";
    ReferenceDecode reference;
    std::ifstream sums(ReferencePath(file));
    // A missing file doesn't stop the function: the loop reads nothing, the header check fails
    // too, and the caller gets an empty reference.
    EXPECT_TRUE(sums.good()) << "no reference decode " << file << " (built by the DrummaveltzReference target)";
    std::string line;
    unsigned nAnnounced = 0;
    bool bHeader = false;
    while (std::getline(sums, line)) {
        if (line.empty())
            continue;
        if (line[0] == '#') {
            bHeader = std::sscanf(line.c_str(), "# %u pictures, libmpeg2 acceleration %lx", &nAnnounced,
                                  &reference.acceleration) == 2;
            continue;
        }
        unsigned index = 0;
        unsigned width = 0;
        unsigned height = 0;
        char type = '?';
        unsigned long long checksum = 0;
        // The index must equal the number of pictures read so far, so a gap, duplicate or swapped
        // line ends the loading instead of shifting later checksums.
        if (std::sscanf(line.c_str(), "%u %u %u %c %llx", &index, &width, &height, &type, &checksum) != 5 ||
            index != reference.pictures.size()) {
            ADD_FAILURE() << "bad reference line in " << file << ": " << line;
            break;
        }
        reference.pictures.push_back({int(width), int(height), type, checksum});
    }
    EXPECT_TRUE(bHeader) << file << " has no header line";
    // Catches a file cut short after a whole line, which the index check can't notice.
    EXPECT_EQ(nAnnounced, reference.pictures.size()) << file;
    return reference;
}

// ---- StreamFeed --------------------------------------------------------------------------------

std::vector<Bytes> StreamFeed::FirstUnitThenPieces(const Bytes& stream, std::size_t nPieceSize)
{
    const std::vector<Bytes> units = StreamUnits::Split(stream);
    std::vector<Bytes> chunks;
    if (units.empty())
        return chunks;
    chunks.push_back(units.front());
    // nPieceSize must not be zero, or the loop would never advance. With a first unit of 100
    // bytes, a stream of 250 and pieces of 100, the chunks cover 0-100, 100-200 and 200-250.
    for (std::size_t at = units.front().size(); at < stream.size(); at += nPieceSize) {
        const std::size_t end = std::min(stream.size(), at + nPieceSize);
        chunks.emplace_back(stream.begin() + std::ptrdiff_t(at), stream.begin() + std::ptrdiff_t(end));
    }
    return chunks;
}

int __cdecl StreamFeed::Read(BYTE* pBuffer, int nCapacity, DWORD* pdwExtra, DWORD_PTR dwReadUserData)
{
    StreamFeed& feed = *ObjectOfUserWord<StreamFeed>(dwReadUserData);
    // nCall counts from 0, while nCalls already includes this call when onRead runs.
    const int nCall = feed.nCalls++;
    if (nCall == 0)
        feed.bExtraZeroAtFirstCall = pdwExtra != nullptr && *pdwExtra == 0;
    feed.capacities.push_back(nCapacity);
    // Tested before m_bEnded is set below, so the call that first answers 0 isn't counted as one
    // after the end.
    if (feed.m_bEnded)
        ++feed.nCallsAfterEnd;
    if (feed.onRead)
        feed.onRead(nCall);
    if (nCall == feed.nEndAtCall || feed.m_nNext == feed.m_chunks.size()) {
        feed.m_bEnded = true;
        return 0;
    }
    const Bytes& chunk = feed.m_chunks[feed.m_nNext++];
    std::size_t size = chunk.size();
    // An oversized chunk is truncated to protect pBuffer and its tail is lost, so bChunkTooBig
    // tells the test that the decoder did not get the full stream.
    if (size > std::size_t(nCapacity)) {
        feed.bChunkTooBig = true;
        size = std::size_t(nCapacity);
    }
    std::copy(chunk.begin(), chunk.begin() + std::ptrdiff_t(size), pBuffer);
    if (pdwExtra != nullptr)
        *pdwExtra = 1; // as the main program's feed does: end of a frame
    return int(size);
}

// ---- PictureRecorder ---------------------------------------------------------------------------

void __cdecl PictureRecorder::OnPicture(YuvPlanes* pPlanes, int nFrameNumber, DWORD_PTR dwFrameUserData)
{
    PictureRecorder& recorder = *ObjectOfUserWord<PictureRecorder>(dwFrameUserData);
    recorder.numbers.push_back(nFrameNumber);
    // The -1 keeps this list in step with numbers and checksums when there is no feed.
    recorder.readCallsAtPicture.push_back(recorder.pFeed ? recorder.pFeed->nCalls : -1);
    // The planes are measured with the size given to the constructor, so that size must match the
    // pictures delivered.
    recorder.checksums.push_back(
        PictureChecksum::OfPackedPicture(pPlanes->pY, pPlanes->pCb, pPlanes->pCr, recorder.m_nWidth, recorder.m_nHeight));
    // Called last, so a hook that closes or releases the decoder finds this picture already
    // recorded.
    if (recorder.onPicture)
        recorder.onPicture(nFrameNumber);
}

std::vector<int> FirstNumbers(std::size_t n)
{
    std::vector<int> numbers(n);
    for (std::size_t i = 0; i < n; ++i)
        numbers[i] = int(i);
    return numbers;
}

// ---- programs and registration -------------------------------------------------------------

DWORD RunProgram(const std::string& commandLine, std::string* pOutput)
{
    return TestSupport::RunAndCapture(commandLine, pOutput);
}

DWORD Regsvr32(bool bUnregister)
{
    // The quotes keep a library path with spaces as one argument.
    return RunProgram(std::string("regsvr32.exe /s ") + (bUnregister ? "/u " : "") + "\"" +
                      TestSupport::BesideThisProgram(kServerFile) + "\"");
}

// ---- RegisteredDecoderTest -----------------------------------------------------------------

void RegisteredDecoderTest::SetUpTestSuite()
{
    ASSERT_EQ(Regsvr32(false), 0u) << "regsvr32 " << kServerFile;
}

void RegisteredDecoderTest::TearDownTestSuite()
{
    Regsvr32(true);
}

void RegisteredDecoderTest::SetUp()
{
    // m_apartment is a member, so COM is initialised before SetUp runs and shut down only after
    // TearDown has released the decoder.
    ASSERT_TRUE(SUCCEEDED(m_apartment.Result()));
    m_pDecoder = CreateDecoder();
    ASSERT_NE(m_pDecoder, nullptr);
}

void RegisteredDecoderTest::TearDown()
{
    // Null when SetUp failed, or when a test gave up the reference itself and cleared the pointer.
    if (m_pDecoder != nullptr) {
        EXPECT_EQ(m_pDecoder->Release(), 0u) << "the decoder kept a reference";
    }
    m_pDecoder = nullptr;
}

IVideoDecoder* RegisteredDecoderTest::CreateDecoder()
{
    IVideoDecoder* pDecoder = nullptr;
    const HRESULT hr = ::CoCreateInstance(CLSID_Mpeg2VDecoder, nullptr, CLSCTX_INPROC_SERVER, IID_IVideoDecoder,
                                          reinterpret_cast<void**>(&pDecoder));
    EXPECT_EQ(hr, S_OK) << "CoCreateInstance";
    return pDecoder;
}

std::wstring RegisteredDecoderTest::LastError(IVideoDecoder* pDecoder)
{
    WCHAR text[512] = {};
    const HRESULT hr = pDecoder->GetLastErrorString(USHORT(std::size(text)), text);
    EXPECT_EQ(hr, S_OK) << "GetLastErrorString";
    return text;
}

HRESULT RegisteredDecoderTest::Open(IVideoDecoder* pDecoder, const Bytes& stream, StreamFeed& feed,
                                    PictureRecorder& recorder, PICTUREINFO* pInfo)
{
    PICTUREINFO info{};
    // At most 16 bytes are copied, and fewer from a shorter stream, so the range stays inside it.
    Bytes start(stream.begin(), stream.begin() + std::ptrdiff_t(std::min<std::size_t>(stream.size(), 16)));
    recorder.pFeed = &feed;
    return pDecoder->Initialize(0, 0, start.data(), pInfo ? pInfo : &info, feed.Callback(), feed.UserWord(),
                                recorder.Callback(), recorder.UserWord());
}

HRESULT RegisteredDecoderTest::DecodeWithFreshDecoder(const Bytes& stream, std::vector<Bytes> chunks,
                                                      PictureRecorder& recorder)
{
    IVideoDecoder* pDecoder = CreateDecoder();
    if (pDecoder == nullptr)
        return E_UNEXPECTED;
    StreamFeed feed(std::move(chunks));
    HRESULT hr = Open(pDecoder, stream, feed, recorder);
    EXPECT_EQ(hr, S_OK) << "Initialize";
    // Another result from Initialize, even a success code, becomes E_UNEXPECTED, so the caller
    // can't take it for BeginDecode's answer.
    if (hr == S_OK)
        hr = pDecoder->BeginDecode();
    else
        hr = E_UNEXPECTED;
    EXPECT_FALSE(feed.bChunkTooBig);
    // Reached whether or not decoding ran, and while feed still exists.
    EXPECT_EQ(pDecoder->Release(), 0u);
    return hr;
}

} // namespace DecoderTest
