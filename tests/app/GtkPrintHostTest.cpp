// The sheet's printable area as printing lays pages on it: the paper less the printer's hard
// margins, the margins turned with a landscape sheet; and the resolution pages are drawn at.

#include "app/GtkPrintHost.h"

#include <gtest/gtest.h>

namespace {

TEST(GtkPrintHost, ThePrintableAreaTurnsItsMarginsWithALandscapeSheet)
{
    // A4 in points with margins of 10 at the top, 20 at the bottom, 30 left, 40 right.
    const PrintableArea portrait = GetPrintableArea(595, 842, false, 10, 20, 30, 40);
    EXPECT_DOUBLE_EQ(portrait.left, 30);
    EXPECT_DOUBLE_EQ(portrait.top, 10);
    EXPECT_DOUBLE_EQ(portrait.width, 595 - 30 - 40);
    EXPECT_DOUBLE_EQ(portrait.height, 842 - 10 - 20);
    // Landscape: the sheet's top lies along the portrait left edge, its left along the bottom.
    const PrintableArea landscape = GetPrintableArea(595, 842, true, 10, 20, 30, 40);
    EXPECT_DOUBLE_EQ(landscape.left, 20);
    EXPECT_DOUBLE_EQ(landscape.top, 30);
    EXPECT_DOUBLE_EQ(landscape.width, 842 - 20 - 10);
    EXPECT_DOUBLE_EQ(landscape.height, 595 - 30 - 40);
    // Margins wider than the paper leave nothing rather than a negative area.
    const PrintableArea none = GetPrintableArea(100, 100, false, 80, 80, -5, 0);
    EXPECT_DOUBLE_EQ(none.height, 0);
    EXPECT_DOUBLE_EQ(none.left, 0);
    EXPECT_DOUBLE_EQ(none.width, 100);
}

TEST(GtkPrintHost, PagesAreDrawnAtTheSettingsResolutionWithinSaneBounds)
{
    const std::pair<int, int> rows[] = {{0, 300}, {-1, 300}, {300, 300}, {600, 600}, {10, 72}, {100000, 2400}};
    for (const auto& [asked, used] : rows)
        EXPECT_EQ(ClampPrintResolution(asked), used) << asked;
}

} // namespace
