// The texts of a site's snapshot: the proposed file name and the save dialog's filter.
#include "SnapshotNames.h"

#include <gtest/gtest.h>

#include <string>

using namespace SnapshotNames;

namespace {

// nChannel counts from 0, while the expected name shows it from 1.
struct NameCase
{
    const char* pszSite;
    int nChannel;
    BOOL bZoomed;
    const char* pszName;
};

class SnapshotProposedName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(SnapshotProposedName, IsTheSafeSiteNameChannelAndZoom)
{
    const NameCase& c = GetParam();
    // Both sides are compared as text through std::string, not as pointers.
    EXPECT_EQ(std::string(LPCTSTR(ProposedName(c.pszSite, c.nChannel, c.bZoomed))), c.pszName);
}

// The name is the safe site name, "_Ch", the channel plus 1, and "Zoom" for a zoomed picture. The
// site ".." becomes two underscores, and the one before "Ch" makes three.
INSTANTIATE_TEST_SUITE_P(Cases, SnapshotProposedName,
                         ::testing::Values(NameCase{"Gate", 0, FALSE, "Gate_Ch1"},
                                           NameCase{"Gate", 2, TRUE, "Gate_Ch3Zoom"},
                                           // What a file name cannot hold becomes a blank.
                                           NameCase{"North:Yard/2", 15, FALSE, "North Yard 2_Ch16"},
                                           NameCase{"", 0, FALSE, "___Ch1"},
                                           NameCase{"..", 0, TRUE, "___Ch1Zoom"}));

TEST(SnapshotNames, FilterOffersJpegPngBmpAndAllWithTheWord)
{
    // The word goes in as given, between the type and its pattern, so it must bring its own
    // trailing blank: "Files " gives "JPEG Files (*.jpg)". The last label does not depend on it.
    // Labels and patterns alternate, and the double bar ends the list, as the MFC file dialog
    // expects.
    EXPECT_EQ(std::string(LPCTSTR(Filter("Files "))),
              "JPEG Files (*.jpg)|*.jpg|PNG Files (*.png)|*.png|BMP Files (*.bmp)|*.bmp|All Files (*.*)|*.*||");
    EXPECT_EQ(std::string(LPCTSTR(Filter(""))), "JPEG (*.jpg)|*.jpg|PNG (*.png)|*.png|BMP (*.bmp)|*.bmp|All Files (*.*)|*.*||");
}

}  // namespace
