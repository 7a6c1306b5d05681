/*
 * Checks what an exception reports to the user, with message boxes diverted to a recorder so that
 * no window opens. The fixture installs the recorder as the sink before each test and puts the
 * earlier sink back afterwards. ReportError ends in Sink, which stores the text and type and
 * supplies the answer that ReportError returns.
 */
#include "CException.h"

#include "AfxGlobals.h"
#include "StringTableModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records the boxes raised instead of showing them, and answers with a fixed button.
struct RecordedBox
{
    std::string text;
    UINT nType;
};

struct BoxRecorder
{
    std::vector<RecordedBox> boxes;
    int nAnswer = IDOK;

    // Static, so that it can be passed as a plain function pointer; the recorder comes back
    // through pContext.
    static int Sink(void* pContext, LPCTSTR lpszText, LPCTSTR /*lpszCaption*/, UINT nType)
    {
        BoxRecorder* pRecorder = static_cast<BoxRecorder*>(pContext);
        pRecorder->boxes.push_back({lpszText, nType});
        return pRecorder->nAnswer;
    }
};

class CExceptionReportTest : public ::testing::Test
{
protected:
    void SetUp() override { m_previous = AfxSetMessageBoxSink(&BoxRecorder::Sink, &m_recorder); }
    void TearDown() override
    {
        AfxSetMessageBoxSink(m_previous.pfnSink, m_previous.pContext);
        // Later tests must not look up strings in the module a test selected.
        AfxSetResourceHandle(NULL);
    }

    BoxRecorder m_recorder;
    AfxMessageBoxSinkEntry m_previous{};
};

// An exception with no message of its own.
class CSilentException : public CException
{
};

TEST_F(CExceptionReportTest, ShowsTheErrorMessageAndReturnsTheAnswer)
{
    // Differs from the recorder's preset IDOK, so the returned value must have come from the sink.
    m_recorder.nAnswer = IDRETRY;
    CFileException e(CFileException::sharingViolation, 32, "C:\\rec\\cam1.yrb");
    EXPECT_EQ(e.ReportError(MB_RETRYCANCEL | MB_ICONEXCLAMATION), IDRETRY);
    ASSERT_EQ(m_recorder.boxes.size(), 1u);
    EXPECT_EQ(m_recorder.boxes[0].text, "The file is in use by another program: C:\\rec\\cam1.yrb");
    EXPECT_EQ(m_recorder.boxes[0].nType, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONEXCLAMATION));

    // The default type is a plain OK box.
    CFileException eDefault(CFileException::diskFull);
    EXPECT_EQ(eDefault.ReportError(), IDRETRY);
    ASSERT_EQ(m_recorder.boxes.size(), 2u);
    EXPECT_EQ(m_recorder.boxes[1].text, "The disk is full.");
    EXPECT_EQ(m_recorder.boxes[1].nType, static_cast<UINT>(MB_OK));
}

TEST_F(CExceptionReportTest, WithoutAMessageUsesTheGivenStringOrAGenericText)
{
    CSilentException e;
    e.ReportError();
    ASSERT_EQ(m_recorder.boxes.size(), 1u);
    EXPECT_EQ(m_recorder.boxes[0].text, "No error message is available.");

    StringTableModule module({{501, L"Saving the recording failed."}});
    ASSERT_NE(module.Handle(), nullptr) << module.Error();
    AfxSetResourceHandle(module.Handle());
    e.ReportError(MB_OK, 501);
    ASSERT_EQ(m_recorder.boxes.size(), 2u);
    EXPECT_EQ(m_recorder.boxes[1].text, "Saving the recording failed.");

    // A message of the exception itself wins over the string.
    CMemoryException eMemory(FALSE);
    eMemory.ReportError(MB_OK, 501);
    ASSERT_EQ(m_recorder.boxes.size(), 3u);
    EXPECT_EQ(m_recorder.boxes[2].text, "Out of memory.");
}
} // namespace
