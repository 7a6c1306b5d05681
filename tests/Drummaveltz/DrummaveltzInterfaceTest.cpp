// IVideoDecoder apart from decoding: Initialize's checks and the picture description it
// gives, the error texts, the description in two languages, the encoder's class, and the
// record and callback layouts shared with callers.
#include <windows.h>
#include <oleauto.h>

#include <cstddef>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "DecoderTestSupport.h"

namespace {

using namespace DecoderTest;

// The tests compare these texts whole, so changing one character of a message in the decoder
// breaks them. They are named objects because the case tables further down store pointers to them.
const std::wstring kCallbackInvalid = L"Callback function is invalid.";
const std::wstring kStartInvalid = L"Start buffer or picture information is invalid.";
const std::wstring kNoSequenceHeader = L"Unable to recognize stream type : cannot read sequence header 0x1b3 !!";
const std::wstring kErrorBufferTooSmall = L"Buffer for error string is too small.";
const std::wstring kDescriptionBufferTooSmall = L"Buffer for description is too small.";
const std::wstring kEnglishDescription = L"Welkbury MPEG1 Video Decoder v2.0";
// The Hangul is written as hex escapes, so the text does not depend on the source file's encoding.
// A hex escape takes in every hex digit that follows it, so each one here must be followed by a
// backslash or a space.
const std::wstring kKoreanDescription = L"Welkbury MPEG1 \xBE44\xB514\xC624 \xB514\xCF54\xB354 v2.0";

// Non-null callbacks get past Initialize's argument check, and failing when called shows that none
// of these tests triggers a read. ADD_FAILURE is used because FAIL returns without a value, which
// an int function does not allow.
int __cdecl NeverRead(BYTE*, int, DWORD*, DWORD_PTR)
{
    ADD_FAILURE() << "read callback called";
    return 0;
}

void __cdecl NeverShow(YuvPlanes*, int, DWORD_PTR)
{
    ADD_FAILURE() << "frame callback called";
}

// Initialize takes its callbacks as pointer-sized integers, so the function addresses are
// converted once here.
const ULONG_PTR kRead = reinterpret_cast<ULONG_PTR>(&NeverRead);
const ULONG_PTR kShow = reinterpret_cast<ULONG_PTR>(&NeverShow);

// A PICTUREINFO full of a marker byte, to see what Initialize writes.
PICTUREINFO MarkedInfo()
{
    PICTUREINFO info;
    std::memset(&info, 0xA7, sizeof info);
    return info;
}

bool StillMarked(const PICTUREINFO& info)
{
    // Comparing raw bytes is sound because the record is packed and the memset filled every byte.
    // A single field written by Initialize is enough to make this false.
    const PICTUREINFO marked = MarkedInfo();
    return std::memcmp(&info, &marked, sizeof info) == 0;
}

// ---- the shared layouts ----------------------------------------------------------------------

TEST(DecoderRecords, PictureInfoIsThePacked20ByteRecord)
{
    // Four 2-byte sizes, two 4-byte values, two single bytes and a final 2-byte field add up to 8
    // + 8 + 2 + 2 = 20, which leaves no room for padding. Callers share this layout, so moving a
    // field breaks them even if the total stays the same.
    EXPECT_EQ(sizeof(PICTUREINFO), 20u);
    EXPECT_EQ(offsetof(PICTUREINFO, wWidth), 0u);
    EXPECT_EQ(offsetof(PICTUREINFO, wHeight), 2u);
    EXPECT_EQ(offsetof(PICTUREINFO, wChromaWidth), 4u);
    EXPECT_EQ(offsetof(PICTUREINFO, wChromaHeight), 6u);
    EXPECT_EQ(offsetof(PICTUREINFO, fFps), 8u);
    EXPECT_EQ(offsetof(PICTUREINFO, dwBitRate), 12u);
    EXPECT_EQ(offsetof(PICTUREINFO, byType), 16u);
    EXPECT_EQ(offsetof(PICTUREINFO, byReserved), 17u);
    EXPECT_EQ(offsetof(PICTUREINFO, wReserved), 18u);
    EXPECT_EQ(sizeof(YuvPlanes), 3 * sizeof(BYTE*));
}

TEST(DecoderRecords, TypeLibraryCarriesCallbacksAndUserWordsPointerSized)
{
    ITypeLib* pTypeLib = nullptr;
    const std::wstring path = [] {
        const std::string narrow = TestSupport::BesideThisProgram(kServerFile);
        return std::wstring(narrow.begin(), narrow.end());
    }();
    // REGKIND_NONE loads the type library from the server file without registering it, so the test
    // leaves the registry as it was.
    ASSERT_EQ(LoadTypeLibEx(path.c_str(), REGKIND_NONE, &pTypeLib), S_OK);
    ITypeInfo* pTypeInfo = nullptr;
    ASSERT_EQ(pTypeLib->GetTypeInfoOfGuid(IID_IVideoDecoder, &pTypeInfo), S_OK);
    FUNCDESC* pFunc = nullptr;
    ASSERT_EQ(pTypeInfo->GetFuncDesc(0, &pFunc), S_OK);
    BSTR name = nullptr;
    UINT nNames = 0;
    // Function 0 is looked up by position, so its name is checked before its parameters are.
    // GetNames hands over a string that the caller must free.
    ASSERT_EQ(pTypeInfo->GetNames(pFunc->memid, &name, 1, &nNames), S_OK);
    EXPECT_STREQ(name, L"Initialize");
    SysFreeString(name);
    ASSERT_EQ(pFunc->cParams, 8);
    const VARTYPE expected = sizeof(void*) == 8 ? VT_UI8 : VT_UI4;
    // Parameters 4 to 7 are the read callback, its user word, the frame callback and its user
    // word. Each must be as wide as a pointer, or a 64-bit caller going through the type library
    // would lose the upper half.
    for (int i = 4; i < 8; ++i) {
        SCOPED_TRACE(i);
        TYPEDESC type = pFunc->lprgelemdescParam[i].tdesc;
        ITypeInfo* pAlias = nullptr;
        if (type.vt == VT_USERDEFINED) { // ULONG_PTR is a typedef
            ASSERT_EQ(pTypeInfo->GetRefTypeInfo(type.hreftype, &pAlias), S_OK);
            TYPEATTR* pAttr = nullptr;
            ASSERT_EQ(pAlias->GetTypeAttr(&pAttr), S_OK);
            // The aliased type is copied out before ReleaseTypeAttr, because pAttr must not be
            // read after that call.
            type = pAttr->tdescAlias;
            pAlias->ReleaseTypeAttr(pAttr);
            pAlias->Release();
        }
        EXPECT_EQ(type.vt, expected);
    }
    // The description belongs to the type info that produced it, so it is given back before that
    // type info is released.
    pTypeInfo->ReleaseFuncDesc(pFunc);
    pTypeInfo->Release();
    pTypeLib->Release();
}

// ---- Initialize ----------------------------------------------------------------------------

class DecoderInitialize : public RegisteredDecoderTest
{
};

// Three bytes hold two 12-bit numbers: the width is the first byte and the high half of the
// second, the height is the low half of the second and the third byte. For 0x16, 0x01, 0x20 that
// gives 0x160 = 352 and 0x120 = 288.
struct SizeCase
{
    BYTE bytes[3]; // bytes 4 to 6 of the sequence header
    USHORT wWidth;
    USHORT wHeight;
};

TEST_F(DecoderInitialize, ReadsThePictureSizeFromTheSequenceHeader)
{
    const SizeCase cases[] = {
        {{0x16, 0x01, 0x20}, 352, 288},
        {{0x2D, 0x02, 0x40}, 720, 576},
        {{0x14, 0x00, 0xF0}, 320, 240},
        {{0x2C, 0x01, 0xE0}, 704, 480},
        {{0x0C, 0x80, 0x96}, 200, 150},
        {{0x00, 0x10, 0x01}, 1, 1},
        {{0xFF, 0xFF, 0xFF}, 4095, 4095},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wWidth << "x" << c.wHeight);
        // Each size needs its own decoder or a Close in between, since an open decoder accepts
        // another Initialize without reading the header.
        IVideoDecoder* pDecoder = CreateDecoder();
        ASSERT_NE(pDecoder, nullptr);
        BYTE start[8] = {0x00, 0x00, 0x01, 0xB3, c.bytes[0], c.bytes[1], c.bytes[2], 0x13};
        PICTUREINFO info = MarkedInfo();
        ASSERT_EQ(pDecoder->Initialize(1, 1, start, &info, kRead, 0, kShow, 0), S_OK);
        EXPECT_EQ(info.wWidth, c.wWidth);
        EXPECT_EQ(info.wHeight, c.wHeight);
        // Halving rounds down: 1x1 gives chroma planes of 0x0, and 4095 gives 2047.
        EXPECT_EQ(info.wChromaWidth, c.wWidth / 2);
        EXPECT_EQ(info.wChromaHeight, c.wHeight / 2);
        EXPECT_EQ(info.fFps, 30.0f);
        // The eight bytes supplied end just before the place where an MPEG-1 sequence header keeps
        // its bit rate.
        EXPECT_EQ(info.dwBitRate, 0u);
        EXPECT_EQ(info.byType, 2);
        EXPECT_EQ(info.byReserved, 0xA7) << "reserved fields are not written";
        EXPECT_EQ(info.wReserved, 0xA7A7);
        EXPECT_EQ(LastError(pDecoder), L"");
        EXPECT_EQ(pDecoder->Close(), S_OK);
        // A count of zero shows that neither Initialize nor Close left an extra reference behind.
        EXPECT_EQ(pDecoder->Release(), 0u);
    }
}

// The two flags stand for null arguments, because the real buffer and record are locals made
// afresh for each case.
struct RefusalCase
{
    const char* name;
    bool bNullStart;
    BYTE start[7];
    bool bNullInfo;
    ULONG_PTR fpRead;
    ULONG_PTR fpShow;
    const std::wstring* pText;
};

TEST_F(DecoderInitialize, RefusesWithAReason)
{
    // The table also fixes the order of the checks. With callbacks and buffers all missing, the
    // callback text wins. A zero width or height is reported with the same text as a wrong start
    // code.
    const RefusalCase cases[] = {
        {"null read callback", false, {0, 0, 1, 0xB3, 0x16, 0x01, 0x20}, false, 0, kShow, &kCallbackInvalid},
        {"null frame callback", false, {0, 0, 1, 0xB3, 0x16, 0x01, 0x20}, false, kRead, 0, &kCallbackInvalid},
        {"no callbacks, no buffers", true, {}, true, 0, 0, &kCallbackInvalid},
        {"null start buffer", true, {}, false, kRead, kShow, &kStartInvalid},
        {"null picture information", false, {0, 0, 1, 0xB3, 0x16, 0x01, 0x20}, true, kRead, kShow, &kStartInvalid},
        {"GOP start code", false, {0, 0, 1, 0xB8, 0x16, 0x01, 0x20}, false, kRead, kShow, &kNoSequenceHeader},
        {"picture start code", false, {0, 0, 1, 0x00, 0x16, 0x01, 0x20}, false, kRead, kShow, &kNoSequenceHeader},
        {"short prefix", false, {0, 1, 0xB3, 0x16, 0x01, 0x20, 0}, false, kRead, kShow, &kNoSequenceHeader},
        {"one byte off", false, {0, 0, 2, 0xB3, 0x16, 0x01, 0x20}, false, kRead, kShow, &kNoSequenceHeader},
        {"zero width", false, {0, 0, 1, 0xB3, 0x00, 0x01, 0x20}, false, kRead, kShow, &kNoSequenceHeader},
        {"zero height", false, {0, 0, 1, 0xB3, 0x16, 0x00, 0x00}, false, kRead, kShow, &kNoSequenceHeader},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        BYTE start[7];
        std::memcpy(start, c.start, sizeof start);
        PICTUREINFO info = MarkedInfo();
        EXPECT_EQ(m_pDecoder->Initialize(0, 0, c.bNullStart ? nullptr : start, c.bNullInfo ? nullptr : &info, c.fpRead,
                                         0, c.fpShow, 0), E_FAIL);
        // The text is read before BeginDecode, whose own failure replaces it.
        EXPECT_EQ(LastError(m_pDecoder), *c.pText);
        EXPECT_TRUE(StillMarked(info));
        // All cases share one decoder, so each refusal must leave it closed. Otherwise the next
        // Initialize would return S_OK without checking anything.
        EXPECT_EQ(m_pDecoder->BeginDecode(), E_FAIL) << "nothing was opened";
        EXPECT_EQ(LastError(m_pDecoder), L"Decoder is not initialized.");
    }
}

TEST_F(DecoderInitialize, SecondInitializeLeavesTheOpenStreamAlone)
{
    BYTE first[7] = {0, 0, 1, 0xB3, 0x16, 0x01, 0x20};
    BYTE second[7] = {0, 0, 1, 0xB3, 0x2D, 0x02, 0x40};
    PICTUREINFO info = MarkedInfo();
    ASSERT_EQ(m_pDecoder->Initialize(0, 0, first, &info, kRead, 0, kShow, 0), S_OK);
    EXPECT_EQ(info.wWidth, 352);

    PICTUREINFO again = MarkedInfo();
    // S_OK alone does not tell a caller that the new stream was opened; here the untouched record
    // is the only sign that it was not.
    EXPECT_EQ(m_pDecoder->Initialize(0, 0, second, &again, kRead, 0, kShow, 0), S_OK);
    EXPECT_TRUE(StillMarked(again));
    EXPECT_EQ(m_pDecoder->Initialize(0, 0, nullptr, nullptr, 0, 0, 0, 0), S_OK) << "not even checked";

    // Once closed (twice is harmless), the next Initialize opens the new stream.
    EXPECT_EQ(m_pDecoder->Close(), S_OK);
    EXPECT_EQ(m_pDecoder->Close(), S_OK);
    // The record still holds only marker bytes at this point, so the 720x576 found below must come
    // from this call.
    EXPECT_EQ(m_pDecoder->Initialize(0, 0, second, &again, kRead, 0, kShow, 0), S_OK);
    EXPECT_EQ(again.wWidth, 720);
    EXPECT_EQ(again.wHeight, 576);
}

TEST_F(DecoderInitialize, SuccessClearsTheLastErrorText)
{
    BYTE bad[7] = {0, 0, 1, 0xB8, 0, 0, 0};
    BYTE good[7] = {0, 0, 1, 0xB3, 0x16, 0x01, 0x20};
    PICTUREINFO info{};
    ASSERT_EQ(m_pDecoder->Initialize(0, 0, bad, &info, kRead, 0, kShow, 0), E_FAIL);
    // This makes sure there is a text to clear, so the empty string expected later means
    // something.
    ASSERT_EQ(LastError(m_pDecoder), kNoSequenceHeader);
    ASSERT_EQ(m_pDecoder->Initialize(0, 0, good, &info, kRead, 0, kShow, 0), S_OK);
    EXPECT_EQ(LastError(m_pDecoder), L"");
    EXPECT_EQ(m_pDecoder->ClearBuffer(), S_OK);
}

// ---- texts ---------------------------------------------------------------------------------

class DecoderTexts : public RegisteredDecoderTest
{
protected:
    // Leaves "Callback function is invalid." (29 characters) as the last error.
    void FailOnce()
    {
        // The header and record are valid, so the null callbacks are the only reason to refuse.
        BYTE start[7] = {0, 0, 1, 0xB3, 0x16, 0x01, 0x20};
        PICTUREINFO info{};
        ASSERT_EQ(m_pDecoder->Initialize(0, 0, start, &info, 0, 0, 0, 0), E_FAIL);
    }
};

TEST_F(DecoderTexts, ErrorStringFitsWithItsTerminatorOrFails)
{
    FailOnce();
    const USHORT nText = USHORT(kCallbackInvalid.size());
    WCHAR buffer[64];

    // Room for the text and its terminator: all of it, terminated.
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    // The room is counted in characters and includes the terminator: 29 + 1 = 30 fills buffer[0]
    // to buffer[29], and buffer[30] must keep its marker. A failure has to stop the test here,
    // because the buffer might then hold no terminator for the wstring below to find.
    ASSERT_EQ(m_pDecoder->GetLastErrorString(nText + 1, buffer), S_OK);
    EXPECT_EQ(std::wstring(buffer), kCallbackInvalid);
    EXPECT_EQ(buffer[nText + 1], L'#') << "nothing written past the room given";

    // One character short (room for the characters but not the terminator), or less.
    for (USHORT nRoom : {nText, USHORT(nText - 1), USHORT(1)}) {
        SCOPED_TRACE(nRoom);
        // The error is set again in each round because a refused GetLastErrorString replaces it
        // with its own, longer text. Without this, later rounds would measure their room against
        // the wrong message.
        FailOnce();
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        EXPECT_EQ(m_pDecoder->GetLastErrorString(nRoom, buffer), E_FAIL);
        EXPECT_EQ(buffer[0], L'\0') << "the output is terminated even so";
        // No part of the text is delivered when it does not fit; only the first character is
        // overwritten.
        EXPECT_EQ(buffer[1], L'#');
    }
    EXPECT_EQ(LastError(m_pDecoder), kErrorBufferTooSmall) << "the failure is the new last error";

    FailOnce();
    EXPECT_EQ(m_pDecoder->GetLastErrorString(0, buffer), E_FAIL) << "no room at all";
    // The room is ample here, so the null pointer alone causes the failure, and it has a different
    // code from lack of room.
    EXPECT_EQ(m_pDecoder->GetLastErrorString(64, nullptr), E_POINTER);
}

TEST_F(DecoderTexts, EmptyErrorStringIsJustTheTerminator)
{
    // No call has failed yet in this test, so the last error is empty and room for one character
    // is enough.
    WCHAR buffer[4] = {L'#', L'#', L'#', L'#'};
    ASSERT_EQ(m_pDecoder->GetLastErrorString(1, buffer), S_OK);
    EXPECT_EQ(buffer[0], L'\0');
    EXPECT_EQ(buffer[1], L'#');
}

// langID is wider than 16 bits, which lets a case set bits above an ordinary language identifier.
struct DescriptionCase
{
    USHORT wLength;
    ULONG langID;
    const std::wstring* pText; // null: refused
};

TEST_F(DecoderTexts, DescriptionInKoreanOrEnglishNeeds128Characters)
{
    // The language test keeps langID & 0x3FF: 0x0412, 0x0812 and 0x10412 all give 0x012, while
    // 0x0212 stays 0x212 and gets English, like every other value. The 128 is a fixed minimum, not
    // the text's length: 127 is refused although the English text needs only 34 characters with
    // its terminator.
    const DescriptionCase cases[] = {
        {128, 0x0412, &kKoreanDescription},  // Korean (Korea)
        {128, 0x0812, &kKoreanDescription},  // another Korean sublanguage
        {200, 0x10412, &kKoreanDescription}, // only the low 10 bits name the language
        {128, 0x0409, &kEnglishDescription},
        {128, 0, &kEnglishDescription},
        {128, 0x0411, &kEnglishDescription},
        {128, 0x0212, &kEnglishDescription}, // low 10 bits 0x212: not Korean
        {128, 0x0413, &kEnglishDescription},
        {127, 0x0412, nullptr},
        {127, 0x0409, nullptr},
        {0, 0, nullptr},
    };
    for (const DescriptionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wLength << " chars, language 0x" << std::hex << c.langID);
        WCHAR buffer[256];
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        const HRESULT hr = m_pDecoder->GetDescription(c.wLength, buffer, c.langID);
        if (c.pText == nullptr) {
            EXPECT_EQ(hr, E_FAIL);
            EXPECT_EQ(LastError(m_pDecoder), kDescriptionBufferTooSmall);
            // Unlike GetLastErrorString, a refused GetDescription does not even write a
            // terminator.
            EXPECT_EQ(buffer[0], L'#');
            continue;
        }
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(std::wstring(buffer), *c.pText);
        // The terminator sits at size(), so this next character shows that the rest of the room is
        // not padded.
        EXPECT_EQ(buffer[c.pText->size() + 1], L'#');
    }
}

TEST_F(DecoderTexts, EncoderClassIsTheFixedIdentifier)
{
    const GUID expected = {0xc201a8f2, 0xdf2f, 0x4436, {0xb3, 0xe7, 0x28, 0x3b, 0x2f, 0x7e, 0xe7, 0x52}};
    // Starting from the null GUID means a call that returned S_OK without writing would fail the
    // comparison.
    GUID id = GUID_NULL;
    ASSERT_EQ(m_pDecoder->GetEncoderCLSID(&id), S_OK);
    EXPECT_TRUE(IsEqualGUID(id, expected));
    EXPECT_EQ(m_pDecoder->GetEncoderCLSID(nullptr), E_POINTER);
}

} // namespace
