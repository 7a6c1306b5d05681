// DrummaveltzBench: what libmpeg2's SIMD gains and what the decoder library costs on top of
// libmpeg2. Decodes one clip (by default the 720x576 test clip), repeated 20 times into one
// long stream as a camera sends it, one picture unit per read, over and over through
// IVideoDecoder and through a plain libmpeg2 loop of the same libmpeg2 build, in alternating
// rounds, and prints the pictures per second of both and their ratio: first with libmpeg2's
// acceleration as shipped, then, in a second run of itself, with its portable C only; at the
// end both IVideoDecoder rates side by side and the speed-up. (libmpeg2 chooses its routines
// once per process, hence the second process.)
//
//   DrummaveltzBench.exe [CLIP] [ROUNDS] [SECONDS_PER_PASS]
//
// Not a test: it asserts nothing and takes its time (about 2 x ROUNDS x 2 x SECONDS_PER_PASS).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
#include <mpeg2.h>
}

#include "StreamUnits.h"
#include "VideoDecoder.h"

namespace {

using StreamUnits::Bytes;

// The clip's repeats in one stream (each repeat starts with a sequence header and a closed GOP).
const std::size_t kRepeats = 20;

// What both decoders do per chunk and per picture, so that only the wrapper differs.
struct Feed
{
    const std::vector<Bytes>* pUnits = nullptr;
    std::size_t nNext = 0;
    unsigned long long nPictures = 0;
    unsigned long long nTouched = 0;

    // Copies the next unit into pBuffer, as a reader does; 0 at the end.
    int Next(BYTE* pBuffer, int nCapacity)
    {
        if (nNext == kRepeats * pUnits->size())
            return 0;
        const Bytes& unit = (*pUnits)[nNext++ % pUnits->size()];
        const int nSize = std::min(int(unit.size()), nCapacity);
        std::memcpy(pBuffer, unit.data(), std::size_t(nSize));
        return nSize;
    }
    void Picture(const BYTE* pY)
    {
        ++nPictures;
        nTouched += pY[0];
    }
};

int __cdecl ReadUnit(BYTE* pBuffer, int nCapacity, DWORD*, DWORD_PTR dwUser)
{
    return reinterpret_cast<Feed*>(dwUser)->Next(pBuffer, nCapacity);
}

void __cdecl ShowPicture(YuvPlanes* pPlanes, int, DWORD_PTR dwUser)
{
    reinterpret_cast<Feed*>(dwUser)->Picture(pPlanes->pY);
}

double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

// One decode of the clip through IVideoDecoder; the pictures it gave.
unsigned long long DecodeThroughInterface(IVideoDecoder* pDecoder, const Bytes& stream, const std::vector<Bytes>& units)
{
    Feed feed;
    feed.pUnits = &units;
    PICTUREINFO info{};
    if (pDecoder->Initialize(0, 0, const_cast<BYTE*>(stream.data()), &info, reinterpret_cast<ULONG_PTR>(&ReadUnit),
                             reinterpret_cast<ULONG_PTR>(&feed), reinterpret_cast<ULONG_PTR>(&ShowPicture),
                             reinterpret_cast<ULONG_PTR>(&feed)) != S_OK ||
        pDecoder->BeginDecode() != S_OK)
        return 0;
    return feed.nPictures;
}

// One decode of the clip by libmpeg2 directly, fed the same way and flushed the same way.
unsigned long long DecodePlain(const std::vector<Bytes>& units, std::vector<BYTE>& buffer)
{
    Feed feed;
    feed.pUnits = &units;
    mpeg2dec_t* pDecoder = mpeg2_init();
    if (pDecoder == nullptr)
        return 0;
    const mpeg2_info_t* pInfo = mpeg2_info(pDecoder);
    BYTE sequenceEnd[4] = {0x00, 0x00, 0x01, 0xB7};
    bool bFlushed = false;
    for (;;) {
        const mpeg2_state_t state = mpeg2_parse(pDecoder);
        if (state == STATE_BUFFER) {
            const int nRead = feed.Next(buffer.data(), int(buffer.size()));
            if (nRead > 0) {
                mpeg2_buffer(pDecoder, buffer.data(), buffer.data() + nRead);
                continue;
            }
            if (bFlushed)
                break;
            // As the decoder does at the end of its input.
            mpeg2_buffer(pDecoder, sequenceEnd, sequenceEnd + sizeof sequenceEnd);
            bFlushed = true;
        } else if ((state == STATE_SLICE || state == STATE_END || state == STATE_INVALID_END) &&
                   pInfo->display_fbuf != nullptr) {
            feed.Picture(pInfo->display_fbuf->buf[0]);
        }
    }
    mpeg2_close(pDecoder);
    return feed.nPictures;
}

std::string DefaultClip()
{
    const char* dir = std::getenv("OSTR_TEST_DATA_DIR");
    return std::string(dir && *dir ? dir : OSTR_TEST_DATA_DIR_DEFAULT) + "/Drummaveltz/mpeg2_720x576_ipb.m2v";
}

// How one process measured: the best round and all rounds together, both ways.
struct Rates
{
    double bestWrapped = 0;
    double bestPlain = 0;
    double overallWrapped = 0;
    double overallPlain = 0;
};

// Runs this program again with libmpeg2's portable C only; its rates, or false.
bool MeasurePortableC(const std::string& clip, int nRounds, double secondsPerPass, Rates& rates)
{
    char resultFile[MAX_PATH];
    char tempDir[MAX_PATH];
    if (::GetTempPathA(MAX_PATH, tempDir) == 0 || ::GetTempFileNameA(tempDir, "dvb", 0, resultFile) == 0)
        return false;
    char self[MAX_PATH];
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string commandLine = std::string("\"") + self + "\" \"" + clip + "\" " + std::to_string(nRounds) + " " +
                              std::to_string(secondsPerPass) + " --portable-c \"" + resultFile + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    bool ok = false;
    if (::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        ::WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD exitCode = 1;
        ::GetExitCodeProcess(pi.hProcess, &exitCode);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        std::ifstream result(resultFile);
        ok = exitCode == 0 &&
             bool(result >> rates.bestWrapped >> rates.bestPlain >> rates.overallWrapped >> rates.overallPlain);
    }
    ::DeleteFileA(resultFile);
    return ok;
}

std::string BesideThisProgram(const char* file)
{
    char path[MAX_PATH];
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    dir.resize(dir.find_last_of('\\') + 1);
    return dir + file;
}

} // namespace

int main(int argc, char** argv)
{
    // Internal: "--portable-c RESULT_FILE" after the three arguments, for the second run.
    const bool bPortableC = argc > 5 && std::strcmp(argv[4], "--portable-c") == 0;
    const std::string clip = argc > 1 && argv[1][0] != '\0' ? argv[1] : DefaultClip();
    const int nRounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const double secondsPerPass = argc > 3 ? std::max(0.1, std::atof(argv[3])) : 1.0;

    // Before the first stream: libmpeg2 keeps its first choice of routines, in this program
    // (the plain loop) and in the library (read when it opens its first stream).
    if (bPortableC) {
        mpeg2_accel(0);
        ::SetEnvironmentVariableA("DRUMMAVELTZ_TEST_NO_ACCEL", "1");
    } else {
        mpeg2_accel(MPEG2_ACCEL_DETECT);
    }
    const char* mode = bPortableC ? "portable C" : "with acceleration";

    std::ifstream in(clip, std::ios::binary);
    const Bytes stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (stream.size() < 8) {
        std::fprintf(stderr, "cannot read the clip %s\n", clip.c_str());
        return 1;
    }
    const std::vector<Bytes> units = StreamUnits::Split(stream);

    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HMODULE hServer = ::LoadLibraryA(BesideThisProgram("Drummaveltz.dll").c_str());
    using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    auto getClassObject = hServer ? reinterpret_cast<GetClassObjectFn>(
                                        reinterpret_cast<void*>(::GetProcAddress(hServer, "DllGetClassObject")))
                                  : nullptr;
    IClassFactory* pFactory = nullptr;
    IVideoDecoder* pDecoder = nullptr;
    if (getClassObject == nullptr ||
        getClassObject(CLSID_Mpeg2VDecoder, IID_IClassFactory, reinterpret_cast<void**>(&pFactory)) != S_OK ||
        pFactory->CreateInstance(nullptr, IID_IVideoDecoder, reinterpret_cast<void**>(&pDecoder)) != S_OK) {
        std::fprintf(stderr, "cannot create the decoder from Drummaveltz.dll beside this program\n");
        return 1;
    }
    pFactory->Release();

    // Both read into a buffer of one picture's worth, as the decoder sizes its own.
    const int nWidth = (stream[4] << 4) | (stream[5] >> 4);
    const int nHeight = ((stream[5] & 0x0F) << 8) | stream[6];
    std::vector<BYTE> buffer(std::size_t(nWidth) * std::size_t(nHeight) * 3 / 2);

    // Warm up and find how many decodes make a pass of about secondsPerPass.
    const unsigned long long nPerDecode = DecodePlain(units, buffer);
    const unsigned long long nPerDecodeWrapped = DecodeThroughInterface(pDecoder, stream, units);
    if (nPerDecode == 0 || nPerDecodeWrapped != nPerDecode) {
        std::fprintf(stderr, "the decoders disagree: %llu pictures plain, %llu through IVideoDecoder\n", nPerDecode,
                     nPerDecodeWrapped);
        return 1;
    }
    const double start = Now();
    int nCalibration = 0;
    while (Now() - start < 0.2 || nCalibration < 2) {
        DecodePlain(units, buffer);
        ++nCalibration;
    }
    const int nDecodesPerPass = std::max(1, int(secondsPerPass * nCalibration / (Now() - start)));

    std::printf("%s (libmpeg2 acceleration 0x%x): clip %s: %dx%d, %zu units, %zu times in a stream of %llu pictures; "
                "%d rounds of %d decodes each way\n",
                mode, unsigned(mpeg2_accel(0)), clip.c_str(), nWidth, nHeight, units.size(), kRepeats,
                nPerDecode, nRounds, nDecodesPerPass);
    Rates rates;
    double totalPlain = 0;
    double totalWrapped = 0;
    unsigned long long nPicturesPlain = 0;
    unsigned long long nPicturesWrapped = 0;
    for (int round = 0; round < nRounds; ++round) {
        double t0 = Now();
        unsigned long long nWrapped = 0;
        for (int i = 0; i < nDecodesPerPass; ++i)
            nWrapped += DecodeThroughInterface(pDecoder, stream, units);
        const double wrappedSeconds = Now() - t0;
        t0 = Now();
        unsigned long long nPlain = 0;
        for (int i = 0; i < nDecodesPerPass; ++i)
            nPlain += DecodePlain(units, buffer);
        const double plainSeconds = Now() - t0;
        const double wrappedFps = double(nWrapped) / wrappedSeconds;
        const double plainFps = double(nPlain) / plainSeconds;
        std::printf("%s, round %d: IVideoDecoder %.1f frames/s, plain libmpeg2 %.1f frames/s, ratio %.3f\n", mode,
                    round + 1, wrappedFps, plainFps, wrappedFps / plainFps);
        rates.bestPlain = std::max(rates.bestPlain, plainFps);
        rates.bestWrapped = std::max(rates.bestWrapped, wrappedFps);
        totalPlain += plainSeconds;
        totalWrapped += wrappedSeconds;
        nPicturesPlain += nPlain;
        nPicturesWrapped += nWrapped;
    }
    rates.overallPlain = double(nPicturesPlain) / totalPlain;
    rates.overallWrapped = double(nPicturesWrapped) / totalWrapped;
    std::printf("%s, best:    IVideoDecoder %.1f frames/s, plain libmpeg2 %.1f frames/s, ratio %.3f\n", mode,
                rates.bestWrapped, rates.bestPlain, rates.bestWrapped / rates.bestPlain);
    std::printf("%s, overall: IVideoDecoder %.1f frames/s, plain libmpeg2 %.1f frames/s, ratio %.3f\n", mode,
                rates.overallWrapped, rates.overallPlain, rates.overallWrapped / rates.overallPlain);
    std::fflush(stdout);
    pDecoder->Release();
    ::CoUninitialize();

    if (bPortableC) {
        std::FILE* result = std::fopen(argv[5], "w");
        if (result == nullptr)
            return 1;
        std::fprintf(result, "%f %f %f %f\n", rates.bestWrapped, rates.bestPlain, rates.overallWrapped,
                     rates.overallPlain);
        return std::fclose(result) == 0 ? 0 : 1;
    }

    Rates portable;
    if (!MeasurePortableC(clip, nRounds, secondsPerPass, portable)) {
        std::fprintf(stderr, "the run with libmpeg2's portable C failed\n");
        return 1;
    }
    std::printf("IVideoDecoder, best round: %.1f frames/s with acceleration, %.1f frames/s portable C: %.2f times\n",
                rates.bestWrapped, portable.bestWrapped, rates.bestWrapped / portable.bestWrapped);
    std::printf("IVideoDecoder, overall:    %.1f frames/s with acceleration, %.1f frames/s portable C: %.2f times\n",
                rates.overallWrapped, portable.overallWrapped, rates.overallWrapped / portable.overallWrapped);
    return 0;
}
