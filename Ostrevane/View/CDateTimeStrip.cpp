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
    HGDIOBJ hOldFont = ::SelectObject(hdc, GetFont());
    const COLORREF oldText = ::SetTextColor(hdc, kTextColour);
    const COLORREF oldBack = ::SetBkColor(hdc, kBackColour);
    const int nOldMode = ::SetBkMode(hdc, OPAQUE);
    DrawCentred(hdc, m_strDate, kDateRect);
    DrawCentred(hdc, m_strTime, kTimeRect);
    ::SetBkMode(hdc, nOldMode);
    ::SetBkColor(hdc, oldBack);
    ::SetTextColor(hdc, oldText);
    ::SelectObject(hdc, hOldFont);
}

HFONT CDateTimeStrip::GetFont()
{
    if (m_hFont == NULL)
    {
        CString strFace;
        strFace.LoadString(IDS_DATETIME_FONT_FACE);
        m_hFont = ::CreateFontA(16, 0, 0, 0, 800, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_ROMAN, strFace);
    }
    return m_hFont;
}
