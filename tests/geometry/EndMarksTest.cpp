#include "geometry/EndMarks.h"
#include "geometry/DrawPrim.h"
#include "geometry/Mapper.h"

#include <gtest/gtest.h>

namespace endMarksTest {

namespace {

constexpr Fixed Pt(int n)
{
    return IntToFixed(n);
}

TEST(EndMarkTable, RowsByKindAndWidth)
{
    struct Case {
        int kind;
        int widthCode;
        EndMarkRow row;
    };
    const Case cases[] = {
        {2, 1, {1, kMarkArrow, kMarkSolid, 5, 3, 0, 0, 0}},
        {1, 1, {1, kMarkArrow, kMarkHollow, 5, 3, 0, 0, 0}},
        {4, 4, {4, kMarkArrow, kMarkSolid, 18, 5, 0, 3, 0}},
        {5, 16, {16, kMarkArrow, kMarkHollow, 71, 18, 0, 0, 0}},
        {8, 16, {16, kMarkDot, kMarkSolid, 10, 10, 0, 10, 0}},
        {9, 3, {3, kMarkDot, kMarkHollow, 5, 5, 0, 5, 0}},
        {11, 7, {7, kMarkSlash, 0, 7, 7, 0, 7, 0}},
        {11, 8, {8, kMarkSlash, 0, 5, 5, 0, 5, 0}},
        {13, 11, {11, kMarkCross, 0, 18, 18, 0, 18, 0}},
        {14, 12, {12, kMarkLineArrow, kMarkLineClosed, 53, 14, 0, 0, 0}},
        {15, 2, {2, kMarkLineArrow, kMarkLineOpen, 10, 3, 0, 0, 0}},
        // No row of their own: the size-1 row.
        {2, 10, {1, kMarkArrow, kMarkSolid, 5, 3, 0, 0, 0}},
        {3, 0x81, {1, kMarkArrow, kMarkHollow, 9, 3, 0, 2, 0}},
        {0, 4, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const EndMarkRow& r = GetEndMarkRow(c.kind, c.widthCode);
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " width " << c.widthCode);
        EXPECT_EQ(r.size, c.row.size);
        EXPECT_EQ(r.shape, c.row.shape);
        EXPECT_EQ(r.style, c.row.style);
        EXPECT_EQ(r.length, c.row.length);
        EXPECT_EQ(r.halfWidth, c.row.halfWidth);
        EXPECT_EQ(r.tipOffset, 0);
        EXPECT_EQ(r.notch, c.row.notch);
        EXPECT_EQ(r.reserved, 0);
    }
    EXPECT_EQ(FindEndMarkRow(4, 4), 4 + 16 * 3);
    EXPECT_EQ(FindEndMarkRow(6, 15), 6);
}

// The line is pulled in so that it stops where its mark begins.
TEST(EndMarks, LinePulledInForMarks)
{
    const CMapper mapper;
    struct Case {
        int startKind;
        int endKind;
        int widthCode;
        Fixed startCut;
        Fixed endCut;
    };
    const Case cases[] = {
        {0, 2, 1, 0, Pt(5)},       // short solid arrowhead of a 1-point pen
        {4, 0, 4, Pt(15), 0},      // notched arrowhead of a 4-point pen: 18 - 3
        {8, 10, 4, 0, 0},          // dots leave the line alone
        {14, 15, 4, Pt(6), Pt(6)}, // line arrows: one and a half pen widths
        {11, 13, 2, 0, 0},         // slashes and crosses
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startKind << "/" << c.endKind);
        LongPoint a{Pt(10), Pt(20)}, b{Pt(110), Pt(20)};
        LongPoint outA, outB;
        CDrawPrim::AdjustLineForEndMarks(mapper, a, b, c.startKind, c.endKind, kMarkBothEnds, c.widthCode,
                                         &outA, &outB);
        EXPECT_EQ(outA, (LongPoint{Pt(10) + c.startCut, Pt(20)}));
        EXPECT_EQ(outB, (LongPoint{Pt(110) - c.endCut, Pt(20)}));
    }
    // Only the ends the flags name are moved.
    LongPoint a{0, 0}, b{Pt(100), 0}, outA, outB;
    CDrawPrim::AdjustLineForEndMarks(mapper, a, b, 2, 2, kMarkAtEnd, 1, &outA, &outB);
    EXPECT_EQ(outA, a);
    EXPECT_EQ(outB, (LongPoint{Pt(95), 0}));
}

TEST(EndMarks, ShortenKeepsSharedCoordinateAndFollowsDiagonals)
{
    LongPoint a{Pt(0), Pt(7)}, b{Pt(0), Pt(-93)};
    ShortenSegment(&a, &b, Pt(3), Pt(10));
    EXPECT_EQ(a, (LongPoint{0, Pt(4)}));
    EXPECT_EQ(b, (LongPoint{0, Pt(-83)}));

    LongPoint c{0, 0}, d{Pt(30), Pt(40)};
    ShortenSegment(&c, &d, Pt(5), 0);
    EXPECT_NEAR(c.x, Pt(3), 16);
    EXPECT_NEAR(c.y, Pt(4), 16);
    EXPECT_EQ(d, (LongPoint{Pt(30), Pt(40)}));
}

TEST(EndMarks, BorderMovesOnlyFreeEnds)
{
    const CMapper mapper;
    const LongPoint a{0, 0}, b{Pt(100), 0};
    const Fixed half = (Pt(4) - 1) >> 1; // 4-point pen
    struct Case {
        int border;
        int startKind;
        int endKind;
        std::uint16_t flags;
        Fixed startX;
        Fixed endX;
    };
    const Case cases[] = {
        {0, 0, 0, kMarkBothEnds, half, Pt(100) - half},          // inside: both ends pulled in
        {2, 0, 0, kMarkBothEnds, -half, Pt(100) + half},         // outside: both pushed out
        {3, 0, 0, kMarkBothEnds, -2 * half, Pt(100) + 2 * half}, // blade pen made longer by DrawLine
        {0, 2, 0, kMarkBothEnds, 0, Pt(100) - half},             // a marked end never moves
        {2, 0, 0, kMarkAtStart, -half, Pt(100)},                 // only where the flags allow
        {1, 0, 0, kMarkBothEnds, 0, Pt(100)},                    // centred: nothing
        {0, 2, 4, kMarkBothEnds, 0, Pt(100)},                    // both ends marked: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "border " << c.border << " flags " << c.flags);
        LongPoint outA, outB;
        ExtendLineForBorder(mapper, c.border, 4, c.startKind, c.endKind, c.flags, a, b, &outA, &outB);
        EXPECT_NEAR(outA.x, c.startX, 2);
        EXPECT_NEAR(outB.x, c.endX, 2);
        EXPECT_EQ(outA.y, 0);
        EXPECT_EQ(outB.y, 0);
    }
}

TEST(EndMarks, ArrowOutlineSitsOnTheLineEnd)
{
    // 1-point pen, short arrowhead: 5 long, 3 to each side.
    const ArrowOutline end = ComputeArrowOutline({0, 0}, {100, 0}, false, false, false, 5, 3, 0, 0, 0);
    EXPECT_EQ(end.tip, (POINT{100, 0}));
    EXPECT_EQ(end.notch, (POINT{95, 0}));
    EXPECT_EQ(end.cornerA, (POINT{95, -3}));
    EXPECT_EQ(end.cornerB, (POINT{95, 3}));

    // At the first point of a vertical line, notched: the notch lies N in from the base.
    const ArrowOutline start = ComputeArrowOutline({10, 10}, {10, 110}, true, false, false, 18, 5, 3, 0, 0);
    EXPECT_EQ(start.tip, (POINT{10, 10}));
    EXPECT_EQ(start.notch, (POINT{10, 25}));
    EXPECT_EQ(std::abs(start.cornerA.x - 10), 5);
    EXPECT_EQ(start.cornerA.y, 28);

    // Reversed, the arrowhead points back along the line.
    const ArrowOutline rev = ComputeArrowOutline({0, 0}, {100, 0}, false, true, false, 5, 3, 0, 0, 0);
    EXPECT_EQ(rev.tip, (POINT{100, 0}));
    EXPECT_EQ(rev.notch, (POINT{105, 0}));
}

TEST(EndMarks, SlashesAtBothEndsAreParallel)
{
    POINT s[2], e[2];
    ComputeSlash({0, 0}, {100, 0}, {0, 0}, 9, 0, s);
    ComputeSlash({0, 0}, {100, 0}, {100, 0}, 9, 0, e);
    EXPECT_EQ(s[1].x - s[0].x, e[1].x - e[0].x);
    EXPECT_EQ(s[1].y - s[0].y, e[1].y - e[0].y);
    // 45 degrees to the line, half length 9.
    EXPECT_EQ(std::abs(s[1].x - s[0].x), 2 * 6);
    EXPECT_EQ(std::abs(s[1].y - s[0].y), 2 * 6);
    // The second stroke of a cross is perpendicular to the first.
    POINT c[2];
    ComputeSlash({0, 0}, {100, 0}, {0, 0}, 9, 1, c);
    EXPECT_EQ((s[1].x - s[0].x) * (c[1].x - c[0].x) + (s[1].y - s[0].y) * (c[1].y - c[0].y), 0);
}

} // namespace

} // namespace endMarksTest
