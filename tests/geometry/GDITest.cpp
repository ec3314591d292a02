/*
 * Exercises scope objects that change a device context in their constructor and undo the change in
 * their destructor, and a memory context that holds a bitmap for its own lifetime. The first group
 * runs on a small image context from a shared fixture and covers nesting, empty objects,
 * exceptions and deletion through a base pointer. The second group checks that a bitmap belongs to
 * one context at a time, keeps its pixels between contexts and becomes free again when its context
 * ends.
 */
#include "geometry/GDI.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// A fatal failure in SetUp keeps the test body from running, so the tests can rely on a usable
// context. Pen and Brush return handles, so comparisons do not depend on which wrapper object the
// context hands back.
struct DcFixture : testing::Test {
    void SetUp() override { ASSERT_TRUE(dc.CreateImage(16, 16)); }
    HGDIOBJ Pen() const { return dc.GetCurrentPen()->GetSafeHandle(); }
    HGDIOBJ Brush() const { return dc.GetCurrentBrush()->GetSafeHandle(); }
    CDC dc;
};

using GDISaverTest = DcFixture;

TEST_F(GDISaverTest, ObjectsRestoreInNestingOrder)
{
    const HGDIOBJ originalPen = Pen();
    const HGDIOBJ originalBrush = Brush();
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen blue(PS_SOLID, 1, RGB(0, 0, 255));
    CBrush outer(RGB(1, 2, 3));
    CBrush inner(RGB(4, 5, 6));
    {
        // Each saver remembers what was selected when it was built, so correct restoring depends
        // on destruction in reverse order, which block scope provides. The pens and brushes are
        // declared before the savers and therefore outlive their selection.
        CGDIObject<CPen> pen(&dc, &red);
        CGDIObject<CBrush> brush(&dc, &outer);
        EXPECT_EQ(Pen(), red.GetSafeHandle());
        {
            CGDIObject<CPen> innerPen(&dc, &blue);
            CGDIObject<CBrush> innerBrush(&dc, &inner);
            EXPECT_EQ(Pen(), blue.GetSafeHandle());
            EXPECT_EQ(Brush(), inner.GetSafeHandle());
        }
        EXPECT_EQ(Pen(), red.GetSafeHandle());
        EXPECT_EQ(Brush(), outer.GetSafeHandle());
    }
    EXPECT_EQ(Pen(), originalPen);
    EXPECT_EQ(Brush(), originalBrush);
}

TEST_F(GDISaverTest, AnObjectWithoutAHandleIsNeitherSelectedNorRestored)
{
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    // Red is selected directly, without a saver, so that it is the pen a saver would wrongly bring
    // back if it had recorded one for the empty object.
    dc.SelectObject(&red);
    CPen empty;
    {
        CGDIObject<CPen> none(&dc, &empty);
        CGDIObject<CBrush> null(&dc, nullptr);
        EXPECT_EQ(Pen(), red.GetSafeHandle());
        // A change made inside the scope stays: there is nothing to restore.
        dc.SelectStockObject(NULL_PEN);
    }
    EXPECT_EQ(Pen(), GetStockObject(NULL_PEN));
}

TEST_F(GDISaverTest, ValuesAndStockObjectsRestoreAlsoWhenUnwinding)
{
    const HGDIOBJ originalPen = Pen();
    CBrush brush(RGB(9, 9, 9));
    // This differs from the default alignment, so the check after the unwinding shows that the
    // previous value comes back and not merely the default.
    dc.SetTextAlign(TA_BASELINE);
    try {
        CGDIObject<CBrush> b(&dc, &brush);
        CGDIStockObject stock(&dc, NULL_PEN);
        CGDIBackMode mode(&dc, TRANSPARENT);
        CGDIBackColor back(&dc, RGB(1, 1, 1));
        CGDITextColor text(&dc, RGB(2, 2, 2));
        CGDITextAlign align(&dc, TA_RIGHT | TA_BOTTOM);
        CGDIArcDirection arcs(&dc, AD_CLOCKWISE);
        CGDIROP rop(&dc, R2_XORPEN);
        EXPECT_EQ(Pen(), GetStockObject(NULL_PEN));
        EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
        EXPECT_EQ(dc.GetBkColor(), RGB(1, 1, 1));
        EXPECT_EQ(dc.GetTextColor(), RGB(2, 2, 2));
        EXPECT_EQ(dc.GetTextAlign(), TA_RIGHT | TA_BOTTOM);
        EXPECT_EQ(dc.GetArcDirection(), AD_CLOCKWISE);
        EXPECT_EQ(dc.GetROP2(), R2_XORPEN);
        // The savers are destroyed before the handler is entered, from the raster operation back
        // to the brush, so the checks below already see the restored context.
        throw std::runtime_error("unwind");
    } catch (const std::runtime_error&) {
    }
    // An untouched context supplies the expected defaults for the values this test did not set
    // before the savers.
    const CDC fresh;
    EXPECT_EQ(Pen(), originalPen);
    EXPECT_EQ(Brush(), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(dc.GetBkMode(), fresh.GetBkMode());
    EXPECT_EQ(dc.GetBkColor(), fresh.GetBkColor());
    EXPECT_EQ(dc.GetTextColor(), fresh.GetTextColor());
    EXPECT_EQ(dc.GetTextAlign(), TA_BASELINE);
    EXPECT_EQ(dc.GetArcDirection(), AD_COUNTERCLOCKWISE);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);

    // Deleting through the base restores too.
    std::unique_ptr<CGDI> saver = std::make_unique<CGDIROP>(&dc, R2_NOT);
    EXPECT_EQ(dc.GetROP2(), R2_NOT);
    // The pointer has the base type, so the restore happens only if the destructor call reaches
    // the derived class.
    saver.reset();
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
}

TEST(GDIBitmapDCTest, HoldsTheBitmapForItsScopeOnly)
{
    CDC screen;
    ASSERT_TRUE(screen.CreateImage(4, 4));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 8, 8));
    {
        CGDIBitmapDC memory(nullptr, &bitmap); // compatible with the screen
        EXPECT_EQ(memory.GetObjectType(), OBJ_MEMDC);
        EXPECT_EQ(memory.GetCurrentBitmap()->GetSafeHandle(), bitmap.GetSafeHandle());
        memory.FillSolidRect(RECT{0, 0, 8, 8}, RGB(0, 128, 255));
    }
    // Deselected: nothing else holds the bitmap, which now selects into another context and
    // shows what was drawn.
    EXPECT_EQ(bitmap.m_hObject.use_count(), 1);
    {
        CGDIBitmapDC again(&screen, &bitmap);
        // The colour was drawn through the earlier context, which is gone, so the pixels must live
        // in the bitmap itself.
        EXPECT_EQ(again.GetPixel(3, 3), RGB(0, 128, 255));
    }
    EXPECT_TRUE(bitmap.DeleteObject());

    // Neither a bitmap without a handle nor a null pointer prevents the context from being
    // created; both contexts then report the same default bitmap.
    CBitmap none;
    CGDIBitmapDC empty(&screen, &none);
    EXPECT_EQ(empty.GetObjectType(), OBJ_MEMDC);
    CGDIBitmapDC null(nullptr, nullptr);
    EXPECT_EQ(null.GetObjectType(), OBJ_MEMDC);
    EXPECT_EQ(null.GetCurrentBitmap()->GetSafeHandle(), empty.GetCurrentBitmap()->GetSafeHandle());
}

TEST(GDIBitmapDCTest, ABitmapHeldByOneContextStaysWithIt)
{
    CBitmap bitmap;
    CDC screen;
    ASSERT_TRUE(screen.CreateImage(4, 4));
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 8, 8));
    {
        CGDIBitmapDC first(nullptr, &bitmap);
        first.FillSolidRect(RECT{0, 0, 8, 8}, RGB(10, 20, 30));
        {
            CGDIBitmapDC second(nullptr, &bitmap);
            // The second draws on its default surface; the first keeps the bitmap.
            EXPECT_NE(second.GetCurrentBitmap()->GetSafeHandle(), bitmap.GetSafeHandle());
            // Red must land on the second context's own surface; if it reached the shared bitmap,
            // the pixel check on the first context would read red instead of (10, 20, 30).
            second.FillSolidRect(RECT{0, 0, 8, 8}, RGB(255, 0, 0));
        }
        EXPECT_EQ(first.GetCurrentBitmap()->GetSafeHandle(), bitmap.GetSafeHandle());
        EXPECT_EQ(first.GetPixel(4, 4), RGB(10, 20, 30));
    }
    // Ended through a base pointer: the bitmap is given back and selects again.
    std::unique_ptr<CDC> owner = std::make_unique<CGDIBitmapDC>(&screen, &bitmap);
    EXPECT_EQ(owner->GetCurrentBitmap()->GetSafeHandle(), bitmap.GetSafeHandle());
    owner.reset();
    CDC plain;
    ASSERT_TRUE(plain.CreateCompatibleDC(nullptr));
    // A null result would mean that the selection failed because the bitmap was still held
    // elsewhere.
    EXPECT_NE(plain.SelectObject(&bitmap), nullptr);
    EXPECT_EQ(plain.GetPixel(4, 4), RGB(10, 20, 30));
    // The bitmap is still selected here, so deleting the context is the step that frees it for the
    // next one.
    plain.DeleteDC();
    // A context that was deleted holds nothing.
    CGDIBitmapDC after(nullptr, &bitmap);
    EXPECT_EQ(after.GetCurrentBitmap()->GetSafeHandle(), bitmap.GetSafeHandle());
}

} // namespace
