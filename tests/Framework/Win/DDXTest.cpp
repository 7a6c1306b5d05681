/*
 * Runs the DDX and DDV functions against a real dialog in both directions: a load (FALSE) writes a
 * member to its control, a save (TRUE) reads the control back into the member. A test hands a
 * lambda to DdxTest::Exchange, which stores it in the dialog and calls UpdateData; DoDataExchange
 * then calls the lambda with the exchange object. Controls are mostly prepared and inspected with
 * plain Win32 calls, so the results do not depend on the framework's own wrappers. The dialog
 * lives for a whole suite and its controls keep their contents from test to test, so a test must
 * set whatever it reads.
 */
#include "DDX.h"

#include <gtest/gtest.h>

#include <climits>
#include <commctrl.h>
#include <functional>
#include <string>
#include <vector>

#include "CDialog.h"
#include "DialogTestResources.h"
#include "ScriptedMessageBoxes.h"

using TestSupport::ScriptedMessageBoxes;

namespace {

// A dialog whose exchange is whatever the test sets.
class ExchangeDialog : public CDialog
{
public:
    ExchangeDialog() : CDialog(IDD_DDX) {}

    // Filled only while DdxTest::Exchange is running, and empty at other times.
    std::function<void(CDataExchange*)> m_exchange;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // An exchange can run with nothing set, for example while the dialog is being created, and
        // calling an empty std::function would throw.
        if (m_exchange)
            m_exchange(pDX);
    }
};

// What saving a text into a member gives: the value, or the message refusing the text.
template <class T>
struct SaveCase
{
    const char* text;
    bool accepted;
    T value;             // when accepted
    const char* message; // when refused
};

// T is deduced from the value, so the literal must have the exact type of the case list: 123L for
// long, a cast for BYTE or short.
template <class T>
SaveCase<T> Accepts(const char* text, T value)
{
    return {text, true, value, ""};
}

// Nothing in the arguments names T here, so callers spell it out, as in Refuses<int>. The value is
// only a filler that ExpectSaves does not read for a refused text.
template <class T>
SaveCase<T> Refuses(const char* text, const char* message)
{
    return {text, false, T(), message};
}

// One dialog serves every test of a suite: showing and closing a window is slow under Wine,
// and each test sets the controls it looks at.
class DdxTest : public ::testing::Test
{
public:
    // Runs one pass of UpdateData with the given lambda and returns its result: TRUE when every
    // step went through, FALSE when a value was refused.
    BOOL Exchange(BOOL bSave, std::function<void(CDataExchange*)> exchange)
    {
        s_dlg->m_exchange = std::move(exchange);
        const BOOL result = s_dlg->UpdateData(bSave);
        // The lambdas capture locals of the calling test by reference, so none may stay behind in
        // the shared dialog after the call.
        s_dlg->m_exchange = nullptr;
        return result;
    }

    // gtest calls this once for each suite, including those of the derived fixtures, so each suite
    // gets a new dialog. It is shown and activated because several tests check where the keyboard
    // focus ends up. If Create fails, the object remains with a null handle, which SetUp then
    // reports.
    static void SetUpTestSuite()
    {
        s_dlg = new ExchangeDialog;
        if (s_dlg->Create(IDD_DDX)) {
            s_dlg->ShowWindow(SW_SHOW);
            s_dlg->SetActiveWindow();
        }
    }
    static void TearDownTestSuite()
    {
        delete s_dlg;
        s_dlg = NULL;
    }

protected:
    // Turns a dialog that could not be created into a clear failure of each test, before its body
    // runs.
    void SetUp() override { ASSERT_NE(s_dlg->m_hWnd, static_cast<HWND>(NULL)); }

    HWND Item(int id) const { return ::GetDlgItem(s_dlg->m_hWnd, id); }

    // Reads through Windows rather than the framework. Text beyond 255 characters would be cut,
    // and a missing control reads as empty.
    std::string Text(int id) const
    {
        char text[256] = "";
        ::GetDlgItemTextA(s_dlg->m_hWnd, id, text, sizeof text);
        return text;
    }

    void SetText(int id, const char* text) { ::SetDlgItemTextA(s_dlg->m_hWnd, id, text); }

    // Saves each case's text from the edit into a member that starts as untouched.
    template <class T>
    void ExpectSaves(const std::vector<SaveCase<T>>& cases, T untouched)
    {
        for (const SaveCase<T>& c : cases) {
            SCOPED_TRACE(std::string("text \"") + c.text + "\"");
            // The focus is then moved to the other edit, so finding it back on this one after a
            // refusal proves that the refusal moved it.
            SetText(IDC_DDX_EDIT, c.text);
            ::SetFocus(Item(IDC_DDX_EDIT2));
            // The starting value must differ from the accepted values in the list, or a save that
            // stored nothing could pass unnoticed.
            T member = untouched;
            // m_boxes collects over all cases of the test, so each case compares with the count
            // just before its own exchange.
            const std::size_t boxesBefore = m_boxes.Count();
            const BOOL saved = Exchange(TRUE, [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_DDX_EDIT, member); });
            if (c.accepted) {
                EXPECT_TRUE(saved);
                EXPECT_EQ(member, c.value);
                EXPECT_EQ(m_boxes.Count(), boxesBefore);
            } else {
                EXPECT_FALSE(saved);
                EXPECT_EQ(member, untouched);
                // A fatal check, because back() below needs at least one recorded box.
                ASSERT_EQ(m_boxes.Count(), boxesBefore + 1);
                EXPECT_EQ(m_boxes.Boxes().back().text, c.message);
                // The mask drops the button bits of the type and leaves only the icon to compare.
                EXPECT_EQ(m_boxes.Boxes().back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
                EXPECT_EQ(::GetFocus(), Item(IDC_DDX_EDIT));
            }
        }
    }

    // Loads each value into the edit.
    template <class T>
    void ExpectLoads(const std::vector<std::pair<T, const char*>>& cases)
    {
        // The member is a copy of the listed value, since DDX_Text takes a variable that it could
        // also write to.
        for (const auto& c : cases) {
            T member = c.first;
            EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_DDX_EDIT, member); }));
            EXPECT_EQ(Text(IDC_DDX_EDIT), c.second);
        }
    }

    // A new recorder for each test, so counts start at zero, unlike the dialog below, which
    // outlives the tests.
    ScriptedMessageBoxes m_boxes;
    static ExchangeDialog* s_dlg;
};

ExchangeDialog* DdxTest::s_dlg = NULL;

// Each kind of number has two refusals: one for text that is not such a number, and one naming the
// limits for a well-formed number that does not fit.
const char* const kInteger = "Please enter an integer.";
const char* const kIntRange = "Please enter an integer between -2147483648 and 2147483647.";
const char* const kUnsigned = "Please enter an integer of 0 or more.";
const char* const kUIntRange = "Please enter an integer between 0 and 4294967295.";

// ---- numbers in edits ------------------------------------------------------------------------------

TEST_F(DdxTest, IntAcceptsBlanksAndSignsAndRefusesAnythingElse)
{
    // Blanks and tabs around the number are dropped, but not inside it. Digits are read as
    // decimal, so "007" is 7 and "0x10" is refused. The last three texts are well formed but too
    // large or small: the first two miss the limits by one, and the twenty-three nines exceed even
    // 64 bits, so overflow has to be noticed while reading.
    ExpectSaves<int>({Accepts("42", 42), Accepts("  -17 ", -17), Accepts("+8", 8), Accepts("\t5\t", 5),
                      Accepts("0", 0), Accepts("-0", 0), Accepts("-2147483648", INT_MIN),
                      Accepts("2147483647", INT_MAX), Accepts("007", 7),
                      Refuses<int>("", kInteger), Refuses<int>("   ", kInteger), Refuses<int>("12abc", kInteger),
                      Refuses<int>("abc", kInteger), Refuses<int>("1 2", kInteger), Refuses<int>("-", kInteger),
                      Refuses<int>("+-1", kInteger), Refuses<int>("1.5", kInteger), Refuses<int>("0x10", kInteger),
                      Refuses<int>("2147483648", kIntRange), Refuses<int>("-2147483649", kIntRange),
                      Refuses<int>("99999999999999999999999", kIntRange)},
                     -555);
}

TEST_F(DdxTest, LongIsAnIntegerOfItsOwnRange)
{
    // long has 32 bits on Windows, hence the same limits and message as int.
    ExpectSaves<long>({Accepts(" -2147483648", LONG_MIN), Accepts("123", 123L), Refuses<long>("12-", kInteger),
                       Refuses<long>("2147483648", kIntRange)},
                      9L);
}

TEST_F(DdxTest, ShortHasItsOwnRange)
{
    // The limits must be checked before narrowing: 32768 forced into a short would wrap to -32768
    // and look valid.
    const char* const range = "Please enter an integer between -32768 and 32767.";
    ExpectSaves<short>({Accepts("-32768", static_cast<short>(-32768)), Accepts("32767", static_cast<short>(32767)),
                        Refuses<short>("32768", range), Refuses<short>("-40000", range),
                        Refuses<short>("z", kInteger)},
                       static_cast<short>(3));
}

TEST_F(DdxTest, UnsignedTypesTakeNoMinusSign)
{
    // The sign itself is refused, not just a negative result: "-0" fails although its value would
    // fit. 4294967296 is one more than 32 bits can hold.
    ExpectSaves<UINT>({Accepts("4294967295", 4294967295u), Accepts(" +7 ", 7u), Accepts("0", 0u),
                       Refuses<UINT>("-1", kUnsigned), Refuses<UINT>("-0", kUnsigned), Refuses<UINT>("x", kUnsigned),
                       Refuses<UINT>("", kUnsigned), Refuses<UINT>("4294967296", kUIntRange)},
                      11u);
    // 4000000000 is above the largest signed 32-bit value, so it would fail if it were read as
    // signed. Exponents belong to double only, so "1e3" is not an integer.
    ExpectSaves<DWORD>({Accepts("4000000000", 4000000000ul), Refuses<DWORD>("4294967296", kUIntRange),
                        Refuses<DWORD>("1e3", kUnsigned)},
                       12ul);
}

TEST_F(DdxTest, ByteSaysItsRangeForAnyBadText)
{
    // Unlike the wider types, BYTE has a single message for all its refusals, whether the text is
    // no number, negative or too large.
    const char* const range = "Please enter an integer between 0 and 255.";
    ExpectSaves<BYTE>({Accepts("255", static_cast<BYTE>(255)), Accepts(" 7 ", static_cast<BYTE>(7)),
                       Refuses<BYTE>("256", range), Refuses<BYTE>("-1", range), Refuses<BYTE>("a", range)},
                      static_cast<BYTE>(99));
}

TEST_F(DdxTest, DoubleReadsDecimalAndExponentForms)
{
    // Text that the C library would turn into infinity ("1e999") or not-a-number ("nan") is
    // refused with the same message as plain garbage.
    const char* const number = "Please enter a number.";
    ExpectSaves<double>({Accepts("3.25", 3.25), Accepts(" -1e3 ", -1000.0), Accepts("+.5", 0.5), Accepts("7", 7.0),
                         Refuses<double>("1.5x", number), Refuses<double>("", number), Refuses<double>("1e999", number),
                         Refuses<double>("nan", number), Refuses<double>("--1", number)},
                        -2.0);
}

TEST_F(DdxTest, NumbersLoadAsPlainDecimalText)
{
    ExpectLoads<int>({{-17, "-17"}, {0, "0"}, {INT_MIN, "-2147483648"}});
    ExpectLoads<UINT>({{4294967295u, "4294967295"}});
    ExpectLoads<long>({{123456L, "123456"}});
    ExpectLoads<DWORD>({{7ul, "7"}});
    // A BYTE is a character type in C++, so this guards against showing the character with code
    // 200 instead of its digits.
    ExpectLoads<BYTE>({{static_cast<BYTE>(200), "200"}});
    ExpectLoads<short>({{static_cast<short>(-5), "-5"}});
    // Doubles appear in a short form: 0.1 without the digits of its binary rounding error, 2.5
    // without trailing zeros, and an exponent once the number is large, as in "1e+20".
    ExpectLoads<double>({{2.5, "2.5"}, {0.1, "0.1"}, {1e20, "1e+20"}, {-0.125, "-0.125"}});
}

// ---- text ------------------------------------------------------------------------------------------

TEST_F(DdxTest, StringsTravelAsTheyAre)
{
    // Blanks at both ends must survive the load; only the number types ignore them.
    CString value = "  spaced  ";
    EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_DDX_EDIT, value); }));
    EXPECT_EQ(Text(IDC_DDX_EDIT), "  spaced  ");

    SetText(IDC_DDX_EDIT, "typed in");
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_DDX_EDIT, value); }));
    EXPECT_EQ(value, "typed in");
}

TEST_F(DdxTest, CharacterBufferIsLimitedToItsSize)
{
    char buffer[6] = "abc";
    EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_DDX_EDIT, buffer, sizeof buffer); }));
    EXPECT_EQ(Text(IDC_DDX_EDIT), "abc");
    // The six bytes include the terminating null, so loading limits the edit to five characters.
    EXPECT_EQ(::SendMessageA(Item(IDC_DDX_EDIT), EM_GETLIMITTEXT, 0, 0), 5);

    // The edit's limit holds for typing, not for text set by a program, so all eight characters
    // get in. The save then has to cut them to five plus the null, and it does so without a
    // refusal.
    SetText(IDC_DDX_EDIT, "abcdefgh");
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_DDX_EDIT, buffer, sizeof buffer); }));
    EXPECT_STREQ(buffer, "abcde");
}

TEST_F(DdxTest, MaxCharsRefusesLongerTextAndLimitsTheEdit)
{
    struct Case
    {
        int limit;
        const char* text;
        const char* message; // empty: accepted
    };
    // Covers a text exactly at the limit, one a character over it, and the singular wording for a
    // limit of 1.
    const Case cases[] = {
        {8, "12345678", ""},
        {8, "123456789", "Please enter no more than 8 characters."},
        {1, "ab", "Please enter no more than 1 character."},
        {1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString value = "before";
        // A load only sets the limit and does not judge the value: "before" has six characters,
        // yet it loads without complaint even when the limit is 1.
        EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) {
            DDX_Text(pDX, IDC_DDX_EDIT, value);
            DDV_MaxChars(pDX, value, c.limit);
        }));
        EXPECT_EQ(::SendMessageA(Item(IDC_DDX_EDIT), EM_GETLIMITTEXT, 0, 0), c.limit);

        // Setting text from code passes the limit just placed on the edit, which is how nine
        // characters can reach a check for eight.
        SetText(IDC_DDX_EDIT, c.text);
        const std::size_t boxesBefore = m_boxes.Count();
        const BOOL saved = Exchange(TRUE, [&](CDataExchange* pDX) {
            DDX_Text(pDX, IDC_DDX_EDIT, value);
            DDV_MaxChars(pDX, value, c.limit);
        });
        if (*c.message == '\0') {
            EXPECT_TRUE(saved);
            EXPECT_EQ(value, c.text);
        } else {
            EXPECT_FALSE(saved);
            // DDV_MaxChars runs after DDX_Text has read the edit, yet the refused text must not
            // remain in the member: its earlier value has to be back once the pass ends.
            EXPECT_EQ(value, "before");
            ASSERT_EQ(m_boxes.Count(), boxesBefore + 1);
            EXPECT_EQ(m_boxes.Boxes().back().text, c.message);
        }
    }
}

// ---- range checks ----------------------------------------------------------------------------------

// One DDX_Text + DDV_MinMax... pair per type: the text typed, and the message if it is
// refused (then the member must keep its value).
struct RangeCase
{
    // Used as the last part of the gtest name, so it must be unique in the list and made of
    // letters and digits.
    const char* name;
    const char* text;
    const char* message; // empty: accepted
    // Runs the exchange on a member; tells whether the member still has its first value.
    std::function<BOOL(DdxTest& test, bool& untouched)> run;
};

// Wraps a typed member and its check in one untyped function, so that cases for int, BYTE, double
// and the rest fit in the same table. T is deduced from both arguments and must agree, hence
// starting values such as 0L, 150u and the casts.
template <class T>
std::function<BOOL(DdxTest&, bool&)> Ranged(T before, void (*check)(CDataExchange*, T))
{
    return [before, check](DdxTest& test, bool& untouched) {
        T member = before;
        const BOOL saved = test.Exchange(TRUE, [&](CDataExchange* pDX) {
            DDX_Text(pDX, IDC_DDX_EDIT, member);
            // The check gets the value only as a copy, so it cannot restore the member itself.
            // When it refuses, the old value has to come back by way of the exchange object.
            check(pDX, member);
        });
        // For an accepted case the starting value must differ from the typed one: 5 against "1" or
        // "10", for instance. Otherwise a good save would be reported as untouched.
        untouched = member == before;
        return saved;
    };
}

// gtest finds this by the type of its argument and prints the name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds the parameter to DdxTest and thereby inherits its helpers and dialog handling, with a
// dialog of its own for this suite.
class DdvRangeTest : public DdxTest, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(DdvRangeTest, RefusesValuesOutsideTheRangeAndKeepsTheMember)
{
    const RangeCase& c = GetParam();
    // As in ExpectSaves, the focus is parked on the other edit so that its return can be seen.
    SetText(IDC_DDX_EDIT, c.text);
    ::SetFocus(Item(IDC_DDX_EDIT2));
    bool untouched = false;
    const BOOL saved = c.run(*this, untouched);
    if (*c.message == '\0') {
        EXPECT_TRUE(saved);
        EXPECT_FALSE(untouched) << "the value was not saved";
        // Absolute counts are enough here, since a parameterised test runs one exchange with its
        // own recorder.
        EXPECT_EQ(m_boxes.Count(), 0u);
    } else {
        EXPECT_FALSE(saved);
        EXPECT_TRUE(untouched);
        ASSERT_EQ(m_boxes.Count(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, c.message);
        EXPECT_EQ(::GetFocus(), Item(IDC_DDX_EDIT));
    }
}

// These adapters fix the limits, so that each DDV function fits the two-argument form that Ranged
// calls.
void IntFrom1To10(CDataExchange* pDX, int value) { DDV_MinMaxInt(pDX, value, 1, 10); }
void LongFromMinus5To5(CDataExchange* pDX, long value) { DDV_MinMaxLong(pDX, value, -5, 5); }
void UIntFrom100To200(CDataExchange* pDX, UINT value) { DDV_MinMaxUInt(pDX, value, 100, 200); }
// The upper limit is beyond the signed 32-bit range, so a signed comparison would order these
// values wrongly.
void DWordUpTo3000000000(CDataExchange* pDX, DWORD value) { DDV_MinMaxDWord(pDX, value, 0, 3000000000ul); }
void ByteFrom10To20(CDataExchange* pDX, BYTE value) { DDV_MinMaxByte(pDX, value, 10, 20); }
void ShortFromMinus100To100(CDataExchange* pDX, short value) { DDV_MinMaxShort(pDX, value, -100, 100); }
// Both limits are exact in binary, so a value typed on the limit compares equal to it.
void DoubleFromHalfToOneAndHalf(CDataExchange* pDX, double value) { DDV_MinMaxDouble(pDX, value, 0.5, 1.5); }

// The limits belong to the range: values lying on one, such as 1, 10, -5 or 200, are accepted. The
// refused integers lie one step outside, such as 0, 11, -6 or 99.
INSTANTIATE_TEST_SUITE_P(
    DdvTypes, DdvRangeTest,
    ::testing::Values(
        RangeCase{"IntLow", "0", "Please enter an integer between 1 and 10.", Ranged(5, &IntFrom1To10)},
        RangeCase{"IntMin", "1", "", Ranged(5, &IntFrom1To10)},
        RangeCase{"IntMax", "10", "", Ranged(5, &IntFrom1To10)},
        RangeCase{"IntHigh", "11", "Please enter an integer between 1 and 10.", Ranged(5, &IntFrom1To10)},
        RangeCase{"LongLow", "-6", "Please enter an integer between -5 and 5.", Ranged(0L, &LongFromMinus5To5)},
        RangeCase{"LongIn", "-5", "", Ranged(0L, &LongFromMinus5To5)},
        RangeCase{"UIntLow", "99", "Please enter an integer between 100 and 200.", Ranged(150u, &UIntFrom100To200)},
        RangeCase{"UIntIn", "200", "", Ranged(150u, &UIntFrom100To200)},
        RangeCase{"DWordHigh", "3000000001", "Please enter an integer between 0 and 3000000000.",
                  Ranged(1ul, &DWordUpTo3000000000)},
        RangeCase{"DWordIn", "3000000000", "", Ranged(1ul, &DWordUpTo3000000000)},
        RangeCase{"ByteHigh", "21", "Please enter an integer between 10 and 20.",
                  Ranged(static_cast<BYTE>(15), &ByteFrom10To20)},
        RangeCase{"ByteIn", "10", "", Ranged(static_cast<BYTE>(15), &ByteFrom10To20)},
        RangeCase{"ShortLow", "-101", "Please enter an integer between -100 and 100.",
                  Ranged(static_cast<short>(1), &ShortFromMinus100To100)},
        RangeCase{"ShortIn", "100", "", Ranged(static_cast<short>(1), &ShortFromMinus100To100)},
        RangeCase{"DoubleHigh", "1.75", "Please enter a number between 0.5 and 1.5.",
                  Ranged(1.0, &DoubleFromHalfToOneAndHalf)},
        RangeCase{"DoubleIn", "0.5", "", Ranged(1.0, &DoubleFromHalfToOneAndHalf)}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST_F(DdxTest, RangeIsNotCheckedWhenLoading)
{
    // 99 is outside 1 to 10 on purpose: a value the program itself put in the member is shown as
    // it is, without a message.
    int member = 99;
    EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) {
        DDX_Text(pDX, IDC_DDX_EDIT, member);
        DDV_MinMaxInt(pDX, member, 1, 10);
    }));
    EXPECT_EQ(Text(IDC_DDX_EDIT), "99");
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(DdxTest, FailureEndsThePassAndKeepsEarlierMembers)
{
    SetText(IDC_DDX_EDIT, "8");
    SetText(IDC_DDX_EDIT2, "eight");
    int first = 0;
    int second = 0;
    int checkState = 1;
    // The steps run in the order written, and the refusal of "eight" leaves the lambda at once, so
    // the check box step behind it is skipped.
    EXPECT_FALSE(Exchange(TRUE, [&](CDataExchange* pDX) {
        DDX_Text(pDX, IDC_DDX_EDIT, first);
        DDX_Text(pDX, IDC_DDX_EDIT2, second);
        DDX_Check(pDX, IDC_DDX_CHECK, checkState); // never reached
    }));
    // A failed pass is not undone as a whole: 8 was stored before the failure and stays, while the
    // refused member keeps its 0.
    EXPECT_EQ(first, 8);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(checkState, 1);
    EXPECT_EQ(::GetFocus(), Item(IDC_DDX_EDIT2));
    // The refused text is selected, ready to be typed over.
    DWORD start = 99, end = 99;
    ::SendMessageA(Item(IDC_DDX_EDIT2), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Start and end began as 99, so 0 and 5 must have come from the edit; 5 is the length of
    // "eight".
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
}

// ---- buttons ---------------------------------------------------------------------------------------

TEST_F(DdxTest, CheckBoxStates)
{
    for (int state : {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}) {
        int member = state;
        EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_Check(pDX, IDC_DDX_CHECK, member); }));
        EXPECT_EQ(::SendMessageA(Item(IDC_DDX_CHECK), BM_GETCHECK, 0, 0), state);
        // No check state has the value -1, so the save must really write the member.
        member = -1;
        EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_Check(pDX, IDC_DDX_CHECK, member); }));
        EXPECT_EQ(member, state);
    }
}

TEST_F(DdxTest, RadioGroupIndexCountsOnlyItsOwnRadioButtons)
{
    // The array order is the expected index: loading 1 must check the second button and clear the
    // other two.
    const int buttons[] = {IDC_DDX_RADIO_FIRST, IDC_DDX_RADIO_SECOND, IDC_DDX_RADIO_THIRD};
    ::SendMessageA(Item(IDC_DDX_NEXT_GROUP), BM_SETCHECK, BST_CHECKED, 0); // another group

    // -1 stands for no button checked, both when loading and when saving.
    for (int index = -1; index < 3; ++index) {
        SCOPED_TRACE(index);
        int member = index;
        EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_Radio(pDX, IDC_DDX_RADIO_FIRST, member); }));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(::SendMessageA(Item(buttons[i]), BM_GETCHECK, 0, 0), i == index ? BST_CHECKED : BST_UNCHECKED);
        // The button of the next group stays checked throughout. It must neither be cleared by a
        // load nor be counted by a save.
        EXPECT_EQ(::SendMessageA(Item(IDC_DDX_NEXT_GROUP), BM_GETCHECK, 0, 0), BST_CHECKED);

        member = 77;
        EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_Radio(pDX, IDC_DDX_RADIO_FIRST, member); }));
        EXPECT_EQ(member, index);
    }

    // A click on the third button, as the user does.
    ::SendMessageA(Item(IDC_DDX_RADIO_THIRD), BM_CLICK, 0, 0);
    int member = -1;
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_Radio(pDX, IDC_DDX_RADIO_FIRST, member); }));
    EXPECT_EQ(member, 2);
}

// ---- list and combo boxes --------------------------------------------------------------------------

TEST_F(DdxTest, ItemsComeFromTheTemplatesInitData)
{
    // Later tests rely on these items and their positions; a change to the dialog template must be
    // carried over to the expected indexes there.
    EXPECT_EQ(::SendMessageA(Item(IDC_DDX_DROPLIST), CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(::SendMessageA(Item(IDC_DDX_DROPDOWN), CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(::SendMessageA(Item(IDC_DDX_LIST), LB_GETCOUNT, 0, 0), 4);
    // The messages that fetch an item's text are not told the buffer size, so it must be larger
    // than the longest item.
    char text[32] = "";
    ::SendMessageA(Item(IDC_DDX_DROPLIST), CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Blue");
    ::SendMessageA(Item(IDC_DDX_LIST), LB_GETTEXT, 3, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Gamma-Zeta");
}

TEST_F(DdxTest, SelectionIndexes)
{
    for (int index : {2, 0, -1}) {
        int combo = index;
        int list = index;
        EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) {
            DDX_CBIndex(pDX, IDC_DDX_DROPLIST, combo);
            DDX_LBIndex(pDX, IDC_DDX_LIST, list);
        }));
        // Windows reports no selection as -1 for both kinds of box, so the same index can be
        // compared in all three rounds.
        EXPECT_EQ(::SendMessageA(Item(IDC_DDX_DROPLIST), CB_GETCURSEL, 0, 0), index);
        EXPECT_EQ(::SendMessageA(Item(IDC_DDX_LIST), LB_GETCURSEL, 0, 0), index);
        combo = list = 55;
        EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) {
            DDX_CBIndex(pDX, IDC_DDX_DROPLIST, combo);
            DDX_LBIndex(pDX, IDC_DDX_LIST, list);
        }));
        EXPECT_EQ(combo, index);
        EXPECT_EQ(list, index);
    }
}

// Loading a string into a list or combo box, then saving it back.
struct StringCase
{
    const char* name;
    int id;
    // The string functions for list and combo boxes share this signature, which lets one test body
    // serve them all.
    void (*ddx)(CDataExchange*, int, CString&);
    const char* loaded;
    int selected;      // the item selected after loading
    const char* saved; // what saving gives back
};

void PrintTo(const StringCase& c, std::ostream* os)
{
    *os << c.name;
}

class DdxStringTest : public DdxTest, public ::testing::WithParamInterface<StringCase>
{
};

TEST_P(DdxStringTest, SelectsTheMatchingItem)
{
    const StringCase& c = GetParam();
    // List boxes and combo boxes have different message numbers for the same action. Item 1 is
    // selected beforehand, so a string without a match must clear that selection to reach -1.
    const bool isList = c.id == IDC_DDX_LIST;
    ::SendMessageA(Item(c.id), isList ? LB_SETCURSEL : CB_SETCURSEL, 1, 0); // something selected before

    CString value = c.loaded;
    EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { c.ddx(pDX, c.id, value); }));
    EXPECT_EQ(::SendMessageA(Item(c.id), isList ? LB_GETCURSEL : CB_GETCURSEL, 0, 0), c.selected);

    // A marker that no case expects back, so the save has to replace it.
    value = "unchanged";
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { c.ddx(pDX, c.id, value); }));
    EXPECT_EQ(value, c.saved);
}

// Matching ignores case. The plain functions take the first item that begins with the text, so
// "gam" finds "Gamma" at 2 and not "Gamma-Zeta" at 3; the Exact ones need the whole item. Saving
// returns the item's own spelling, so "BLUE-ISH" comes back as "Blue-ish". A drop-down with an
// edit can also hold text that matches no item: "Nor" selects nothing in the exact form, yet is
// saved as it stands.
INSTANTIATE_TEST_SUITE_P(
    DdxBoxes, DdxStringTest,
    ::testing::Values(
        StringCase{"ListPrefix", IDC_DDX_LIST, &DDX_LBString, "gam", 2, "Gamma"},
        StringCase{"ListExact", IDC_DDX_LIST, &DDX_LBStringExact, "gamma-zeta", 3, "Gamma-Zeta"},
        StringCase{"ListExactNoPrefix", IDC_DDX_LIST, &DDX_LBStringExact, "gam", -1, ""},
        StringCase{"ListNoMatch", IDC_DDX_LIST, &DDX_LBString, "Omega", -1, ""},
        StringCase{"DropListPrefix", IDC_DDX_DROPLIST, &DDX_CBString, "blu", 2, "Blue"},
        StringCase{"DropListExact", IDC_DDX_DROPLIST, &DDX_CBStringExact, "BLUE-ISH", 3, "Blue-ish"},
        StringCase{"DropListNoMatch", IDC_DDX_DROPLIST, &DDX_CBString, "Purple", -1, ""},
        StringCase{"DropDownPrefix", IDC_DDX_DROPDOWN, &DDX_CBString, "So", 1, "South"},
        StringCase{"DropDownTyped", IDC_DDX_DROPDOWN, &DDX_CBString, "East", -1, "East"},
        StringCase{"DropDownExactTyped", IDC_DDX_DROPDOWN, &DDX_CBStringExact, "Nor", -1, "Nor"}),
    [](const ::testing::TestParamInfo<StringCase>& info) { return std::string(info.param.name); });

TEST_F(DdxTest, TypedComboTextIsSavedAsTyped)
{
    // This fills the combo box's edit part without choosing an item, so the save has to read the
    // text and not the selection.
    SetText(IDC_DDX_DROPDOWN, "West by north");
    CString value;
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_CBString(pDX, IDC_DDX_DROPDOWN, value); }));
    EXPECT_EQ(value, "West by north");
}

TEST_F(DdxTest, MaxCharsLimitsAComboBoxEdit)
{
    CString value = "North";
    EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) {
        DDX_CBString(pDX, IDC_DDX_DROPDOWN, value);
        DDV_MaxChars(pDX, value, 6);
    }));
    // The typing limit belongs to the edit inside the combo box, so the test looks it up as the
    // first child window and asks it directly.
    HWND hEdit = ::GetWindow(Item(IDC_DDX_DROPDOWN), GW_CHILD);
    ASSERT_NE(hEdit, static_cast<HWND>(NULL));
    EXPECT_EQ(::SendMessageA(hEdit, EM_GETLIMITTEXT, 0, 0), 6);
}

// ---- controls owned by a member --------------------------------------------------------------------

class CountingEdit : public CWnd
{
public:
    int m_charMessages = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CHAR)
            ++m_charMessages;
        // Passing the message on is what keeps the control working: without it the character would
        // be counted but would never reach the edit.
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(DdxTest, ControlIsAdoptedOnceAndRoutedThroughItsMember)
{
    CountingEdit edit;
    // Repeated passes in both directions must accept a control that this member already owns and
    // leave the binding as it is.
    for (BOOL save : {FALSE, TRUE, FALSE})
        EXPECT_TRUE(Exchange(save, [&](CDataExchange* pDX) { DDX_Control(pDX, IDC_DDX_EDIT, edit); }));
    EXPECT_EQ(edit.m_hWnd, Item(IDC_DDX_EDIT));
    EXPECT_EQ(CWnd::FromHandlePermanent(Item(IDC_DDX_EDIT)), &edit);

    SetText(IDC_DDX_EDIT, "");
    ::SendMessageA(Item(IDC_DDX_EDIT), WM_CHAR, 'x', 1);
    // The message was sent to the window handle, not to the object, so the count shows that the
    // window's messages now pass through the member.
    EXPECT_EQ(edit.m_charMessages, 1);
    EXPECT_EQ(Text(IDC_DDX_EDIT), "x"); // still an edit behind the member
    // The member is a local, but the edit belongs to the shared dialog and lives on. Letting go of
    // it here keeps later messages from being routed to a destroyed object.
    edit.UnsubclassWindow();
}

// ---- date-time pickers -----------------------------------------------------------------------------

TEST_F(DdxTest, DateTimePickerHoldsTheTime)
{
    CTime value(2021, 3, 14, 15, 9, 26);
    EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_DateTimeCtrl(pDX, IDC_DDX_DATE, value); }));
    SYSTEMTIME shown{};
    // GDT_VALID means that the picker holds a date, rather than being set to none.
    EXPECT_EQ(::SendMessageA(Item(IDC_DDX_DATE), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown)), GDT_VALID);
    EXPECT_EQ(shown.wYear, 2021);
    EXPECT_EQ(shown.wMonth, 3);
    EXPECT_EQ(shown.wDay, 14);

    // The user picks another day.
    SYSTEMTIME picked = shown;
    picked.wYear = 2019;
    picked.wMonth = 12;
    picked.wDay = 31;
    ::SendMessageA(Item(IDC_DDX_DATE), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&picked));
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_DateTimeCtrl(pDX, IDC_DDX_DATE, value); }));
    EXPECT_EQ(value.GetYear(), 2019);
    EXPECT_EQ(value.GetMonth(), 12);
    EXPECT_EQ(value.GetDay(), 31);
    // The time of day must survive the change of date, even if the picker displays only the date.
    EXPECT_EQ(value.GetHour(), 15);
    EXPECT_EQ(value.GetMinute(), 9);
    EXPECT_EQ(value.GetSecond(), 26);
}

} // namespace
