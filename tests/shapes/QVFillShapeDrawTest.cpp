/*
 * Draws a closed square through a drawing context, first without a fill and then with a blue one,
 * and compares the pixels with a snapshot taken beforehand.
 */
#include "geometry/drawing/DrawContext.h"
#include "support/DrawTestBase.h"
#include "support/TestShape.h"

namespace {

class FillShapeDraw : public CDrawTestBase {
protected:
    void SetUp() override
    {
        CDrawTestBase::SetUp();
        square.closed = true;
        square.Build({P(10, 10), P(30, 10), P(30, 30), P(10, 30)});
    }

    testsupport::CTestFillShape square;
};

TEST_F(FillShapeDraw, FillsTheOutlinesRegionWithTheFill)
{
    const std::vector<COLORREF> blank = Snapshot();
    {
        CDrawContext context(&dc, &mapper, &doc);
        square.DrawFill(context); // no fill: nothing drawn
    }
    EXPECT_EQ(Snapshot(), blank);

    square.fill = ColourFill(RGB(0, 0, 200));
    {
        CDrawContext context(&dc, &mapper, &doc);
        square.DrawFill(context);
    }
    EXPECT_EQ(dc.GetPixel(20, 20), RGB(0, 0, 200));
    EXPECT_EQ(dc.GetPixel(12, 28), RGB(0, 0, 200));
    // The snapshot is stored row by row, so pixel (x, y) is entry y * width + x. Both probes lie
    // outside the square and must keep their old colour.
    EXPECT_EQ(dc.GetPixel(40, 20), blank[20 * dc.Width() + 40]);
    EXPECT_EQ(dc.GetPixel(20, 5), blank[5 * dc.Width() + 20]);
}

} // namespace
