// Boxes of a session come only from the site's window: a "Wrong Data" reply read on the
// control link and an audio codec that cannot be made (read on a link thread) each give one
// box, raised on the site's own (main) thread, and the session goes on as before: the wrong
// reply ends it, the missing codec leaves the pictures running.
#include "SimulatedSiteTest.h"

#include "audio/CodecRegistration.h"

#include <gtest/gtest.h>

#include <string>

namespace SiteEndToEnd {
namespace {

class ClientSiteBoxesTest : public SimulatedSiteTest
{
protected:
    size_t BoxesSaying(const std::string& text) const
    {
        size_t n = 0;
        for (const auto& box : m_boxes.Boxes())
            n += box.text == text;
        return n;
    }

    // Every box, as the prompts and as the framework saw it, was raised on this thread.
    void ExpectAllOnThisThread()
    {
        for (const auto& box : m_prompts.Boxes())
            EXPECT_EQ(box.dwThread, ::GetCurrentThreadId()) << box.text;
        for (const auto& box : m_boxes.Boxes())
            EXPECT_EQ(box.threadId, ::GetCurrentThreadId()) << box.text;
    }
};

TEST_F(ClientSiteBoxesTest, AWrongDataReplyGivesOneBoxOnTheSitesThreadAndEndsTheSession)
{
    ASSERT_TRUE(StartRecorder("127.0.24.41", "oversize-control"));
    std::unique_ptr<CClientSite> pSite = MakeSite(0, 0, 0, 320, 240);
    ASSERT_TRUE(
        pSite->OpenSession(Record(SESSION_LIVE, "127.0.24.41", "Simulated", 1), "", FALSE, 0, 0, OPEN_KIND_PLAIN));
    // The control link ends on the reply; the site closes the session and stops its links.
    ASSERT_TRUE(Pump([&] { return BoxesSaying("Wrong Data") > 0 && !pSite->Session().HasSource(); }))
        << "status " << LPCTSTR(pSite->Display().Pane()->GetStatusText());
    EXPECT_EQ(BoxesSaying("Wrong Data"), 1u);
    ASSERT_EQ(m_prompts.Boxes().size(), m_boxes.Count()) << "every box went through the site's prompts";
    ExpectAllOnThisThread();
    EXPECT_EQ(std::string(LPCTSTR(pSite->Display().Pane()->GetStatusText())), "Connection Closed");
}

TEST_F(ClientSiteBoxesTest, AnAudioCodecThatCannotBeMadeGivesOneBoxAndThePicturesGoOn)
{
    // Neither the stream's audio codec nor the stand-in is registered, whatever the tests
    // before left in the prefix's registry.
    CodecRegistration::Unregistered noCodec;
    ASSERT_TRUE(noCodec.Done()) << "regsvr32 /u AudioCodec.dll";
    ASSERT_TRUE(StartRecorder("127.0.24.42", "live"));
    std::unique_ptr<CClientSite> pSite = MakeSite(0, 0, 0, 320, 240);
    ASSERT_TRUE(
        pSite->OpenSession(Record(SESSION_LIVE, "127.0.24.42", "Simulated", 1), "", FALSE, 0, 0, OPEN_KIND_PLAIN));
    ASSERT_TRUE(Pump(
        [&] {
            return BoxesSaying("Audio Decoder Loading Failure") > 0 && pSite->Display().Pane()->GetFrameNumber() > 20;
        },
        60000))
        << "status " << LPCTSTR(pSite->Display().Pane()->GetStatusText());
    EXPECT_EQ(std::string(LPCTSTR(pSite->Display().Pane()->GetStatusText())), "Live");
    pSite->StopSession(TRUE, TRUE, TRUE);
    // The links were joined: whatever they queued is posted already.
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&msg);
    EXPECT_EQ(BoxesSaying("Audio Decoder Loading Failure"), 1u);
    EXPECT_EQ(m_prompts.Boxes().size(), m_boxes.Count()) << "every box went through the site's prompts";
    ExpectAllOnThisThread();
}

} // namespace
} // namespace SiteEndToEnd
