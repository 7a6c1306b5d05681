// CRecorderInfo: what a session keeps of its recorder's description and notifications.

#include "CRecorderInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Copies each entry into a std::string so that a whole list can be compared, and printed on
// failure, in one EXPECT_EQ; an empty list gives an empty vector.
std::vector<std::string> Strings(const CStringArray& list)
{
    std::vector<std::string> texts;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        texts.push_back(list[i].GetString());
    return texts;
}

// Replaces the contents rather than appending, so one list object can serve several calls in a
// test whether or not an earlier call emptied it.
void Fill(CStringArray& list, std::initializer_list<const char*> texts)
{
    list.RemoveAll();
    for (const char* pszText : texts)
        list.Add(pszText);
}

// A description of nChannels channels whose every field is filled for all 32 channels.
void Describe(RecorderDescription& description, short nChannels)
{
    // The count is set apart from the data: all 32 slots are filled whatever nChannels says, so a
    // copy that ran past the reported count would show up as non-zero values.
    description.nChannelCount = nChannels;
    for (int i = 0; i < RECORDER_MAX_CHANNELS; ++i)
    {
        // The two bases keep the words apart: channel 5 gets 0x105 and 0x205, so swapped words
        // would be noticed.
        description.dwChannelFirstWord[i] = 0x100u + i;
        description.dwChannelSecondWord[i] = 0x200u + i;
        // Channel 5 gets 25 in record byte 2. The copy test compares with the untruncated 10 * k +
        // i, so the sum has to stay below 256 for channel 31 too, which holds up to k = 22.
        for (int k = 0; k < RECORDER_CHANNEL_RECORD_BYTES; ++k)
            description.byChannelBytes[k][i] = BYTE(10 * k + i);
        const std::string name = "ch" + std::to_string(i);
        Fill(description.nameLists[i].names, {name.c_str(), "second"});
        // Kept in step with the two names above; the copy test expects both the list and this
        // count to be emptied by the hand-over.
        description.nameLists[i].byCount = 2;
    }
}

// Each store is given non-zero content first, since checks on a fresh object could pass without
// Reset clearing anything.
TEST(CRecorderInfoTest, ResetSizesListsAndZeroesEverything)
{
    CRecorderInfo info;
    RecorderDescription description;
    Describe(description, 32);
    info.CopyDescription(description);
    info.SetStateMask(0x0F);
    const DWORD values[2] = {5, 6};
    info.SetChannelValues(3, values);
    CStringArray list;
    Fill(list, {"b1"});
    info.SetChannelListB(4, list);

    EXPECT_EQ(info.Reset(), 0);
    for (int i = 0; i < RECORDER_MAX_CHANNELS; ++i)
    {
        // The two lists reset differently: list A comes back with eight empty strings, list B with
        // no entries at all.
        EXPECT_EQ(Strings(*info.GetChannelListA(i)), std::vector<std::string>(8, "")) << i;
        EXPECT_EQ(info.GetChannelListB(i)->GetSize(), 0) << i;
        EXPECT_EQ(info.GetChannelWords()[i].dwFirst, 0u);
        EXPECT_EQ(info.GetChannelWords()[i].dwSecond, 0u);
        EXPECT_EQ(info.GetChannelByte(0, i), 0);
        EXPECT_EQ(info.GetChannelValues(i)[0], 0u);
        EXPECT_EQ(info.GetChannelValues(i)[1], 0u);
    }
    EXPECT_EQ(info.GetStateMask(), 0u);
    // Both flags stay set through later zero values, as the tests below show, so here it is Reset
    // that takes them back.
    EXPECT_FALSE(info.HasChannelWords());
    EXPECT_FALSE(info.HasStateMask());
}

TEST(CRecorderInfoTest, CopyDescriptionTakesTheReportedChannelsOnly)
{
    const struct
    {
        short nChannels;
        // The number of channels expected to be copied, which is the reported count held to 0..32:
        // -3 copies nothing and 200 copies 32.
        int nCopied;
    } cases[] = {{4, 4}, {1, 1}, {0, 0}, {-3, 0}, {32, 32}, {200, 32}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.nChannels);
        CRecorderInfo info;
        // Gives the uncopied channels a known state, zero values and an eight-entry list A, which
        // the checks below rely on.
        info.Reset();
        RecorderDescription description;
        Describe(description, entry.nChannels);
        info.CopyDescription(description);
        for (int i = 0; i < RECORDER_MAX_CHANNELS; ++i)
        {
            const bool bCopied = i < entry.nCopied;
            // With four channels reported, channel 3 reads 0x103 and channel 4 still reads 0
            // although the description holds 0x104 for it.
            EXPECT_EQ(info.GetChannelWords()[i].dwFirst, bCopied ? 0x100u + i : 0u) << i;
            EXPECT_EQ(info.GetChannelWords()[i].dwSecond, bCopied ? 0x200u + i : 0u) << i;
            for (int k = 0; k < RECORDER_CHANNEL_RECORD_BYTES; ++k)
                EXPECT_EQ(info.GetChannelByte(k, i), bCopied ? 10 * k + i : 0) << i;
            if (bCopied)
            {
                EXPECT_EQ(Strings(*info.GetChannelListA(i)), (std::vector<std::string>{"ch" + std::to_string(i), "second"}));
                // The description's list was handed over.
                EXPECT_EQ(description.nameLists[i].names.GetSize(), 0);
                EXPECT_EQ(description.nameLists[i].byCount, 0);
            }
            else
            {
                // Past the copied channels both sides stay as they were: the info keeps its eight
                // reset entries and the description its two names.
                EXPECT_EQ(info.GetChannelListA(i)->GetSize(), 8);
                EXPECT_EQ(description.nameLists[i].names.GetSize(), 2);
            }
        }
        // Describe gives each channel non-zero words, so a single copied channel is enough to set
        // the flag.
        EXPECT_EQ(info.HasChannelWords(), entry.nCopied > 0);
    }
}

// The flag records that a non-zero word was once copied, not that one is held now; only the words
// themselves follow the latest description.
TEST(CRecorderInfoTest, AnyChannelFlagFollowsNonZeroWordsAndStaysSet)
{
    CRecorderInfo info;
    info.Reset();
    RecorderDescription zero;
    zero.nChannelCount = 8;
    info.CopyDescription(zero);
    EXPECT_FALSE(info.HasChannelWords());

    RecorderDescription secondOnly;
    secondOnly.nChannelCount = 8;
    // Only the second word of the last reported channel is non-zero, so a check that looked at
    // first words alone, or stopped one channel early, would miss it.
    secondOnly.dwChannelSecondWord[7] = 1;
    info.CopyDescription(secondOnly);
    EXPECT_TRUE(info.HasChannelWords());

    // A later all-zero description leaves the flag as it was.
    info.CopyDescription(zero);
    EXPECT_TRUE(info.HasChannelWords());
    // The zero description did overwrite the word, which shows that the flag was kept and not that
    // the copy was skipped.
    EXPECT_EQ(info.GetChannelWords()[7].dwSecond, 0u);
}

TEST(CRecorderInfoTest, StateMaskSetsTheFlagOnlyWhenNonZero)
{
    CRecorderInfo info;
    info.Reset();
    info.SetStateMask(0);
    EXPECT_FALSE(info.HasStateMask());
    // Bit 24 alone is set, so a mask cut to its low 16 or 24 bits would read as zero and leave the
    // flag unset.
    info.SetStateMask(0x01000000);
    EXPECT_EQ(info.GetStateMask(), 0x01000000u);
    EXPECT_TRUE(info.HasStateMask());
    info.SetStateMask(0);
    EXPECT_EQ(info.GetStateMask(), 0u);
    EXPECT_TRUE(info.HasStateMask());
}

TEST(CRecorderInfoTest, ChannelListsAreHandedOverAndOutOfRangeChannelsIgnored)
{
    CRecorderInfo info;
    info.Reset();
    CStringArray list;
    Fill(list, {"a", "b", "c"});
    // 31 is the last valid channel; 32 is refused further down.
    info.SetChannelListA(31, list);
    EXPECT_EQ(Strings(*info.GetChannelListA(31)), (std::vector<std::string>{"a", "b", "c"}));
    // The setter empties the caller's list, which is why the list is filled again before each
    // following call.
    EXPECT_EQ(list.GetSize(), 0);

    Fill(list, {"x"});
    info.SetChannelListB(0, list);
    EXPECT_EQ(Strings(*info.GetChannelListB(0)), (std::vector<std::string>{"x"}));
    EXPECT_EQ(list.GetSize(), 0);
    // A shorter list replaces a longer one.
    Fill(list, {"y", "z"});
    info.SetChannelListB(0, list);
    Fill(list, {"only"});
    info.SetChannelListB(0, list);
    EXPECT_EQ(Strings(*info.GetChannelListB(0)), (std::vector<std::string>{"only"}));

    // Outside 0..31 nothing changes, the given list included.
    Fill(list, {"kept"});
    // The values just below and just above the range, and one far outside it.
    for (int nChannel : {-1, 32, 1000})
    {
        info.SetChannelListA(nChannel, list);
        info.SetChannelListB(nChannel, list);
        const DWORD values[2] = {1, 2};
        info.SetChannelValues(nChannel, values);
        // The pointer getters answer null for a bad channel, so a caller with an unchecked number
        // has to test the result before using it; GetChannelByte answers 0, which looks the same
        // as a stored zero.
        EXPECT_EQ(info.GetChannelListA(nChannel), nullptr);
        EXPECT_EQ(info.GetChannelValues(nChannel), nullptr);
        EXPECT_EQ(info.GetChannelByte(0, nChannel), 0);
    }
    // The same list went through six refused calls, two for each channel number, and still holds
    // its entry: it is emptied only when it is accepted.
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"kept"}));
}

TEST(CRecorderInfoTest, ChannelValuesArePerChannel)
{
    CRecorderInfo info;
    info.Reset();
    const DWORD first[2] = {0xAAAA, 0xBBBB};
    const DWORD second[2] = {1, 2};
    // The first and last channels are written, and channel 1 is read back below to show that a
    // write does not spill into its neighbour.
    info.SetChannelValues(0, first);
    info.SetChannelValues(31, second);
    EXPECT_EQ(info.GetChannelValues(0)[0], 0xAAAAu);
    EXPECT_EQ(info.GetChannelValues(0)[1], 0xBBBBu);
    EXPECT_EQ(info.GetChannelValues(31)[1], 2u);
    EXPECT_EQ(info.GetChannelValues(1)[0], 0u);
    // A null pointer is accepted as input, and the channel still reads zero afterwards.
    info.SetChannelValues(5, nullptr);
    EXPECT_EQ(info.GetChannelValues(5)[0], 0u);
}
} // namespace
