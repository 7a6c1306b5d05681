/*
 * Converts between a 64-bit count of seconds and calendar fields through the C library, and
 * formats times and spans as text. Constructors taking date fields go through FromLocalFields to
 * mktime; the getters and Format go the other way through GetLocalTm, and FormatGmt through
 * GetGmtTm. A failed breakdown comes up as a null pointer, which the getters turn into 0 and the
 * formatters into an empty string. CTimeSpan::Format uses no calendar, only the quotients and
 * remainders of the span.
 */
#include "CTime.h"

#include <string>
#include <vector>

namespace {

// The C library's conversions, 64-bit on every target.
bool ToLocalTm(LONGLONG time, struct tm& out)
{
#ifdef _WIN32
    const __time64_t t = time;
    return _localtime64_s(&out, &t) == 0;
#else
    const time_t t = static_cast<time_t>(time);
    return localtime_r(&t, &out) != nullptr;
#endif
}

bool ToGmtTm(LONGLONG time, struct tm& out)
{
#ifdef _WIN32
    const __time64_t t = time;
    return _gmtime64_s(&out, &t) == 0;
#else
    const time_t t = static_cast<time_t>(time);
    return gmtime_r(&t, &out) != nullptr;
#endif
}

// The argument is not const because mktime normalises the fields in place. Its result for a time
// it cannot represent, -1, is passed on unchanged.
LONGLONG FromLocalTm(struct tm& local)
{
#ifdef _WIN32
    return _mktime64(&local);
#else
    return static_cast<LONGLONG>(std::mktime(&local));
#endif
}

// strftime into a CString; the buffer grows for long results.
CString FormatTm(LPCTSTR pFormat, const struct tm& fields)
{
    ASSERT(pFormat != nullptr);
    if (pFormat == nullptr || *pFormat == '\0')
        return CString();
    // strftime returns 0 both for a buffer that is too small and for an empty result, so the limit
    // is what ends the loop: ten sizes at most, from 128 to 65536 bytes.
    for (std::size_t size = 128; size <= 64 * 1024; size *= 2) {
        std::vector<char> buffer(size);
        const std::size_t length = std::strftime(buffer.data(), buffer.size(), pFormat, &fields);
        if (length > 0)
            return CString(buffer.data(), static_cast<int>(length));
    }
    return CString(); // the format yields nothing (or something absurdly long)
}

// printf's %02ld: at least two digits, a minus sign counting as one of them.
void AppendTwoDigits(CString& text, LONG value)
{
    if (value >= 0 && value < 10)
        text += '0';
    text += std::to_string(value).c_str();
}

} // namespace

// CTimeSpan

CString CTimeSpan::Format(LPCTSTR pFormat) const
{
    ASSERT(pFormat != nullptr);
    CString result;
    if (pFormat == nullptr)
        return result;
    // A span of 93784 seconds with "%D %H:%M:%S" gives "1 02:03:04".
    for (const char* p = pFormat; *p != '\0'; ++p) {
        if (*p != '%') {
            result += *p;
            continue;
        }
        // Reading p[1] stays inside the string: *p is a percent sign here, so at worst this is the
        // terminator.
        const char code = p[1];
        switch (code) {
        case '%':
            result += '%';
            break;
        case 'D':
            result += std::to_string(GetDays()).c_str();
            break;
        case 'H':
            AppendTwoDigits(result, GetHours());
            break;
        case 'M':
            AppendTwoDigits(result, GetMinutes());
            break;
        case 'S':
            AppendTwoDigits(result, GetSeconds());
            break;
        case '\0': // a lone % at the end
            result += '%';
            return result;
        default: // not a code: keep both characters
            result += '%';
            result += code;
            break;
        }
        // Steps over the code character; the loop then steps over the percent sign's place. The
        // terminator case has already returned, so p cannot pass the end.
        ++p;
    }
    return result;
}

// CTime

CTime CTime::GetCurrentTime()
{
    return CTime(static_cast<LONGLONG>(std::time(nullptr)));
}

// The range checks work in debug builds only, and day 31 passes for every month. mktime carries an
// excess over, so 31 April becomes 1 May.
LONGLONG CTime::FromLocalFields(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    ASSERT(nYear >= 1900);
    ASSERT(nMonth >= 1 && nMonth <= 12);
    ASSERT(nDay >= 1 && nDay <= 31);
    ASSERT(nHour >= 0 && nHour <= 23);
    ASSERT(nMin >= 0 && nMin <= 59);
    ASSERT(nSec >= 0 && nSec <= 59);
    struct tm local = {};
    // struct tm counts years from 1900 and months from 0: March 2024 is stored as 124 and 2.
    local.tm_year = nYear - 1900;
    local.tm_mon = nMonth - 1;
    local.tm_mday = nDay;
    local.tm_hour = nHour;
    local.tm_min = nMin;
    local.tm_sec = nSec;
    local.tm_isdst = nDST;
    return FromLocalTm(local);
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
    : m_time(FromLocalFields(nYear, nMonth, nDay, nHour, nMin, nSec, nDST))
{
}

// The date packs years since 1980, month and day in 7, 4 and 5 bits; the time packs hour, minute
// and two-second units in 5, 6 and 5. So 0x5862 and 0x6B2F give 2 March 2024, 13:25:30.
CTime::CTime(WORD wDosDate, WORD wDosTime, int nDST)
    : m_time(FromLocalFields(((wDosDate >> 9) & 0x7F) + 1980, (wDosDate >> 5) & 0x0F, wDosDate & 0x1F,
                             (wDosTime >> 11) & 0x1F, (wDosTime >> 5) & 0x3F, (wDosTime & 0x1F) * 2, nDST))
{
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const
{
    if (ptm == nullptr)
        return nullptr;
    // Converting into a local first leaves the caller's structure untouched on failure.
    struct tm fields;
    if (!ToGmtTm(m_time, fields))
        return nullptr;
    *ptm = fields;
    return ptm;
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    if (ptm == nullptr)
        return nullptr;
    struct tm fields;
    if (!ToLocalTm(m_time, fields))
        return nullptr;
    *ptm = fields;
    return ptm;
}

int CTime::GetYear() const
{
    return LocalField([](const struct tm& t) { return t.tm_year + 1900; });
}

int CTime::GetMonth() const
{
    return LocalField([](const struct tm& t) { return t.tm_mon + 1; });
}

int CTime::GetDay() const
{
    return LocalField([](const struct tm& t) { return t.tm_mday; });
}

int CTime::GetHour() const
{
    return LocalField([](const struct tm& t) { return t.tm_hour; });
}

int CTime::GetMinute() const
{
    return LocalField([](const struct tm& t) { return t.tm_min; });
}

int CTime::GetSecond() const
{
    return LocalField([](const struct tm& t) { return t.tm_sec; });
}

int CTime::GetDayOfWeek() const
{
    return LocalField([](const struct tm& t) { return t.tm_wday + 1; });
}

CString CTime::Format(LPCTSTR pFormat) const
{
    struct tm fields;
    if (GetLocalTm(&fields) == nullptr)
        return CString();
    return FormatTm(pFormat, fields);
}

CString CTime::FormatGmt(LPCTSTR pFormat) const
{
    struct tm fields;
    if (GetGmtTm(&fields) == nullptr)
        return CString();
    return FormatTm(pFormat, fields);
}
