// The audio codec stand-in as its clients meet it: registered with regsvr32, created
// through COM for either interface, decoding and encoding G.711 mu-law, and unregistered.
#include "AudioCodecInterfaces.h"
#include "G711MuLaw.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using TestSupport::BesideThisProgram;
using TestSupport::RunAndWait;

namespace
{
const char kServerFile[] = "AudioCodec.dll";

// Runs regsvr32 on the DLL that lies beside the test program and returns what RunAndWait reports;
// the callers expect 0. The path is quoted because it may contain spaces.
DWORD Regsvr32(const char* pszOptions)
{
    return RunAndWait(std::string("regsvr32.exe ") + pszOptions + " \"" + BesideThisProgram(kServerFile) + "\"");
}

// A GUID in braces is 38 characters plus the null, which fits the 40. The text is plain ASCII, so
// narrowing it one character at a time loses nothing.
std::string GuidText(REFGUID guid)
{
    wchar_t wide[40] = {};
    StringFromGUID2(guid, wide, 40);
    return std::string(wide, wide + wcslen(wide));
}

// Reads a string value under HKEY_CLASSES_ROOT; a null value name means the key's default value.
// Every failure, including a value of another type or one too long for the buffer, gives
// "<missing>", which keeps it apart from a value that is present but empty.
std::string ClassesString(const std::string& subKey, const char* pszValueName)
{
    char buffer[512] = {};
    DWORD dwSize = sizeof buffer;
    if (RegGetValueA(HKEY_CLASSES_ROOT, subKey.c_str(), pszValueName, RRF_RT_REG_SZ, nullptr, buffer, &dwSize) !=
        ERROR_SUCCESS)
        return "<missing>";
    return buffer;
}

// Mu-law takes one byte per sample, so the result has as many bytes as there are samples. The
// tests use it to make decoder input.
std::vector<BYTE> MuLawOf(const std::vector<std::int16_t>& samples)
{
    std::vector<BYTE> codes(samples.size());
    G711::EncodeMuLaw(samples.data(), samples.size(), codes.data());
    return codes;
}

// Makes a repeatable signal that covers both signs and loud and quiet samples. Steps of 997 wrap
// at 60000 and are shifted down by 30000: sample 0 is -30000, sample 60 is 29820, and sample 61
// wraps to -29183.
std::vector<std::int16_t> Ramp(int nCount)
{
    std::vector<std::int16_t> samples;
    for (int i = 0; i < nCount; ++i)
        samples.push_back(static_cast<std::int16_t>((i * 997) % 60000 - 30000));
    return samples;
}

AudioDecoderConfig PlayerConfig()
{
    AudioDecoderConfig config = {};
    config.dwBitsPerSample = 16;
    config.dwOutputMode = 2;
    return config;
}

// The record the two-way audio program hands to IAudioEncoder::Initialize.
AudioEncoderConfig TwoWayConfig()
{
    // Zeroing first leaves the fields not named here at 0. dwSize is the record's own size, which
    // the layout test below pins at 40.
    AudioEncoderConfig config = {};
    config.dwSize = 40;
    config.wFlag4 = 1;
    config.dwSampleRate = 8000;
    config.wBitsPerSample = 16;
    config.fSetting = 6.3f;
    config.wFlag20 = 1;
    config.wFlag22 = 1;
    config.wFlag24 = 1;
    config.dwFlag28 = 1;
    return config;
}

// Registers the server once for the whole suite and starts COM anew for each test. A test creates
// the decoder, the encoder or both, and TearDown releases whichever pointers were set.
class AudioCodecServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(Regsvr32("/s"), 0u); }

    // SUCCEEDED also accepts S_FALSE, which COM returns when the thread was already initialised;
    // that call needs its matching CoUninitialize too.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override
    {
        // Both interfaces must be released before CoUninitialize, which may unload the DLL that
        // holds their code.
        if (m_pDecoder != nullptr)
            m_pDecoder->Release();
        if (m_pEncoder != nullptr)
            m_pEncoder->Release();
        CoUninitialize();
    }

    void CreateDecoder()
    {
        ASSERT_EQ(CoCreateInstance(CLSID_AudioCodecClass, nullptr, CLSCTX_INPROC_SERVER, IID_IAudioDecoder,
                                   reinterpret_cast<void**>(&m_pDecoder)),
                  S_OK);
    }
    void CreateEncoder()
    {
        ASSERT_EQ(CoCreateInstance(CLSID_AudioCodecClass, nullptr, CLSCTX_INPROC_SERVER, IID_IAudioEncoder,
                                   reinterpret_cast<void**>(&m_pEncoder)),
                  S_OK);
    }

    // Decodes codes with an output area of dwCapacity bytes (prefilled with 0x5A).
    HRESULT Decode(const std::vector<BYTE>& codes, DWORD dwCapacity, std::vector<BYTE>& output, DWORD& dwProduced)
    {
        // The 8 extra bytes are a guard area: output[dwCapacity] can be read even at capacity 0,
        // and a changed 0x5A there shows a write past the end.
        output.assign(dwCapacity + 8, 0x5A);
        AudioDecodeRecord record = {};
        record.dwInputLength = static_cast<DWORD>(codes.size());
        record.pInput = codes.data();
        // This field works both ways: it goes in as the capacity in bytes and comes back as the
        // number of bytes produced.
        record.dwOutputLength = dwCapacity;
        record.pOutput = output.data();
        AudioDecodeInfo info = {};
        info.wBitsPerSample = 16;
        info.wUnitKind = 3;
        const HRESULT hr = m_pDecoder->Decode(&record, &info);
        // Copied whatever the result, so the count means something only where the caller has
        // checked hr.
        dwProduced = record.dwOutputLength;
        return hr;
    }

    IAudioDecoder* m_pDecoder = nullptr;
    IAudioEncoder* m_pEncoder = nullptr;
};
} // namespace

TEST(AudioCodecRecords, PointerFieldsArePointerSized)
{
    // On 64-bit builds a pointer must start at a multiple of 8. The decode record's 4-byte input
    // length is therefore followed by 4 bytes of padding, which puts pInput at 8, the output
    // length at 16 and pOutput at 24. On 32-bit builds the padding disappears.
    if (sizeof(void*) == 8)
    {
        EXPECT_EQ(offsetof(AudioDecodeRecord, pInput), 8u);
        EXPECT_EQ(offsetof(AudioDecodeRecord, pOutput), 24u);
        EXPECT_EQ(sizeof(AudioDecodeRecord), 40u);
        EXPECT_EQ(offsetof(AudioEncodeIo, pOutput), 16u);
        EXPECT_EQ(sizeof(AudioEncodeIo), 40u);
    }
    else
    {
        EXPECT_EQ(sizeof(AudioDecodeRecord), 20u) << "five 32-bit words";
        EXPECT_EQ(sizeof(AudioEncodeIo), 28u) << "seven 32-bit words";
    }
    // These two records must have the same layout in both builds, so their checks stand outside
    // the branch.
    EXPECT_EQ(sizeof(AudioDecoderConfig), 20u);
    EXPECT_EQ(sizeof(AudioEncoderConfig), 40u);
    EXPECT_EQ(offsetof(AudioEncoderConfig, fSetting), 16u);
    EXPECT_EQ(offsetof(AudioEncoderConfig, dwFlag28), 28u);
}

TEST_F(AudioCodecServerTest, IsRegisteredAsAnInProcessServerForAnyThread)
{
    const std::string key = "CLSID\\" + GuidText(CLSID_AudioCodecClass) + "\\InprocServer32";
    EXPECT_EQ(ClassesString(key, "ThreadingModel"), "Both");
    const std::string path = ClassesString(key, nullptr);
    // Only the file name is looked for, because the directory depends on where the test program
    // lies.
    EXPECT_NE(path.find(kServerFile), std::string::npos) << path;
}

// COM requires a query for IUnknown to give the same pointer from every interface of an object.
// The decoder and encoder pointers may differ from each other, so only the IUnknown pointers can
// prove that they belong to one object.
TEST_F(AudioCodecServerTest, OneObjectAnswersBothInterfaces)
{
    CreateDecoder();
    ASSERT_EQ(m_pDecoder->QueryInterface(IID_IAudioEncoder, reinterpret_cast<void**>(&m_pEncoder)), S_OK);
    IUnknown* pFromDecoder = nullptr;
    IUnknown* pFromEncoder = nullptr;
    ASSERT_EQ(m_pDecoder->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pFromDecoder)), S_OK);
    ASSERT_EQ(m_pEncoder->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pFromEncoder)), S_OK);
    EXPECT_EQ(pFromDecoder, pFromEncoder) << "one COM identity";
    // Each successful query added a reference. These two are given back here, while the decoder's
    // and encoder's are left to TearDown.
    pFromDecoder->Release();
    pFromEncoder->Release();
    void* pOther = nullptr;
    EXPECT_EQ(m_pDecoder->QueryInterface(IID_IDispatch, &pOther), E_NOINTERFACE);
}

TEST_F(AudioCodecServerTest, DecoderAcceptsTheConfigurationsItUnderstands)
{
    CreateDecoder();
    struct Case
    {
        // The five words fill the configuration record in member order; the first is the bit
        // depth.
        DWORD words[5];
        HRESULT hrExpected;
    };
    const Case cases[] = {
        {{16, 0, 2, 0, 0}, S_OK},                            // as the player sets it
        {{16, 0xDEAD, 7, 0xFFFFFFFF, 12345}, S_OK},           // words it does not use are ignored
        {{0, 0, 0, 0, 0}, S_OK},                             // 0 means 16 bits
        {{8, 0, 2, 0, 0}, E_INVALIDARG},                     // it only makes 16-bit PCM
        {{24, 0, 2, 0, 0}, E_INVALIDARG},
    };
    for (const Case& c : cases)
    {
        AudioDecoderConfig config = {c.words[0], c.words[1], c.words[2], c.words[3], c.words[4]};
        EXPECT_EQ(m_pDecoder->Initialize(&config), c.hrExpected) << "bits " << c.words[0];
    }
    EXPECT_EQ(m_pDecoder->Initialize(nullptr), E_POINTER);
}

TEST_F(AudioCodecServerTest, DecodesMuLawToSixteenBitPcm)
{
    CreateDecoder();
    std::vector<BYTE> output;
    DWORD dwProduced = 0;
    const std::vector<BYTE> codes = MuLawOf(Ramp(400));
    EXPECT_NE(Decode(codes, 800, output, dwProduced), S_OK) << "not initialised yet";

    AudioDecoderConfig config = PlayerConfig();
    ASSERT_EQ(m_pDecoder->Initialize(&config), S_OK);
    // 400 codes become 400 samples of 2 bytes, 800 in all, so this capacity is far more than
    // needed and the produced length must shrink to fit the input.
    ASSERT_EQ(Decode(codes, 176400, output, dwProduced), S_OK);
    ASSERT_EQ(dwProduced, 800u);
    for (std::size_t i = 0; i < codes.size(); ++i)
    {
        // The samples are stored low byte first: the bytes 0x34, 0x12 make 0x1234. The cast brings
        // back the sign of values from 0x8000 up.
        const std::int16_t nSample = static_cast<std::int16_t>(output[2 * i] | (output[2 * i + 1] << 8));
        ASSERT_EQ(nSample, G711::LinearFromMuLaw(codes[i])) << "sample " << i;
    }
    EXPECT_EQ(output[800], 0x5A) << "nothing written past the samples";
}

TEST_F(AudioCodecServerTest, DecodesOnlyWholeSamplesThatFit)
{
    CreateDecoder();
    AudioDecoderConfig config = PlayerConfig();
    ASSERT_EQ(m_pDecoder->Initialize(&config), S_OK);
    struct Case
    {
        DWORD dwCapacity;
        DWORD dwProduced;
    };
    // The 100 codes need 200 bytes, so a capacity of 1000 yields 200. Smaller capacities are
    // rounded down to whole 2-byte samples: 121 gives 120, and 1 gives 0.
    const Case cases[] = {{1000, 200}, {120, 120}, {121, 120}, {1, 0}, {0, 0}};
    const std::vector<BYTE> codes = MuLawOf(Ramp(100));
    for (const Case& c : cases)
    {
        std::vector<BYTE> output;
        DWORD dwProduced = 0;
        EXPECT_EQ(Decode(codes, c.dwCapacity, output, dwProduced), S_OK);
        EXPECT_EQ(dwProduced, c.dwProduced) << "capacity " << c.dwCapacity;
        // The byte after the last whole sample must keep its prefill. At capacity 121 that is byte
        // 120, which had room but could hold only half a sample.
        EXPECT_EQ(output[c.dwProduced], 0x5A) << "capacity " << c.dwCapacity;
    }

    // An empty unit decodes to nothing; missing pointers are refused.
    std::vector<BYTE> output;
    DWORD dwProduced = 99;
    EXPECT_EQ(Decode({}, 100, output, dwProduced), S_OK);
    // The record went in with a capacity of 100, so a 0 here proves that the decoder wrote the
    // length even with nothing to decode.
    EXPECT_EQ(dwProduced, 0u);
    EXPECT_EQ(m_pDecoder->Decode(nullptr, nullptr), E_POINTER);
    AudioDecodeRecord noOutput = {4, codes.data(), 100, nullptr, 0};
    EXPECT_EQ(m_pDecoder->Decode(&noOutput, nullptr), E_POINTER);
}

// Follows one object through its states: ClearBuffer leaves it open, Close makes Decode fail, and
// a second Initialize opens it again without creating a new object. The 10 codes then give 20
// bytes.
TEST_F(AudioCodecServerTest, CloseEndsDecodingUntilInitializedAgain)
{
    CreateDecoder();
    AudioDecoderConfig config = PlayerConfig();
    ASSERT_EQ(m_pDecoder->Initialize(&config), S_OK);
    const std::vector<BYTE> codes = MuLawOf(Ramp(10));
    std::vector<BYTE> output;
    DWORD dwProduced = 0;
    EXPECT_EQ(m_pDecoder->ClearBuffer(), S_OK);
    EXPECT_EQ(Decode(codes, 100, output, dwProduced), S_OK) << "ClearBuffer keeps the decoder open";
    EXPECT_EQ(m_pDecoder->Close(), S_OK);
    EXPECT_NE(Decode(codes, 100, output, dwProduced), S_OK);
    ASSERT_EQ(m_pDecoder->Initialize(&config), S_OK);
    EXPECT_EQ(Decode(codes, 100, output, dwProduced), S_OK);
    EXPECT_EQ(dwProduced, 20u);
}

TEST_F(AudioCodecServerTest, EncodesTheTwoWayProgramsBuffersToMuLaw)
{
    CreateEncoder();
    const std::vector<std::int16_t> samples = Ramp(1920); // one 240 ms capture buffer
    std::vector<BYTE> output(12200, 0x5A);
    AudioEncodeIo io = {};
    io.pInput = samples.data();
    io.dwInputSamples = 1920;
    io.pOutput = output.data();
    // A marker value; it is compared after encoding to show that the encoder leaves this field
    // alone.
    io.dwUntouched = 0xC0FFEE;
    io.dwOutputCapacity = 12200;
    EXPECT_NE(m_pEncoder->Encode(&io), S_OK) << "not initialised yet";

    AudioEncoderConfig config = TwoWayConfig();
    ASSERT_EQ(m_pEncoder->Initialize(&config), S_OK);
    ASSERT_EQ(m_pEncoder->Encode(&io), S_OK);
    EXPECT_EQ(io.dwOutputLength, 1920u);
    EXPECT_EQ(io.dwUntouched, 0xC0FFEEu);
    // One byte comes out per sample, so the codes fill bytes 0 to 1919 and byte 1920 must still
    // hold the prefill.
    for (std::size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(output[i], G711::MuLawFromLinear(samples[i])) << "sample " << i;
    EXPECT_EQ(output[1920], 0x5A);

    io.dwOutputCapacity = 100; // only what fits
    // A short output area is not an error: the call still returns S_OK, and only dwOutputLength
    // tells that 100 of the 1920 samples were encoded.
    ASSERT_EQ(m_pEncoder->Encode(&io), S_OK);
    EXPECT_EQ(io.dwOutputLength, 100u);

    AudioEncoderConfig eightBit = TwoWayConfig();
    // Everything else stays as in the accepted configuration, so the refusal can only come from
    // the bit depth.
    eightBit.wBitsPerSample = 8;
    EXPECT_EQ(m_pEncoder->Initialize(&eightBit), E_INVALIDARG);
    EXPECT_EQ(m_pEncoder->Encode(nullptr), E_POINTER);
}

TEST_F(AudioCodecServerTest, DecoderAndEncoderOpenAndCloseApart)
{
    CreateDecoder();
    // The encoder is queried from the decoder, not created, so that both belong to one object. Two
    // separate objects could not show whether the open states are kept apart.
    ASSERT_EQ(m_pDecoder->QueryInterface(IID_IAudioEncoder, reinterpret_cast<void**>(&m_pEncoder)), S_OK);
    AudioDecoderConfig decoderConfig = PlayerConfig();
    AudioEncoderConfig encoderConfig = TwoWayConfig();
    ASSERT_EQ(m_pDecoder->Initialize(&decoderConfig), S_OK);
    ASSERT_EQ(m_pEncoder->Initialize(&encoderConfig), S_OK);

    EXPECT_EQ(m_pEncoder->Close(), S_OK);
    const std::vector<BYTE> codes = MuLawOf(Ramp(4));
    std::vector<BYTE> output;
    DWORD dwProduced = 0;
    EXPECT_EQ(Decode(codes, 100, output, dwProduced), S_OK) << "closing the encoder leaves the decoder open";

    const std::int16_t samples[4] = {1, 2, 3, 4};
    BYTE encoded[4] = {};
    AudioEncodeIo io = {samples, 0, 4, encoded, 0, 0, 4};
    // The encoder was initialised and then closed, so this failure shows that its Close took
    // effect although the decoder still works.
    EXPECT_NE(m_pEncoder->Encode(&io), S_OK);
}

// Last: the registration goes away again.
TEST_F(AudioCodecServerTest, UnregisteringRemovesTheClass)
{
    ASSERT_EQ(Regsvr32("/s /u"), 0u);
    IUnknown* pNone = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_AudioCodecClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&pNone)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(ClassesString("CLSID\\" + GuidText(CLSID_AudioCodecClass) + "\\InprocServer32", nullptr), "<missing>");
    // The suite registers only once, so without this step tests that run afterwards, in a shuffled
    // or repeated run, would find no class.
    ASSERT_EQ(Regsvr32("/s"), 0u); // left registered, as installed
}
