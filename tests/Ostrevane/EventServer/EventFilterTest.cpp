// The event options against the code classes: each of the five switches turned off alone,
// and logging off, give each class its row, record and callback, or nothing.

#include "EventFilter.h"

#include <gtest/gtest.h>

#include <string>

namespace {
const DWORD kCodes[] = {0x50001, 0x50003, 0x50101, 0x50104, 0x50201, 0x50202, 0x50301, 0x50302, 0x50E01, 0x99999};

// The switch of each code's class.
const char* ClassOf(DWORD dwCode)
{
    switch (dwCode)
    {
        case 0x50001:
        case 0x50003:
            return "SensorEvent";
        case 0x50104:
            return "VideoLossEvent";
        case 0x50202:
            return "RebootEvent";
        default:
            return "GeneralEvent";
    }
}
} // namespace

TEST(EventFilter, EachSwitchSilencesOnlyItsOwnClass)
{
    struct Case
    {
        const char* off; // the switch set to 0 (nullptr: all on)
        int EventOptions::*member;
    } cases[] = {
        {nullptr, nullptr},
        {"RemoteEvent", &EventOptions::nRemoteEvent},
        {"SensorEvent", &EventOptions::nSensorEvent},
        {"RebootEvent", &EventOptions::nRebootEvent},
        {"GeneralEvent", &EventOptions::nGeneralEvent},
        {"VideoLossEvent", &EventOptions::nVideoLossEvent},
    };
    for (const Case& c : cases)
    {
        EventOptions options;
        if (c.member != nullptr)
            options.*c.member = 0;
        for (DWORD dwCode : kCodes)
        {
            SCOPED_TRACE(std::string(c.off ? c.off : "none") + " off, code " + std::to_string(dwCode));
            EXPECT_STREQ(ClassOf(dwCode), EventFilter::ClassSwitchName(dwCode));
            const bool bSilenced =
                c.off != nullptr && (std::string(c.off) == "RemoteEvent" || std::string(c.off) == ClassOf(dwCode));
            const EventDispatch dispatch = EventFilter::Apply(dwCode, options);
            EXPECT_EQ(!bSilenced, dispatch.bRow);
            EXPECT_EQ(!bSilenced, dispatch.bRecord);
            EXPECT_EQ(!bSilenced, dispatch.bCallback);
        }
    }
}

TEST(EventFilter, LoggingOffKeepsTheRowAndTheCallbackButNoRecord)
{
    for (int nInterval : {0, 1, 3, 30})
    {
        EventOptions options;
        options.nSaveLogFileInterval = nInterval;
        for (DWORD dwCode : kCodes)
        {
            SCOPED_TRACE(std::to_string(nInterval) + ", " + std::to_string(dwCode));
            const EventDispatch dispatch = EventFilter::Apply(dwCode, options);
            EXPECT_TRUE(dispatch.bRow);
            EXPECT_TRUE(dispatch.bCallback);
            EXPECT_EQ(nInterval != 0, dispatch.bRecord);
        }
        // A silenced class stays silent whatever the logging.
        options.nGeneralEvent = 0;
        EXPECT_FALSE(EventFilter::Apply(0x50301, options).Any());
    }
}
