#include "DecoderTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "ChildProcess.h"
#include "PictureChecksum.h"
#include "TestData.h"

namespace DecoderTest {

namespace {

// Where the build left the reference decodes (OSTR_DRUMMAVELTZ_REFERENCE_DIR overrides).
std::string ReferencePath(const std::string& file)
{
    const char* dir = std::getenv("OSTR_DRUMMAVELTZ_REFERENCE_DIR");
    const std::string path = dir && *dir ? dir : DRUMMAVELTZ_REFERENCE_DIR_DEFAULT;
    return path + '/' + file;
}

Bytes ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    return Bytes(text.begin(), text.end());
}

} // namespace

Bytes LoadClip(const std::string& name)
{
    const std::string bytes = TestSupport::ReadDataFile("Drummaveltz/" + name);
    return Bytes(bytes.begin(), bytes.end());
}

ReferenceDecode LoadReference(const std::string& clipName, bool withPlanes)
{
    ReferenceDecode reference;
    std::ifstream sums(ReferencePath(clipName + ".sums"));
    EXPECT_TRUE(sums.good()) << "no reference decode of " << clipName << " (built by the DrummaveltzReference target)";
    std::string line;
    std::size_t offset = 0;
    while (std::getline(sums, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        unsigned index = 0;
        unsigned width = 0;
        unsigned height = 0;
        char type = '?';
        unsigned long long checksum = 0;
        if (std::sscanf(line.c_str(), "%u %u %u %c %llx", &index, &width, &height, &type, &checksum) != 5 ||
            index != reference.pictures.size()) {
            ADD_FAILURE() << "bad reference line for " << clipName << ": " << line;
            break;
        }
        reference.pictures.push_back({int(width), int(height), type, checksum, offset});
        offset += PictureBytes(int(width), int(height));
    }
    if (withPlanes) {
        reference.planes = ReadWholeFile(ReferencePath(clipName + ".yuv"));
        EXPECT_EQ(reference.planes.size(), offset) << "reference planes of " << clipName;
    }
    return reference;
}

double Psnr(const unsigned char* a, const unsigned char* b, std::size_t size)
{
    double sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    if (sum == 0)
        return std::numeric_limits<double>::infinity();
    const double mse = sum / double(size);
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

// ---- StreamFeed --------------------------------------------------------------------------------

std::vector<Bytes> StreamFeed::FirstUnitThenPieces(const Bytes& stream, std::size_t nPieceSize)
{
    const std::vector<Bytes> units = StreamUnits::Split(stream);
    std::vector<Bytes> chunks;
    if (units.empty())
        return chunks;
    chunks.push_back(units.front());
    for (std::size_t at = units.front().size(); at < stream.size(); at += nPieceSize) {
        const std::size_t end = std::min(stream.size(), at + nPieceSize);
        chunks.emplace_back(stream.begin() + std::ptrdiff_t(at), stream.begin() + std::ptrdiff_t(end));
    }
    return chunks;
}

int __cdecl StreamFeed::Read(BYTE* pBuffer, int nCapacity, DWORD* pdwExtra, DWORD_PTR dwReadUserData)
{
    StreamFeed& feed = *ObjectOfUserWord<StreamFeed>(dwReadUserData);
    const int nCall = feed.nCalls++;
    if (nCall == 0)
        feed.bExtraZeroAtFirstCall = pdwExtra != nullptr && *pdwExtra == 0;
    feed.capacities.push_back(nCapacity);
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
    recorder.readCallsAtPicture.push_back(recorder.pFeed ? recorder.pFeed->nCalls : -1);
    const std::size_t nLuma = std::size_t(recorder.m_nWidth) * std::size_t(recorder.m_nHeight);
    const std::size_t nChroma = std::size_t(recorder.m_nWidth / 2) * std::size_t(recorder.m_nHeight / 2);
    recorder.checksums.push_back(
        PictureChecksum::OfPackedPicture(pPlanes->pY, pPlanes->pCb, pPlanes->pCr, recorder.m_nWidth, recorder.m_nHeight));
    if (recorder.m_bKeepPlanes) {
        recorder.planes.insert(recorder.planes.end(), pPlanes->pY, pPlanes->pY + nLuma);
        recorder.planes.insert(recorder.planes.end(), pPlanes->pCb, pPlanes->pCb + nChroma);
        recorder.planes.insert(recorder.planes.end(), pPlanes->pCr, pPlanes->pCr + nChroma);
    }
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
    ASSERT_TRUE(SUCCEEDED(m_apartment.Result()));
    m_pDecoder = CreateDecoder();
    ASSERT_NE(m_pDecoder, nullptr);
}

void RegisteredDecoderTest::TearDown()
{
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
    Bytes start(stream.begin(), stream.begin() + std::ptrdiff_t(std::min<std::size_t>(stream.size(), 16)));
    recorder.pFeed = &feed;
    return pDecoder->Initialize(0, 0, start.data(), pInfo ? pInfo : &info, feed.Callback(), feed.UserWord(),
                                recorder.Callback(), recorder.UserWord());
}

} // namespace DecoderTest
