/*
 * Creates a date and time picker in a host window and checks that what is set through it can be
 * read back. The fixture supplies the control; each test first calls CreatePicker with the styles
 * it needs, because setting or reading before the window exists would have nothing to act on. From
 * there the tests write a time, a range or a format and compare the value, the returned GDT_ or
 * GDTR_ flags and the shown text. Variables preloaded with marker values reveal whether a getter
 * wrote to an output it reports as unset.
 */
#include "CDateTimeCtrl.h"

#include <gtest/gtest.h>

#include <string>

#include "ControlsTestSupport.h"

using ControlsTest::HostedControlTest;

namespace {

class DateTimeCtrlTest : public HostedControlTest
{
protected:
    // The return type must stay void, because a failing ASSERT_TRUE expands to a plain return.
    void CreatePicker(DWORD dwStyle)
    {
        ASSERT_TRUE(m_picker.Create(dwStyle, CRect(10, 10, 210, 35), &m_host, 6560));
    }

    CDateTimeCtrl m_picker;
};

TEST_F(DateTimeCtrlTest, TimeRoundTripsInBothForms)
{
    CreatePicker(DTS_SHORTDATEFORMAT);
    const CTime times[] = {CTime(2024, 3, 15, 13, 45, 30), CTime(1999, 12, 31, 23, 59, 59), CTime(2037, 1, 1, 0, 0, 0)};
    for (const CTime& t : times) {
        SCOPED_TRACE(t.GetTime());
        EXPECT_TRUE(m_picker.SetTime(t));
        CTime read;
        EXPECT_EQ(m_picker.GetTime(read), static_cast<DWORD>(GDT_VALID));
        EXPECT_EQ(read, t);

        SYSTEMTIME st{};
        EXPECT_EQ(m_picker.GetTime(&st), static_cast<DWORD>(GDT_VALID));
        EXPECT_EQ(st.wYear, t.GetYear());
        EXPECT_EQ(st.wMonth, t.GetMonth());
        EXPECT_EQ(st.wDay, t.GetDay());
        EXPECT_EQ(st.wHour, t.GetHour());
        EXPECT_EQ(st.wMinute, t.GetMinute());
        EXPECT_EQ(st.wSecond, t.GetSecond());
    }

    // Minute and second stay zero from the braces, hence the expected 8:00:00. The weekday field
    // also stays zero, though 7 June 2010 was a Monday, so it must not affect the result.
    SYSTEMTIME st{};
    st.wYear = 2010;
    st.wMonth = 6;
    st.wDay = 7;
    st.wHour = 8;
    EXPECT_TRUE(m_picker.SetTime(&st));
    CTime read;
    m_picker.GetTime(read);
    EXPECT_EQ(read, CTime(2010, 6, 7, 8, 0, 0));
}

TEST_F(DateTimeCtrlTest, NoTimeWhenTheCheckBoxIsCleared)
{
    CreatePicker(DTS_SHORTDATEFORMAT | DTS_SHOWNONE);
    const CTime t(2023, 5, 6, 7, 8, 9);
    EXPECT_TRUE(m_picker.SetTime(t));
    // The cast selects the CTime pointer overload; a bare NULL would not say which pointer type is
    // meant. A null time clears the check box, which needs DTS_SHOWNONE.
    EXPECT_TRUE(m_picker.SetTime(static_cast<const CTime*>(NULL)));
    CTime untouched(1234567890);
    EXPECT_EQ(m_picker.GetTime(untouched), static_cast<DWORD>(GDT_NONE));
    EXPECT_EQ(untouched, CTime(1234567890));

    EXPECT_TRUE(m_picker.SetTime(&t));
    CTime read;
    EXPECT_EQ(m_picker.GetTime(read), static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(read, t);
}

TEST_F(DateTimeCtrlTest, RangeIsStoredPerEnd)
{
    CreatePicker(DTS_SHORTDATEFORMAT);
    const CTime first(2024, 1, 1, 0, 0, 0);
    const CTime last(2024, 12, 31, 23, 0, 0);
    EXPECT_TRUE(m_picker.SetRange(&first, &last));
    CTime lo;
    CTime hi;
    EXPECT_EQ(m_picker.GetRange(&lo, &hi), static_cast<DWORD>(GDTR_MIN | GDTR_MAX));
    EXPECT_EQ(lo, first);
    EXPECT_EQ(hi, last);

    EXPECT_TRUE(m_picker.SetRange(NULL, &last));
    // With no lower end set, GetRange must leave this marker alone and return GDTR_MAX by itself.
    CTime unset(77);
    EXPECT_EQ(m_picker.GetRange(&unset, &hi), static_cast<DWORD>(GDTR_MAX));
    EXPECT_EQ(unset, CTime(77));
    EXPECT_EQ(hi, last);
    EXPECT_EQ(m_picker.GetRange(NULL, NULL), static_cast<DWORD>(GDTR_MAX));
}

// A time outside the range never gets in: the control keeps the time it had (whether or not
// it reports the failure) or moves to the nearest end of the range.
TEST_F(DateTimeCtrlTest, TimeStaysWithinTheRange)
{
    CreatePicker(DTS_SHORTDATEFORMAT);
    const CTime first(2024, 1, 1, 0, 0, 0);
    const CTime last(2024, 12, 31, 23, 0, 0);
    // Set before the range, so the first case starts from a valid time.
    ASSERT_TRUE(m_picker.SetTime(CTime(2024, 2, 2, 12, 0, 0)));
    ASSERT_TRUE(m_picker.SetRange(&first, &last));

    struct Case
    {
        const char* name;
        CTime requested;
        CTime nearest; // the end of the range nearest to it
    };
    const Case cases[] = {
        {"before", CTime(2023, 6, 1, 12, 0, 0), first},
        {"inside", CTime(2024, 6, 1, 12, 0, 0), CTime(2024, 6, 1, 12, 0, 0)},
        {"after", CTime(2025, 6, 1, 12, 0, 0), last},
        {"last second of the range", last, last},
    };
    // Each case starts from the time the last one left. After "inside" the picker holds 1 June
    // 2024, so "after" may read that or 31 December 23:00.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTime before;
        ASSERT_EQ(m_picker.GetTime(before), static_cast<DWORD>(GDT_VALID));
        const BOOL accepted = m_picker.SetTime(c.requested);
        CTime read;
        ASSERT_EQ(m_picker.GetTime(read), static_cast<DWORD>(GDT_VALID));
        if (c.requested >= first && c.requested <= last) {
            EXPECT_TRUE(accepted);
            EXPECT_EQ(read, c.requested);
        } else {
            EXPECT_TRUE(read == before || read == c.nearest) << read.GetTime();
        }
    }
}

TEST_F(DateTimeCtrlTest, FormatChangesTheShownText)
{
    CreatePicker(DTS_SHORTDATEFORMAT);
    m_picker.SetTime(CTime(2024, 3, 15, 13, 45, 30));
    // Quoted parts are literal text; the 30 seconds have no field and vanish.
    EXPECT_TRUE(m_picker.SetFormat("yyyy'-'MM'-'dd HH':'mm"));
    CString text;
    m_picker.GetWindowText(text);
    EXPECT_STREQ(text, "2024-03-15 13:45");
}

} // namespace
