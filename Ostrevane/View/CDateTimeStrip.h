#pragma once
// CDateTimeStrip: the date and time display at the top right of the view. The pictures come
// from the user locale (DateTimeFormats); the texts are drawn white on 0x3D3D3D, each
// centred on one line of its rectangle, in the face of string resource 59403 (height 16,
// bold, fixed pitch, roman family; a text too wide for its box at that height is drawn
// smaller until it fits). Each draw paints the whole rectangle first, so a shorter text
// leaves nothing of the one before.
//
// Main thread only.

#include "CString.h"

#include <windows.h>

struct OptionSettings;

class CDateTimeStrip
{
public:
    static const RECT kDateRect;    // (678, 19)-(841, 46)
    static const RECT kTimeRect;    // (842, 19)-(1004, 46)
    static constexpr COLORREF kTextColour = RGB(255, 255, 255);
    static constexpr COLORREF kBackColour = RGB(0x3D, 0x3D, 0x3D);
    static constexpr int kBufferSize = 80;
    static constexpr int kFontHeight = 16;
    static constexpr int kSmallestFontHeight = 9;

    CDateTimeStrip() = default;
    ~CDateTimeStrip();

    CDateTimeStrip(const CDateTimeStrip&) = delete;
    CDateTimeStrip& operator=(const CDateTimeStrip&) = delete;

    // Reads the user locale's long-date and time formats, derives the pictures and copies
    // them into the options (their date and time format members).
    void BuildFormats(OptionSettings& options);
    const CString& GetDateFormat() const { return m_strDateFormat; }
    const CString& GetTimeFormat() const { return m_strTimeFormat; }

    // The date and time texts of a local time with the pictures; kept for the next draw.
    const CString& FormatDate(const SYSTEMTIME& time);
    const CString& FormatTime(const SYSTEMTIME& time);
    const CString& GetDateText() const { return m_strDate; }
    const CString& GetTimeText() const { return m_strTime; }

    // Formats both texts of the time and draws them on the view's DC.
    void Draw(HDC hdc, const SYSTEMTIME& time);

private:
    HFONT GetFont();
    HFONT MakeFont(int nHeight);
    void DrawFitted(HDC hdc, const CString& strText, const RECT& rect);

    CString m_strDateFormat;
    CString m_strTimeFormat;
    CString m_strDate;
    CString m_strTime;
    CString m_strFace;   // string resource 59403
    HFONT m_hFont = NULL;
};
