/*
 * Turns a local time into two texts and paints them into fixed boxes on a device context.
 * BuildFormats derives the pictures from the locale and shares them through the options; the
 * format methods apply them and keep the result, which Draw then paints. The standard font is made
 * at the first draw and kept until destruction, while smaller ones live only for one text. Before
 * BuildFormats has run the pictures are empty and the locale's own formats apply.
 */
#include "CDateTimeStrip.h"

#include "DateTimeFormats.h"
#include "OptionSettings.h"
#include "ResourceIds.h"

const RECT CDateTimeStrip::kDateRect = {678, 19, 841, 46};
const RECT CDateTimeStrip::kTimeRect = {842, 19, 1004, 46};

namespace
{
CString LocaleText(LCTYPE nType)
{
    char text[CDateTimeStrip::kBufferSize] = "";
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, nType, text, sizeof text);
    return text;
}

int TextWidth(HDC hdc, const CString& strText)
{
    // DT_CALCRECT only measures, in whatever font the DC holds; DT_NOPREFIX matches the drawing
    // call, so an "&" counts as a character.
    RECT measured = {0, 0, 0, 0};
    ::DrawTextA(hdc, strText, strText.GetLength(), &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return measured.right - measured.left;
}

void DrawCentred(HDC hdc, const CString& strText, const RECT& rect)
{
    RECT box = rect;
    ::SetBkColor(hdc, CDateTimeStrip::kBackColour);
    ::ExtTextOutA(hdc, 0, 0, ETO_OPAQUE, &box, "", 0, NULL);   // the whole box, then the text
    ::DrawTextA(hdc, strText, strText.GetLength(), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
}

CDateTimeStrip::~CDateTimeStrip()
{
    if (m_hFont != NULL)
        ::DeleteObject(m_hFont);
}

void CDateTimeStrip::BuildFormats(OptionSettings& options)
{
    m_strDateFormat = DateTimeFormats::DateFormat(LocaleText(LOCALE_SLONGDATE));
    m_strTimeFormat = DateTimeFormats::TimeFormat(LocaleText(LOCALE_STIMEFORMAT));
    options.strDateFormat = m_strDateFormat;
    options.strTimeFormat = m_strTimeFormat;
}

const CString& CDateTimeStrip::FormatDate(const SYSTEMTIME& time)
{
    // An empty picture is passed as NULL, which makes Windows use the locale's short date.
    char text[kBufferSize] = "";
    ::GetDateFormatA(LOCALE_USER_DEFAULT, 0, &time, m_strDateFormat.IsEmpty() ? NULL : m_strDateFormat.GetString(),
                     text, sizeof text);
    m_strDate = text;
    return m_strDate;
}

const CString& CDateTimeStrip::FormatTime(const SYSTEMTIME& time)
{
    char text[kBufferSize] = "";
    ::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, m_strTimeFormat.IsEmpty() ? NULL : m_strTimeFormat.GetString(),
                     text, sizeof text);
    m_strTime = text;
    return m_strTime;
}

void CDateTimeStrip::Draw(HDC hdc, const SYSTEMTIME& time)
{
    FormatDate(time);
    FormatTime(time);
    // The font goes in before DrawFitted, whose first measurement relies on height 16 being
    // selected.
    HGDIOBJ hOldFont = ::SelectObject(hdc, GetFont());
    const COLORREF oldText = ::SetTextColor(hdc, kTextColour);
    const COLORREF oldBack = ::SetBkColor(hdc, kBackColour);
    const int nOldMode = ::SetBkMode(hdc, OPAQUE);
    DrawFitted(hdc, m_strDate, kDateRect);
    DrawFitted(hdc, m_strTime, kTimeRect);
    ::SetBkMode(hdc, nOldMode);
    ::SetBkColor(hdc, oldBack);
    ::SetTextColor(hdc, oldText);
    ::SelectObject(hdc, hOldFont);
}

void CDateTimeStrip::DrawFitted(HDC hdc, const CString& strText, const RECT& rect)
{
    // A long date in a wide face may not fit its box at the full height: it is then drawn
    // smaller, never cut at both ends.
    const int nRoom = rect.right - rect.left - 2;
    HFONT hSmaller = NULL;
    // The date box is 163 wide, leaving 161: a text of 170 is retried at 15, 14 and so on,
    // measured in the font just selected. Height 9 is the last tried, whatever its width.
    for (int nHeight = kFontHeight - 1; nHeight >= kSmallestFontHeight && TextWidth(hdc, strText) > nRoom; --nHeight)
    {
        HFONT hFont = MakeFont(nHeight);
        ::SelectObject(hdc, hFont);
        // Deleted only now that its successor is selected: a GDI font must not be deleted while a
        // DC holds it.
        if (hSmaller != NULL)
            ::DeleteObject(hSmaller);
        hSmaller = hFont;
    }
    DrawCentred(hdc, strText, rect);
    // Puts the standard font back, so the next text starts at height 16 again.
    if (hSmaller != NULL)
    {
        ::SelectObject(hdc, GetFont());
        ::DeleteObject(hSmaller);
    }
}

HFONT CDateTimeStrip::MakeFont(int nHeight)
{
    if (m_strFace.IsEmpty())
        m_strFace.LoadString(IDS_INDICATOR_FONT_FACE);   // 59403: also the date and time face
    return ::CreateFontA(nHeight, 0, 0, 0, 800, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_ROMAN, m_strFace);
}

HFONT CDateTimeStrip::GetFont()
{
    if (m_hFont == NULL)
        m_hFont = MakeFont(kFontHeight);
    return m_hFont;
}
