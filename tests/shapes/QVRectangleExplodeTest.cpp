/*
 * Breaks a plain and a rounded rectangle into separate shapes and checks the order, points and pen
 * of the parts, and that none keeps a fill. Each test first creates a CScopedLineMaker, so that
 * the straight parts are shapes whose handles 0 and 1 are the edge's ends. It then frames the
 * rectangle, explodes it and compares the parts in outline order.
 */
#include "geometry/Edge.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVRndRectangle.h"
#include "support/TestShape.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace qvRectangleExplodeTest {

namespace {

LongPoint P(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

// Straight edges become two-handle test shapes for the length of a test, whatever line shape
// the program links.
class CScopedLineMaker {
public:
    // SetLineShapeMaker hands back the maker it replaces, and the destructor reinstalls it, even
    // when a failed ASSERT leaves the test early.
    CScopedLineMaker() : m_previous(CEdge::SetLineShapeMaker(&Make)) {}
    ~CScopedLineMaker() { CEdge::SetLineShapeMaker(m_previous); }
    // A copy would restore the saved maker a second time, possibly over one installed since.
    CScopedLineMaker(const CScopedLineMaker&) = delete;
    CScopedLineMaker& operator=(const CScopedLineMaker&) = delete;

private:
    static std::unique_ptr<CObject> Make(const CEdge& edge)
    {
        auto line = std::make_unique<testsupport::CTestShape>();
        line->Build({edge.start, edge.end});
        return line;
    }
    CEdge::LineShapeMaker m_previous;
};

// The corners of the box (0, 0)-(w, h), with the pen width 3 and a fill that exploding drops.
template <class Shape> void Frame(Shape& shape, int w, int h)
{
    // Corners run clockwise on screen: (0, 0), (100, 0), (100, 50), (0, 50) for 100 by 50.
    const LongRect box{0, 0, IntToFixed(w), IntToFixed(h)};
    for (int i = 0; i < 4; ++i)
        shape.corners[i] = box.GetCorner(i);
    shape.fill = FillModel(kAttrColor, 0x0000FF);
    shape.pen.widthCode = 3;
    shape.UpdateExtents();
}

LongPoint Handle(const CQVShape& shape, int i)
{
    LongPoint p;
    return *shape.GetShapeHandle(&p, i);
}

TEST(Rectangle, ExplodeGivesFourLinesInOrder)
{
    CScopedLineMaker lines;
    CQVRectangle rect(CQVRectangle::kCornered);
    Frame(rect, 100, 50);
    std::vector<std::unique_ptr<CQVShape>> out;
    rect.Explode(out);
    ASSERT_EQ(out.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const CQVShape& line = *out[std::size_t(i)];
        EXPECT_EQ(Handle(line, 0), rect.corners[i]);
        EXPECT_EQ(Handle(line, 1), rect.corners[(i + 1) % 4]);
        EXPECT_EQ(line.pen.widthCode, 3);
        EXPECT_FALSE(line.IsFilled());
        EXPECT_EQ(line.datum, rect.corners[i]);
    }
}

TEST(RoundedRectangle, ExplodeGivesSidesAndCornerArcsInOutlineOrder)
{
    CScopedLineMaker lines;
    CQVRndRectangle rect(CQVRndRectangle::kRoundCorners);
    Frame(rect, 100, 50);
    rect.radii = P(10, 10);
    std::vector<std::unique_ptr<CQVShape>> out;
    rect.Explode(out);
    ASSERT_EQ(out.size(), 8u);
    const LongPoint sides[4][2] = {
        {P(10, 0), P(90, 0)}, {P(100, 10), P(100, 40)}, {P(90, 50), P(10, 50)}, {P(0, 40), P(0, 10)}};
    // Each row is centre, start, end. Arc 0 starts at (90, 0), where side 0 ends, and stops at
    // (100, 10), where side 1 begins.
    const LongPoint arcs[4][3] = {{P(90, 10), P(90, 0), P(100, 10)},
                                  {P(90, 40), P(100, 40), P(90, 50)},
                                  {P(10, 40), P(10, 50), P(0, 40)},
                                  {P(10, 10), P(0, 10), P(10, 0)}};
    for (std::size_t k = 0; k < 4; ++k) {
        const CQVShape& side = *out[2 * k];
        EXPECT_EQ(Handle(side, 0), sides[k][0]) << k;
        EXPECT_EQ(Handle(side, 1), sides[k][1]) << k;
        auto* arc = dynamic_cast<CQVArcShape*>(out[2 * k + 1].get());
        ASSERT_NE(arc, nullptr) << k;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(arc->points[i], arcs[k][i]) << k << " " << i;
        // A quarter of a disc of radius 10: 100 pi / 4.
        EXPECT_NEAR(arc->GetArea(ScaleRatio{}), 25 * std::numbers::pi, 1e-6);
    }
    for (const auto& shape : out) {
        EXPECT_EQ(shape->pen.widthCode, 3);
        EXPECT_FALSE(shape->IsFilled());
    }
}

} // namespace

} // namespace qvRectangleExplodeTest
