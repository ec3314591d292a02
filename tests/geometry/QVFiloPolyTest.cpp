/*
 * Tests how CQVFiloPoly gathers two sides of points, thins them as they arrive and draws them in
 * pieces. Points go in one at a time with a drawing context, because adding one can itself trigger
 * Draw. A recording subclass captures those flushes, while the last test paints into a small image
 * and reads pixels back.
 */
#include "geometry/drawing/QVFiloPoly.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/Mapper.h"
#include "platform/drawing/DC.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what would be drawn instead of drawing it.
class CRecordingFiloPoly : public CQVFiloPoly {
public:
    using CQVFiloPoly::CQVFiloPoly;
    // Copies both sides at the moment of the flush, since the accumulator goes on to cut them down
    // to their last points.
    void Draw(CDrawContext&) override { drawn.push_back({firstSide, secondSide}); }
    std::vector<std::pair<std::vector<POINT>, std::vector<POINT>>> drawn;
};

struct Fixture {
    Fixture() { dc.CreateImage(64, 64); }
    CDC dc;
    CMapper mapper;
    // Declared last, so dc and mapper exist before their addresses are taken and outlive ctx.
    CDrawContext ctx{&dc, &mapper};
};

TEST(QVFiloPoly, MergesStraightRunsOnly)
{
    Fixture f;
    struct Case {
        std::vector<POINT> added;
        std::vector<POINT> kept;
    };
    // A point replaces the previous one only if it continues in the same direction: (1,1) gives
    // way to (2,2), but going back from (2,2) to (1,1) keeps both. The repeated (5,0) leaves no
    // trace.
    const Case cases[] = {
        {{{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {2, 2}}},
        {{{0, 0}, {2, 2}, {1, 1}}, {{0, 0}, {2, 2}, {1, 1}}}, // turns back
        {{{0, 0}, {5, 0}, {5, 0}, {9, 0}}, {{0, 0}, {9, 0}}},
        {{{0, 0}}, {{0, 0}}},
        {{{0, 0}, {0, 4}, {3, 4}, {6, 4}, {6, 0}}, {{0, 0}, {0, 4}, {6, 4}, {6, 0}}},
    };
    for (const Case& c : cases) {
        CRecordingFiloPoly acc(0);
        for (const POINT& p : c.added)
            acc.AddFirstSidePoint(p, f.ctx);
        EXPECT_EQ(acc.FirstSide(), c.kept);
        EXPECT_TRUE(acc.SecondSide().empty());
    }
}

TEST(QVFiloPoly, FlushesPast4096PointsAndContinues)
{
    Fixture f;
    CRecordingFiloPoly acc(0);
    // A zigzag: no point continues a straight run.
    for (int i = 0; i < 4096; ++i) {
        acc.AddFirstSidePoint({i, i % 2}, f.ctx);
        acc.AddSecondSidePoint({i, 10 + i % 2}, f.ctx);
    }
    EXPECT_TRUE(acc.drawn.empty());
    // The 4097th point is stored first and then flushed, hence 4097 against 4096 below.
    acc.AddFirstSidePoint({4096, 0}, f.ctx);
    ASSERT_EQ(acc.drawn.size(), 1u);
    EXPECT_EQ(acc.drawn[0].first.size(), 4097u);
    EXPECT_EQ(acc.drawn[0].second.size(), 4096u);
    // The next piece starts where the drawn one ended.
    EXPECT_EQ(acc.FirstSide(), (std::vector<POINT>{{4096, 0}}));
    EXPECT_EQ(acc.SecondSide(), (std::vector<POINT>{{4095, 11}}));
}

TEST(QVFiloPoly, BandAndPolyline)
{
    Fixture f;
    CQVFiloPoly band(0);
    band.AddFirstSidePoint({0, 0}, f.ctx);
    band.AddFirstSidePoint({10, 0}, f.ctx);
    band.AddSecondSidePoint({0, 4}, f.ctx);
    band.AddSecondSidePoint({10, 4}, f.ctx);
    // The second side runs backwards, then the first forwards, so the outline does not cross
    // itself.
    EXPECT_EQ(band.BandPolygon(), (std::vector<POINT>{{10, 4}, {0, 4}, {0, 0}, {10, 0}}));

    CQVFiloPoly line(1);
    line.SetOffset({20, 30});
    line.AddFirstSidePoint({0, 0}, f.ctx);
    line.AddFirstSidePoint({10, 0}, f.ctx);
    line.Draw(f.ctx); // one side empty: nothing
    // With the offset, the first side lies on y = 30 from x = 20 to 30, so x = 25 is its middle.
    EXPECT_EQ(f.dc.GetPixel(25, 30), RGB(255, 255, 255));
    line.AddSecondSidePoint({0, 9}, f.ctx);
    line.Draw(f.ctx);
    EXPECT_EQ(f.dc.GetPixel(25, 30), RGB(0, 0, 0));
    EXPECT_EQ(f.dc.GetPixel(25, 39), RGB(255, 255, 255));
}

} // namespace
