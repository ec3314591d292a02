/*
 * Checks the page arithmetic of CDrawingSize: how many pages a drawing takes to hold its contents,
 * where growth stops, and how sizes scale and round. Coordinates are 16.16 fixed point, while page
 * sizes are whole points, so Points() shifts its arguments into place. OnePage() gives the single
 * 558 by 805 page from which most of the checks start.
 */
#include "document/DrawingSize.h"

#include <gtest/gtest.h>

namespace {

CDrawingSize OnePage()
{
    CDrawingSize size;
    size.pageWidth = 558;
    size.pageHeight = 805;
    size.pagesAcross = 1;
    size.pagesDown = 1;
    return size;
}

LongRect Points(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    return {left << 16, top << 16, right << 16, bottom << 16};
}

} // namespace

// One size goes through the calls in turn, so each expectation builds on the pages left by the
// call before.
TEST(DrawingSizeTest, GrowsPageByPageUpToTheLimitAndNeverShrinks)
{
    CDrawingSize size = OnePage();
    bool changed = false;
    // 1200 / 558 is 2 and a remainder, so three pages are needed across; 100 fits in the one page
    // down.
    EXPECT_TRUE(size.GrowToExtents(Points(0, 0, 1200, 100), true, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(size.pagesAcross, 3);
    EXPECT_EQ(size.pagesDown, 1);

    // The extents lie past the limit, yet the call succeeds: growth stops at the page that holds
    // the limit instead of failing.
    EXPECT_TRUE(size.GrowToExtents(Points(0, 0, 20000, 20000), true, changed));
    EXPECT_EQ(size.pagesAcross, 24); // 12846 / 558 + 1
    EXPECT_EQ(size.pagesDown, 16);   // 12854 / 805 + 1

    // The flag is still true from the calls above, so this also shows that it is cleared when no
    // page is added.
    EXPECT_TRUE(size.GrowToExtents(Points(0, 0, 10, 10), true, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(size.pagesAcross, 24);

    // A rectangle grows the drawing only past its edge.
    CDrawingSize rectSize = OnePage();
    EXPECT_FALSE(rectSize.GrowToRect(Points(0, 0, 558, 805)));
    EXPECT_TRUE(rectSize.GrowToRect(Points(0, 0, 559, 805)));
    EXPECT_EQ(rectSize.pagesAcross, 2);
    EXPECT_EQ(rectSize.pagesDown, 1);

    // More pages than the limit needs (from a file) are kept.
    size.pagesAcross = 30;
    EXPECT_TRUE(size.GrowToExtents(Points(0, 0, 20000, 10), true, changed));
    EXPECT_EQ(size.pagesAcross, 30);
}

TEST(DrawingSizeTest, CheckingWithoutApplyingChangesNothing)
{
    CDrawingSize size = OnePage();
    bool changed = true;
    // With false as the second argument the call only answers whether the extents fit the present
    // pages; an edge exactly at 558 or 805 still fits.
    EXPECT_TRUE(size.GrowToExtents(Points(0, 0, 558, 805), false, changed));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(size.GrowToExtents(Points(0, 0, 559, 10), false, changed));
    // Pages are added only to the right and downwards, so contents left of zero do not fit.
    EXPECT_FALSE(size.GrowToExtents(Points(-1, 0, 10, 10), false, changed));
    EXPECT_EQ(size.pagesAcross, 1);
    // An empty drawing (the inverted rectangle) fits.
    EXPECT_TRUE(size.GrowToExtents(
        LongRect{0x7FFFFFFF, 0x7FFFFFFF, std::int32_t(0x80000001), std::int32_t(0x80000001)}, true, changed));
    EXPECT_FALSE(changed);
}

TEST(DrawingSizeTest, RoundingLimitAndZoomedSizes)
{
    // 0x18000 is 1.5: an exact half goes towards zero and anything more goes away from it, alike
    // for both signs.
    EXPECT_EQ(CDrawingSize::RoundToPoints(0x18000), 1);
    EXPECT_EQ(CDrawingSize::RoundToPoints(0x18001), 2);
    EXPECT_EQ(CDrawingSize::RoundToPoints(-0x18000), -1);
    EXPECT_EQ(CDrawingSize::RoundToPoints(-0x18001), -2);
    EXPECT_EQ(CDrawingSize::RoundToPoints(-0x10000), -1);

    CDrawingSize size = OnePage();
    // 3905 / 558 + 1 is 7 pages, 3906 points wide, and 4000 / 805 + 1 is 5 pages, 4025 points
    // high; both stay within 4095.
    EXPECT_TRUE(size.FitsDrawingLimit(LongPoint{3905 << 16, 4000 << 16})); // 7 pages of 558 across
    EXPECT_FALSE(size.FitsDrawingLimit(LongPoint{3906 << 16, 0}));         // an 8th passes 4095

    size.pagesAcross = 24;
    size.pagesDown = 2;
    // 24 pages of 558 would be 13392 points, so the width is held at 12846 before zooming; two
    // pages of 805 are under the limit and count in full. Zoom step 1 doubles.
    const SIZE zoomed = size.GetZoomedDrawingSize(DocZoom{1, 0, false});
    EXPECT_EQ(zoomed.cx, 12846 * 2);
    EXPECT_EQ(zoomed.cy, 1610 * 2);
    EXPECT_EQ(size.GetZoomedPageSize(DocZoom{-1, 0, false}).cx, 279);
    EXPECT_EQ(size.GetZoomedPageSize(DocZoom{0, 1.5, false}).cx, 837);

    // 200 / 98 would be about 2.04, so the result leaves a little room around the contents. The
    // width decides, as the height alone would allow more than 4.
    EXPECT_DOUBLE_EQ(CDrawingSize::GetFitScale(Points(0, 0, 98, 48), SIZE{200, 200}), 2.0);
}

TEST(DrawingSizeTest, DamagedPageSizesAreMadeSafe)
{
    CDrawingSize size;
    size.pageWidth = 0;
    size.pageHeight = 805;
    // Only the width of zero is replaced; the usable height stays.
    EXPECT_TRUE(size.MakeSafe());
    EXPECT_EQ(size.pageWidth, 558);
    EXPECT_EQ(size.pageHeight, 805);
    EXPECT_EQ(size.pagesAcross, 1);
    // Even unsafe sizes do not divide by zero.
    CDrawingSize zero;
    bool changed = false;
    EXPECT_TRUE(zero.GrowToExtents(Points(0, 0, 100, 100), true, changed));
    EXPECT_FALSE(zero.FitsDrawingLimit(LongPoint{0, 0}));
}
