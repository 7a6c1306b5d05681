// Whole-file replacement for the exports: the target holds the old bytes or the new ones,
// and a failure leaves no temporary file; the export functions report it once.
#include "CFileReplacer.h"
#include "ExportFile.h"

#include "ScriptedMessageBoxes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both contents hold a NUL, so the sizes are given explicitly to keep the bytes behind it. The 31
// here also takes in the literal's own closing NUL.
const std::string kOldBytes("OLD\0contents that must survive", 31);
const std::string kNewBytes("NEW\0bytes", 9);

// Writes fail from the n-th call on (1-based), as a full disk would.
CFileReplacer::ChunkWriter FailingFrom(int nFailing, int* pnCalls)
{
    // The lambda copies the pointer and not the counter, so the int behind pnCalls must outlive
    // the writer that uses it.
    return [=](HANDLE hFile, const BYTE* pBytes, DWORD dwCount, DWORD* pdwError) -> BOOL {
        // The counter goes up before the comparison, so nFailing 1 fails the first call. Calls
        // before the failing one go through the real WriteChunk.
        if (++*pnCalls >= nFailing) {
            // Part of the bytes reach the file first, as they would on a real failure.
            DWORD dwWritten = 0;
            ::WriteFile(hFile, pBytes, dwCount / 2, &dwWritten, NULL);
            *pdwError = ERROR_DISK_FULL;
            return FALSE;
        }
        return CFileReplacer::WriteChunk(hFile, pBytes, dwCount, pdwError);
    };
}

struct ReplaceCase
{
    const char* name;
    bool bOldFile;   // the target exists beforehand
    bool bFailWrite; // the write fails
};

class FileReplacerTest : public ::testing::TestWithParam<ReplaceCase>
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no case works on a folder that
    // could not be made.
    void SetUp() override { ASSERT_TRUE(m_temp.IsValid()); }
    FileTestSupport::TempFolder m_temp;
};

TEST_P(FileReplacerTest, TheTargetHoldsTheOldBytesOrTheNewOnesAndNoTemporaryFileStays)
{
    const ReplaceCase& c = GetParam();
    if (c.bOldFile) {
        ASSERT_TRUE(m_temp.WriteFile("list.xlp", kOldBytes));
    }
    CFileReplacer replacer(m_temp.PathOf("list.xlp").c_str());
    int nCalls = 0;
    if (c.bFailWrite)
        replacer.SetChunkWriter(FailingFrom(1, &nCalls));
    // Starts at a value that neither branch expects, so the checks below prove that Replace itself
    // set the step.
    CFileReplacer::Step step = CFileReplacer::StepReplace;
    const DWORD dwError = replacer.Replace(kNewBytes.data(), kNewBytes.size(), &step);

    if (c.bFailWrite) {
        EXPECT_EQ(dwError, static_cast<DWORD>(ERROR_DISK_FULL));
        EXPECT_EQ(step, CFileReplacer::StepWrite);
        // After a failed write the target exists exactly when it did before: an old file stays and
        // no new one appears.
        EXPECT_EQ(m_temp.Exists("list.xlp"), c.bOldFile);
        if (c.bOldFile) {
            EXPECT_EQ(m_temp.ReadFile("list.xlp"), kOldBytes);
        }
    } else {
        EXPECT_EQ(dwError, static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(step, CFileReplacer::StepNone);
        EXPECT_EQ(m_temp.ReadFile("list.xlp"), kNewBytes);
    }
    // Checked after success and failure alike. The temporary file would lie beside the target
    // under its name with ".saving" added.
    EXPECT_FALSE(m_temp.Exists("list.xlp.saving"));
}

INSTANTIATE_TEST_SUITE_P(Cases, FileReplacerTest,
                         ::testing::Values(ReplaceCase{"ReplacesAnOldFile", true, false},
                                           ReplaceCase{"MakesANewFile", false, false},
                                           ReplaceCase{"FailedWriteKeepsTheOldFile", true, true},
                                           ReplaceCase{"FailedWriteMakesNoFile", false, true}),
                         [](const ::testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

TEST(FileReplacer, AFolderThatIsNotThereFailsAtTheStart)
{
    FileTestSupport::TempFolder temp;
    ASSERT_TRUE(temp.IsValid());
    CFileReplacer replacer(temp.PathOf("absent\\list.xlp").c_str());
    CFileReplacer::Step step = CFileReplacer::StepNone;
    // Any error code will do here; what is fixed is the step, which shows that the failure came
    // before a byte was written.
    EXPECT_NE(replacer.Replace(kNewBytes.data(), kNewBytes.size(), &step), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(step, CFileReplacer::StepCreate);
}

TEST(ExportFileReplace, AFailingWriteKeepsThePreviousExportByteForByteAndSaysSoOnce)
{
    FileTestSupport::TempFolder temp;
    ASSERT_TRUE(temp.IsValid());
    TestSupport::ScriptedMessageBoxes boxes;
    CStringArray texts;
    texts.Add("0Gate*+*x");
    ASSERT_TRUE(ExportFile::Write(temp.PathOf("sites.xlp").c_str(), 0xBBD0E7AE, texts));
    const std::string previous = temp.ReadFile("sites.xlp");
    // The signature takes 4 bytes, the length field 10, and "0Gate*+*x" has 9 characters plus its
    // NUL, so one record makes a file of 24 bytes.
    ASSERT_EQ(previous.size(), 4u + 10u + 10u);

    texts.Add("0Yard*+*y");
    int nCalls = 0;
    // The list now has two entries, but the first write fails after half of its bytes. The old 24
    // bytes must come through, because those bytes do not go to the target itself.
    EXPECT_FALSE(ExportFile::Write(temp.PathOf("sites.xlp").c_str(), 0xBBD0E7AE, texts, FailingFrom(1, &nCalls)));
    EXPECT_EQ(temp.ReadFile("sites.xlp"), previous);
    EXPECT_FALSE(temp.Exists("sites.xlp.saving"));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "The disk is full.");
    // The mask keeps only the icon bits, so the choice of buttons does not matter to the check.
    EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));

    // Written again without the fault, the file holds both records.
    ASSERT_TRUE(ExportFile::Write(temp.PathOf("sites.xlp").c_str(), 0xBBD0E7AE, texts));
    // "0Yard*+*y" is as long as the first entry, so two records of 20 bytes follow the signature:
    // 44 in all. The box count stays at 1 because a successful write shows nothing.
    EXPECT_EQ(temp.ReadFile("sites.xlp").size(), 4u + 2u * 20u);
    EXPECT_EQ(boxes.Count(), 1u);
}

} // namespace
