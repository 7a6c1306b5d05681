/*
 * Moves values between the controls of a dialog or form and the caller's variables, one control
 * per call. pDX->m_bSaveAndValidate sets the direction: TRUE reads the control into the variable,
 * FALSE shows the variable in the control. A value stored through SaveMember leaves an undo step
 * in pDX, and a DDV_ check that refuses the value runs it, so a check has to follow directly after
 * the exchange of its own control. Text that cannot be read and values that are refused both end
 * in a message box and pDX->Fail, which leaves the whole pass.
 */
#include "DDX.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <commctrl.h>
#include <cstdlib>
#include <limits>
#include <utility>

#include "AfxGlobals.h"

namespace {

// ---- reading and writing control text ------------------------------------------------------

CString WindowText(HWND hWnd)
{
    CString text;
    // The length leaves out the terminator, hence the + 1 in the next call.
    const int length = ::GetWindowTextLengthA(hWnd);
    ::GetWindowTextA(hWnd, text.GetBufferSetLength(length), length + 1);
    // Windows may report a length greater than the real text, so the string is cut back to the
    // terminator actually written.
    text.ReleaseBuffer();
    return text;
}

// Sets the text only when it differs, so an unchanged control neither flickers nor reports
// a change.
void SetWindowTextIfChanged(HWND hWnd, LPCTSTR lpszText)
{
    if (WindowText(hWnd) != lpszText)
        ::SetWindowTextA(hWnd, lpszText);
}

// Tells the user what the control should hold, then ends the exchange pass.
[[noreturn]] void FailWith(CDataExchange* pDX, const CString& message)
{
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    // Must not return: callers go on without an else and would otherwise store a value that was
    // never parsed.
    pDX->Fail();
}

// Saves newValue into member, remembering how to put the old value back should a DDV_ check
// of the same control refuse it.
template <class T>
void SaveMember(CDataExchange* pDX, int nIDC, T& member, T newValue)
{
    // Tells FailCheck which control the undo step belongs to.
    pDX->m_idUndoControl = nIDC;
    // Has to be built before the assignment, since it copies the old value. Member 5 and new value
    // 300: previous holds 5, member becomes 300, and a check with a maximum of 100 puts 5 back.
    // The member is captured by reference, so it must live as long as the step can still run.
    pDX->m_undoLastSave = [&member, previous = member]() { member = previous; };
    member = std::move(newValue);
}

// A DDV_ check refused the value just saved from the last control: the member gets its
// old value back, then the user is told.
[[noreturn]] void FailCheck(CDataExchange* pDX, const CString& message)
{
    // With differing ids the step belongs to another control than the one being checked, and that
    // member must keep its value.
    if (pDX->m_undoLastSave && pDX->m_idUndoControl == pDX->m_idLastControl)
        pDX->m_undoLastSave();
    // Cleared before FailWith, which does not come back; the step can then run once at most and
    // holds no reference to the member.
    pDX->m_undoLastSave = nullptr;
    FailWith(pDX, message);
}

// ---- numbers ---------------------------------------------------------------------------------

bool IsBlank(char ch)
{
    // A line break is not a blank here, so a number followed by one is refused.
    return ch == ' ' || ch == '\t';
}

// TooLarge means well-formed digits that do not fit 64 bits; callers answer it with the allowed
// range instead of saying that the text is no number.
enum class ParseResult { Ok, NotANumber, TooLarge };

// Reads "[blanks][sign]digits[blanks]" as a sign and a magnitude. With allowMinus false
// only '+' is accepted as a sign.
ParseResult ParseInteger(const char* text, bool allowMinus, bool& negative, unsigned long long& magnitude)
{
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    negative = false;
    // Steps over the sign and records it in one go; a '+' leaves negative false.
    if (*p == '+' || (allowMinus && *p == '-'))
        negative = *p++ == '-';
    // At least one digit must follow directly, so empty text, a lone sign and "- 5" are all
    // refused.
    if (*p < '0' || *p > '9')
        return ParseResult::NotANumber;
    bool tooLarge = false;
    magnitude = 0;
    // Keeps reading after an overflow so that bad characters further on still make the text
    // NotANumber. The magnitude means nothing once tooLarge is set, so callers must look at the
    // result first.
    for (; *p >= '0' && *p <= '9'; ++p) {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        // Tests before multiplying, because unsigned arithmetic would wrap silently. With
        // ULLONG_MAX 18446744073709551615 and magnitude 1844674407370955161, a digit 5 still fits,
        // while for 6 the bound drops to 1844674407370955160 and the number is too large.
        if (magnitude > (ULLONG_MAX - digit) / 10)
            tooLarge = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    while (IsBlank(*p))
        ++p;
    // Anything left over refuses the whole text: "12a", "1 2" and "3.5" are not integers.
    if (*p != '\0')
        return ParseResult::NotANumber;
    return tooLarge ? ParseResult::TooLarge : ParseResult::Ok;
}

// Signed and unsigned limits need separate overloads, as neither 64-bit type and its format can
// show the full range of the other.
CString RangeMessage(long long minVal, long long maxVal)
{
    CString message;
    message.Format("Please enter an integer between %lld and %lld.", minVal, maxVal);
    return message;
}

CString RangeMessage(unsigned long long minVal, unsigned long long maxVal)
{
    CString message;
    message.Format("Please enter an integer between %llu and %llu.", minVal, maxVal);
    return message;
}

// DDX_Text for a signed integer type.
template <class T>
void ExchangeSigned(CDataExchange* pDX, int nIDC, T& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    const long long minVal = std::numeric_limits<T>::min();
    const long long maxVal = std::numeric_limits<T>::max();
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        text.Format("%lld", static_cast<long long>(value));
        SetWindowTextIfChanged(hWndCtrl, text);
        return;
    }
    bool negative = false;
    unsigned long long magnitude = 0;
    const ParseResult result = ParseInteger(WindowText(hWndCtrl), true, negative, magnitude);
    if (result == ParseResult::NotANumber)
        FailWith(pDX, "Please enter an integer.");
    // The negative side reaches one further than the positive one. For a short, -(-32768 + 1) + 1
    // gives 32768, so "-32768" is accepted and "32768" is not. Adding 1 before negating keeps the
    // lowest long long value from overflowing.
    const unsigned long long limit =
        negative ? static_cast<unsigned long long>(-(minVal + 1)) + 1 : static_cast<unsigned long long>(maxVal);
    if (result == ParseResult::TooLarge || magnitude > limit)
        FailWith(pDX, RangeMessage(minVal, maxVal));
    // Negated in two steps so that the most negative value does not overflow on the way.
    const T parsed = !negative ? static_cast<T>(magnitude)
                   : magnitude == 0 ? T(0) : static_cast<T>(-static_cast<long long>(magnitude - 1) - 1);
    // Text "-0" arrives here as plain 0; it has its own case above because magnitude - 1 would
    // wrap around.
    SaveMember(pDX, nIDC, value, parsed);
}

// DDX_Text for an unsigned integer type. A BYTE's text must be a number between 0 and 255:
// its message says so from the start.
template <class T>
void ExchangeUnsigned(CDataExchange* pDX, int nIDC, T& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    const unsigned long long maxVal = std::numeric_limits<T>::max();
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        text.Format("%llu", static_cast<unsigned long long>(value));
        SetWindowTextIfChanged(hWndCtrl, text);
        return;
    }
    bool negative = false;
    unsigned long long magnitude = 0;
    // No minus is allowed, so "-5" and even "-0" come back as NotANumber.
    const ParseResult result = ParseInteger(WindowText(hWndCtrl), false, negative, magnitude);
    // True for the types wider than BYTE. A BYTE falls through to the next test, where "abc" and
    // "300" both get the message with 0 and 255.
    if (result == ParseResult::NotANumber && maxVal > UCHAR_MAX)
        FailWith(pDX, "Please enter an integer of 0 or more.");
    if (result != ParseResult::Ok || magnitude > maxVal)
        FailWith(pDX, RangeMessage(0ull, maxVal));
    SaveMember(pDX, nIDC, value, static_cast<T>(magnitude));
}

// DDV_MinMax... for any integer type: only when saving (a member out of range when loading
// is shown as it is).
template <class T>
void CheckRange(CDataExchange* pDX, T value, T minVal, T maxVal)
{
    ASSERT(minVal <= maxVal);
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    // The casts select the RangeMessage overload; a plain int would convert equally well to either
    // and not compile.
    if constexpr (std::numeric_limits<T>::is_signed)
        FailCheck(pDX, RangeMessage(static_cast<long long>(minVal), static_cast<long long>(maxVal)));
    else
        FailCheck(pDX, RangeMessage(static_cast<unsigned long long>(minVal), static_cast<unsigned long long>(maxVal)));
}

// ---- list and combo boxes --------------------------------------------------------------------

bool IsDropDownList(HWND hWndCombo)
{
    // The combo type is a number in the two low style bits (simple 1, drop-down 2, drop-down list
    // 3), not a set of flags, so it is masked and compared as a whole.
    return (::GetWindowLongPtrA(hWndCombo, GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST;
}

// The text of item nIndex of a list box (LB_ messages) or combo box (CB_ messages).
CString ItemText(HWND hWndCtrl, bool isCombo, LRESULT nIndex)
{
    CString text;
    // LB_ERR and CB_ERR are negative, so a box without a selection yields an empty string.
    if (nIndex < 0)
        return text;
    const WPARAM index = static_cast<WPARAM>(nIndex);
    const LRESULT length = ::SendMessageA(hWndCtrl, isCombo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index, 0);
    if (length < 0)
        return text;
    ::SendMessageA(hWndCtrl, isCombo ? CB_GETLBTEXT : LB_GETTEXT, index,
                   reinterpret_cast<LPARAM>(text.GetBufferSetLength(static_cast<int>(length))));
    text.ReleaseBuffer();
    return text;
}

// DDX_LBString / DDX_LBStringExact.
void ExchangeListString(CDataExchange* pDX, int nIDC, CString& value, UINT findMessage)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // With nothing selected the member becomes empty.
        SaveMember(pDX, nIDC, value, ItemText(hWndCtrl, false, ::SendMessageA(hWndCtrl, LB_GETCURSEL, 0, 0)));
        return;
    }
    // Starting at -1 searches the list from its first item.
    const LRESULT index =
        ::SendMessageA(hWndCtrl, findMessage, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    ::SendMessageA(hWndCtrl, LB_SETCURSEL, static_cast<WPARAM>(index), 0); // LB_ERR (-1) clears it
}

// DDX_CBString / DDX_CBStringExact.
void ExchangeComboString(CDataExchange* pDX, int nIDC, CString& value, UINT findMessage)
{
    // Looked up ahead of the Prepare call because the style decides which one applies: a drop-down
    // list has no edit field, the other types do. A missing control takes the PrepareEditCtrl
    // path.
    HWND hWndCtrl = ::GetDlgItem(pDX->m_pDlgWnd->GetSafeHwnd(), nIDC);
    const bool dropDownList = hWndCtrl != NULL && IsDropDownList(hWndCtrl);
    hWndCtrl = dropDownList ? pDX->PrepareCtrl(nIDC) : pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // A drop-down list is read from its selected item; the other types give the text of their
        // edit field, which need not be in the list.
        SaveMember(pDX, nIDC, value,
                   dropDownList ? ItemText(hWndCtrl, true, ::SendMessageA(hWndCtrl, CB_GETCURSEL, 0, 0))
                                : WindowText(hWndCtrl));
        return;
    }
    const LRESULT index =
        ::SendMessageA(hWndCtrl, findMessage, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    ::SendMessageA(hWndCtrl, CB_SETCURSEL, static_cast<WPARAM>(index), 0); // CB_ERR (-1) clears it
    // Only a combo with an edit field can show text that matches no item; a drop-down list stays
    // without a selection.
    if (index == CB_ERR && !dropDownList)
        ::SetWindowTextA(hWndCtrl, value); // shown as typed
}

} // namespace

// ---- text ----------------------------------------------------------------------------------------

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        SaveMember(pDX, nIDC, value, WindowText(hWndCtrl));
    else
        SetWindowTextIfChanged(hWndCtrl, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen)
{
    // nMaxLen counts the terminator: with 16, up to 15 characters are read, and typing is limited
    // to 15 when loading.
    ASSERT(nMaxLen > 0);
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        pDX->m_undoLastSave = nullptr; // no check works on a character buffer
        ::GetWindowTextA(hWndCtrl, value, nMaxLen);
    } else {
        ::SendMessageA(hWndCtrl, EM_LIMITTEXT, static_cast<WPARAM>(nMaxLen - 1), 0);
        SetWindowTextIfChanged(hWndCtrl, value);
    }
}

// The type of the variable sets the accepted range, such as 0 to 255 for a BYTE or -32768 to 32767
// for a short.
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { ExchangeUnsigned(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) { ExchangeSigned(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { ExchangeSigned(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { ExchangeUnsigned(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { ExchangeSigned(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value) { ExchangeUnsigned(pDX, nIDC, value); }

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        // Fifteen significant digits show 0.1 as "0.1" and not as 0.10000000000000001. A value
        // needing more digits is rounded to what is shown when it is saved again.
        text.Format("%.*g", std::numeric_limits<double>::digits10, value);
        SetWindowTextIfChanged(hWndCtrl, text);
        return;
    }
    // Kept in a named variable because start and end point into it.
    const CString text = WindowText(hWndCtrl);
    const char* start = text;
    while (IsBlank(*start))
        ++start;
    char* end = NULL;
    // strtod sets errno on a range error but does not reset it on success, so an old value would
    // be mistaken for a failure.
    errno = 0;
    const double parsed = std::strtod(start, &end);
    // end == start means nothing was read. isfinite is needed because strtod also accepts words
    // such as "inf" and "nan".
    const bool converted = end != start && errno != ERANGE && std::isfinite(parsed);
    while (end != NULL && IsBlank(*end))
        ++end;
    if (!converted || *end != '\0')
        FailWith(pDX, "Please enter a number.");
    SaveMember(pDX, nIDC, value, parsed);
}

// ---- buttons -------------------------------------------------------------------------------------

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        SaveMember(pDX, nIDC, value, static_cast<int>(::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0)));
    } else {
        ASSERT(value >= BST_UNCHECKED && value <= BST_INDETERMINATE);
        // Where ASSERT is compiled out, a value outside 0 to 2 is shown as unchecked.
        const int state = (value >= BST_UNCHECKED && value <= BST_INDETERMINATE) ? value : BST_UNCHECKED;
        ::SendMessageA(hWndCtrl, BM_SETCHECK, static_cast<WPARAM>(state), 0);
    }
}

// nIDC names the first button of the group, and value is the zero-based position of the checked
// one, or -1 for none. In a group of radio A, a label, radio B and radio C with B checked, the
// label is not counted and value becomes 1.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    ASSERT(::GetWindowLongPtrA(hWndCtrl, GWL_STYLE) & WS_GROUP);
    int checked = -1;
    int index = 0;
    // The body runs before the test because the first button itself carries WS_GROUP, the style
    // that ends the loop at the next group.
    do {
        if (::SendMessageA(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                // Should several buttons be checked, the first one counts.
                if (::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0) == BST_CHECKED && checked == -1)
                    checked = index;
            } else {
                ::SendMessageA(hWndCtrl, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            // Advances for radio buttons only. When loading, a value that no index reaches, such
            // as -1, leaves every button unchecked.
            ++index;
        }
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl != NULL && !(::GetWindowLongPtrA(hWndCtrl, GWL_STYLE) & WS_GROUP));
    if (pDX->m_bSaveAndValidate)
        SaveMember(pDX, nIDC, value, checked);
}

// ---- list and combo boxes ------------------------------------------------------------------------

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    // An index of -1 stands for no selection in both directions: LB_GETCURSEL returns it, and
    // LB_SETCURSEL clears the selection with it.
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        SaveMember(pDX, nIDC, index, static_cast<int>(::SendMessageA(hWndCtrl, LB_GETCURSEL, 0, 0)));
    else
        ::SendMessageA(hWndCtrl, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        SaveMember(pDX, nIDC, index, static_cast<int>(::SendMessageA(hWndCtrl, CB_GETCURSEL, 0, 0)));
    else
        ::SendMessageA(hWndCtrl, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Matches by prefix: "Re" selects the first item beginning with it, such as "Red", and the next
// save then stores "Red". The Exact variant needs the whole text to match, though both ignore
// case.
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) { ExchangeListString(pDX, nIDC, value, LB_FINDSTRING); }
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    ExchangeListString(pDX, nIDC, value, LB_FINDSTRINGEXACT);
}
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) { ExchangeComboString(pDX, nIDC, value, CB_FINDSTRING); }
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    ExchangeComboString(pDX, nIDC, value, CB_FINDSTRINGEXACT);
}

// ---- other controls ------------------------------------------------------------------------------

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // The exchange runs many times over a dialog's life, in both directions; only the first pass
    // attaches the object.
    if (rControl.m_hWnd != NULL)
        return;
    HWND hWndCtrl = ::GetDlgItem(pDX->m_pDlgWnd->GetSafeHwnd(), nIDC);
    // A control has one owner: another object already routing it keeps it.
    if (hWndCtrl == NULL || CWnd::FromHandlePermanent(hWndCtrl) != NULL) {
        ASSERT(FALSE);
        return;
    }
    rControl.SubclassWindow(hWndCtrl);
}

void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CTime& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    SYSTEMTIME st{};
    if (pDX->m_bSaveAndValidate) {
        // A picker whose check box is cleared reports GDT_NONE; value then keeps what it had and
        // no undo step is recorded.
        if (::SendMessageA(hWndCtrl, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) == GDT_VALID)
            SaveMember(pDX, nIDC, value, CTime(st));
    } else if (value.GetAsSystemTime(st)) {
        ::SendMessageA(hWndCtrl, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
    } else {
        ::SendMessageA(hWndCtrl, DTM_SETSYSTEMTIME, GDT_NONE, 0);
    }
}

// ---- validation ----------------------------------------------------------------------------------

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    ASSERT(nChars >= 1);
    // Saving checks the length. Loading goes on below and limits what the user can type, which the
    // other DDV_ checks do not do.
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() <= nChars)
            return;
        CString message;
        message.Format("Please enter no more than %d %s.", nChars, nChars == 1 ? "character" : "characters");
        FailCheck(pDX, message);
    }
    // The limit goes to the control exchanged last, and only if it takes typed text.
    if (pDX->m_idLastControl == 0 || !pDX->m_bEditLastControl)
        return;
    HWND hWndCtrl = ::GetDlgItem(pDX->m_pDlgWnd->GetSafeHwnd(), pDX->m_idLastControl);
    // Fifteen characters and a terminator are enough for "ComboBox"; a longer class name is cut
    // and simply does not match. If the call fails, the name stays empty and the control is
    // treated as an edit control.
    char className[16] = "";
    ::GetClassNameA(hWndCtrl, className, sizeof className);
    // A combo box needs its own message because its edit field is a separate child window.
    const bool isCombo = ::lstrcmpiA(className, "ComboBox") == 0;
    ::SendMessageA(hWndCtrl, isCombo ? CB_LIMITTEXT : EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
}

void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) { CheckRange(pDX, value, minVal, maxVal); }
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) { CheckRange(pDX, value, minVal, maxVal); }
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) { CheckRange(pDX, value, minVal, maxVal); }
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) { CheckRange(pDX, value, minVal, maxVal); }
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) { CheckRange(pDX, value, minVal, maxVal); }
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) { CheckRange(pDX, value, minVal, maxVal); }

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal)
{
    ASSERT(minVal <= maxVal);
    // Written as a test for being inside the range, so a NaN, which fails every comparison, is
    // refused.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString message;
    message.Format("Please enter a number between %g and %g.", minVal, maxVal);
    FailCheck(pDX, message);
}
