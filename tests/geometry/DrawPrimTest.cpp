/*
 * Checks the integer arithmetic behind curves and dashed lines without drawing anything. For
 * curves, a piece count is chosen from the control points, and flattening turns it into a point
 * list by way of a fixed weight table. For dashes, a line becomes a number of steps, which are
 * split into drawn and blank runs; the caller holds the position in the pattern between calls, so
 * a dash can continue from one segment to the next.
 */
#include "geometry/DrawPrim.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BezierWeights, TellingRows)
{
    using Row = std::array<std::uint16_t, 4>;
    // The rows match the cubic Bezier weights at t = (j + 1) / 127 in 16 bits: row 0 starts with
    // (126/127)^3 * 65535 = 63999. Rows 62 and 63 mirror each other because their t values add up
    // to 1.
    EXPECT_EQ(BezierWeights[0], (Row{63999, 1523, 12, 0}));
    EXPECT_EQ(BezierWeights[62], (Row{8386, 24767, 24380, 7999}));
    EXPECT_EQ(BezierWeights[63], (Row{7999, 24380, 24767, 8386}));
    EXPECT_EQ(BezierWeights[126], (Row{0, 0, 0, 65534}));
    // Every row but the last sums to just under 65535: the flattened points stay in the box.
    for (int j = 0; j < 126; ++j) {
        const int sum = BezierWeights[j][0] + BezierWeights[j][1] + BezierWeights[j][2] + BezierWeights[j][3];
        EXPECT_LE(sum, 65535);
        // Rounding down loses less than one per weight, so four weights stay within 4 of 65535.
        EXPECT_GE(sum, 65531);
    }
}

TEST(Bezier, PiecesFollowTheBoxSize)
{
    struct Case {
        std::array<POINT, 4> points;
        int pieces;
        // Points in the flattened list: the start is left out and the end counted. With stride 2,
        // 63 of the 126 inner rows are used, plus the end, which gives 64.
        size_t segments;
    };
    const Case cases[] = {
        // 300 x 100: n = 40, stride 4, 31 inner points and the end.
        {{{{0, 0}, {100, 100}, {200, 100}, {300, 0}}}, 40, 32},
        // Small: n = 16, stride 9: 14 inner points and the end.
        {{{{0, 0}, {10, 60}, {50, 60}, {60, 0}}}, 16, 15},
        // Large: n = 128, stride 2.
        {{{{0, 0}, {1000, 1000}, {2000, 1000}, {3000, 0}}}, 128, 64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BezierPieceCount(c.points.data()), c.pieces);
        std::vector<POINT> flat;
        FlattenBezierPoints(c.points.data(), c.pieces, &flat);
        EXPECT_EQ(flat.size(), c.segments);
        // The end must be the fourth control point exactly, not a rounded weighted sum.
        EXPECT_EQ(flat.back(), c.points[3]);
    }
}

TEST(Bezier, FarCoordinatesNeitherOverflowNorDraw)
{
    // High zoom: coordinates far beyond 16 bits still flatten inside the curve's box.
    const POINT big[4] = {{-3000000, 0}, {-1000000, 2000000}, {1000000, 2000000}, {3000000, 0}};
    std::vector<POINT> flat;
    // A coordinate of 3000000 times a weight near 65535 is about 2 * 10^11, far more than 32 bits
    // hold.
    FlattenBezierPoints(big, BezierPieceCount(big), &flat);
    ASSERT_FALSE(flat.empty());
    for (const POINT& p : flat) {
        EXPECT_GE(p.x, -3000000);
        EXPECT_LE(p.x, 3000000);
        EXPECT_GE(p.y, 0);
        // With both inner control points at 2000000 and the ends at 0, the curve peaks at three
        // quarters of that height.
        EXPECT_LE(p.y, 1500000);
    }
    const POINT outside[4] = {{0, 0}, {10, 10}, {20, 10}, {0x7FFFFFFF, 0}};
    // A piece count of 0 is the answer for a curve whose coordinates are out of range.
    EXPECT_EQ(BezierPieceCount(outside), 0);
}

TEST(Bezier, StraightLayoutsAndHits)
{
    POINT from, to;
    const POINT onEnds[4] = {{0, 0}, {0, 0}, {50, 20}, {50, 20}};
    ASSERT_TRUE(IsStraightBezier(onEnds, &from, &to));
    EXPECT_EQ(from, (POINT{0, 0}));
    EXPECT_EQ(to, (POINT{50, 20}));
    // The inner points are exchanged but still lie on the two ends, so the curve never leaves the
    // line between them.
    const POINT swapped[4] = {{0, 0}, {50, 20}, {0, 0}, {50, 20}};
    EXPECT_TRUE(IsStraightBezier(swapped, &from, &to));
    const POINT curved[4] = {{0, 0}, {100, 100}, {200, 100}, {300, 0}};
    EXPECT_FALSE(IsStraightBezier(curved, &from, &to));

    const CDrawPrim prim;
    // The curve's midpoint is (150, 75).
    EXPECT_TRUE(prim.PtOnBezier(curved[0], curved[1], curved[2], curved[3], {150, 75}, 3));
    // This point is 15 away from the curve's top at y = 75, well outside the tolerance of 3.
    EXPECT_FALSE(prim.PtOnBezier(curved[0], curved[1], curved[2], curved[3], {150, 60}, 3));
    EXPECT_TRUE(prim.PtOnBezier(onEnds[0], onEnds[1], onEnds[2], onEnds[3], {25, 10}, 3));
    // A curve collapsed into one pixel is never hit.
    EXPECT_FALSE(prim.PtOnBezier({5, 5}, {6, 5}, {5, 6}, {6, 6}, {5, 5}, 5));
}

TEST(DashWalk, StepsFollowTheMajorAxis)
{
    const CDashWalk walk({0, 0}, {10, 3});
    // Both ends count as steps, so a distance of 10 along x gives 11.
    ASSERT_EQ(walk.StepCount(), 11);
    EXPECT_EQ(walk.StepPoint(0), (POINT{0, 0}));
    // The exact y is 1.5 here and goes down to 1; at step 6 it is 1.8 and goes up to 2.
    EXPECT_EQ(walk.StepPoint(5), (POINT{5, 1}));
    EXPECT_EQ(walk.StepPoint(6), (POINT{6, 2}));
    EXPECT_EQ(walk.StepPoint(10), (POINT{10, 3}));
    // Here y is the longer axis and runs backwards, which must not change the count.
    const CDashWalk up({4, 4}, {2, -6});
    ASSERT_EQ(up.StepCount(), 11);
    EXPECT_EQ(up.StepPoint(10), (POINT{2, -6}));
    EXPECT_EQ(CDashWalk({3, 3}, {3, 3}).StepCount(), 1);
}

std::vector<bool> Pixels(const std::vector<DashRun>& runs)
{
    // Expands runs to one flag per step, since a run split between calls would not compare equal
    // as runs. Both first and last belong to the run.
    std::vector<bool> out;
    for (const DashRun& r : runs)
        for (int i = r.first; i <= r.last; ++i)
            out.push_back(r.drawn);
    return out;
}

TEST(DashWalk, PhaseCarriesAcrossCallsAndZeroRowsAreSolid)
{
    const int lengths[4] = {3, 2, 0, 1}; // dash 3, gap 2, (skipped), gap 1
    std::int32_t index = 0, remaining = 0;
    std::vector<DashRun> runs;
    WalkDashRuns(20, lengths, 4, &index, &remaining, &runs);
    const std::vector<bool> whole = Pixels(runs);

    // Index and remaining are the whole phase: zeroing both restarts the pattern, and leaving them
    // alone between the calls below continues it. The first piece of 4 stops one step into the
    // gap, so the next call has to resume there.
    index = 0;
    remaining = 0;
    std::vector<bool> pieces;
    for (int n : {4, 7, 9}) {
        WalkDashRuns(n, lengths, 4, &index, &remaining, &runs);
        const auto p = Pixels(runs);
        pieces.insert(pieces.end(), p.begin(), p.end());
    }
    EXPECT_EQ(pieces, whole);
    // dash 3, gap 2 + gap 1, then again.
    const std::vector<bool> expected = {1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1};
    // The zero-length dash draws nothing, so the gaps of 2 and 1 on either side merge into 3 blank
    // steps and the pattern repeats every 6.
    EXPECT_EQ(whole, expected);

    // A row of zero lengths would never advance: it is drawn solid.
    const int zeros[3] = {0, 0, 0};
    index = 0;
    remaining = 0;
    WalkDashRuns(50, zeros, 3, &index, &remaining, &runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].drawn);
    // The single run covers all 50 steps, 0 to 49.
    EXPECT_EQ(runs[0].last, 49);
}

TEST(DashState, RestartsOnNewStartOrStyle)
{
    CDrawPrim prim;
    prim.SetDashTable(kDefaultDashTable.data());
    BYTE row[kDashRowBytes];
    prim.GetDashRow(5, row);
    // The first byte is the number of lengths; the four lengths follow in bytes 1 to 4, and the
    // rest of the row is filled with the end marker.
    EXPECT_EQ(row[0], 4);
    EXPECT_EQ(row[1], 6);
    EXPECT_EQ(row[4], 2);
    EXPECT_EQ(row[5], kDashEnd);
    EXPECT_EQ(row[15], kDashEnd);

    // A start point and style new to this object must put the walk back at the first entry of the
    // row.
    prim.SyncDashState({10, 10}, 1);
    EXPECT_EQ(prim.DashPoint(), (POINT{10, 10}));
    EXPECT_EQ(prim.DashIndex(), 0);
}

TEST(ArcDashes, ZeroGapsSolidZeroDashesNothing)
{
    // Even entries are dashes and odd entries gaps, so here only the gaps are zero and nothing
    // interrupts the line.
    const int gapsZero[4] = {3, 0, 1, 0};
    const int dashesZero[4] = {0, 2, 0, 1};
    const int both[2] = {4, 2};
    EXPECT_EQ(ClassifyArcDashes(gapsZero, 4), ArcDashMode::Solid);
    EXPECT_EQ(ClassifyArcDashes(dashesZero, 4), ArcDashMode::Nothing);
    EXPECT_EQ(ClassifyArcDashes(both, 2), ArcDashMode::Dashed);
}

} // namespace
