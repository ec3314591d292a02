/*
 * Tests regions as sets of pixels and as lists of rectangles. Small shapes are compared with drawn
 * grids, while random polygons and set operations are compared pixel by pixel with simple
 * independent logic. Since the same pixels could be cut into rectangles in many ways, a separate
 * check demands the one canonical list. The remaining tests cover failures, coordinate limits and
 * the difference between an empty region, which is valid, and one never created, which makes
 * operations fail.
 */
#include "platform/drawing/Rgn.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The region's pixels in the window (0, 0)-(w, h): '#' in, '.' out, one line per row.
std::string Grid(const CRgn& rgn, int w, int h)
{
    std::string s;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            s += rgn.PtInRegion(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// Builds a region from one closed outline; the last point joins the first. A refused outline is
// reported as a failure, but the region is still returned.
CRgn Polygon(std::vector<POINT> pts, int mode = ALTERNATE)
{
    CRgn rgn;
    EXPECT_TRUE(rgn.CreatePolygonRgn(pts.data(), int(pts.size()), mode));
    return rgn;
}

// Corners may come in any order, and equal left and right or top and bottom give a created but
// empty region, which several tests use as a starting value.
CRgn Rect(LONG l, LONG t, LONG r, LONG b)
{
    CRgn rgn;
    rgn.CreateRectRgn(l, t, r, b);
    return rgn;
}

// The rectangle list is in its one canonical form: banded, sorted, spans apart, bands merged.
void ExpectCanonical(const CRgn& rgn)
{
    const auto& rs = rgn.GetRects();
    // Comparing neighbours is enough, as order and separation carry along the list. Rectangles
    // with the same top form a band: they must share the bottom and leave at least one free column
    // between them.
    for (size_t i = 0; i < rs.size(); ++i) {
        ASSERT_LT(rs[i].left, rs[i].right);
        ASSERT_LT(rs[i].top, rs[i].bottom);
        if (i == 0)
            continue;
        const RECT& p = rs[i - 1];
        if (p.top == rs[i].top) {
            ASSERT_EQ(p.bottom, rs[i].bottom);
            ASSERT_LT(p.right, rs[i].left) << "spans of a band touch or overlap";
        } else {
            ASSERT_LE(p.bottom, rs[i].top) << "bands overlap";
        }
    }
    // Touching bands must differ, or they would have been merged.
    size_t start = 0;
    std::vector<std::pair<LONG, LONG>> prev;
    LONG prevBottom = 0;
    bool havePrev = false;
    // Collects the left and right edges of one band per pass. For example {0,0,5,2} followed by
    // {0,2,5,4} fails, because both bands hold the span 0-5 and touch at y 2, so {0,0,5,4} should
    // stand alone. Equal bands with a gap between them are fine.
    while (start < rs.size()) {
        size_t end = start;
        std::vector<std::pair<LONG, LONG>> cur;
        while (end < rs.size() && rs[end].top == rs[start].top)
            cur.emplace_back(rs[end].left, rs[end].right), ++end;
        if (havePrev && prevBottom == rs[start].top) {
            ASSERT_NE(prev, cur) << "touching equal bands were not merged at y " << rs[start].top;
        }
        prev = cur;
        prevBottom = rs[start].bottom;
        havePrev = true;
        start = end;
    }
}

// Reference for one pixel: the top-left corner (x, y) against every edge, counting crossings at
// or left of x on edges whose half-open row range [ymin, ymax) holds y.
bool RefInside(const std::vector<POINT>& pts, int x, int y, int mode)
{
    int wind = 0, parity = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        POINT a = pts[i], b = pts[(i + 1) % pts.size()];
        int dir = 1;
        // Turns the edge to run downwards so one row test serves both directions; dir remembers
        // the original direction for the winding sum.
        if (a.y > b.y)
            std::swap(a, b), dir = -1;
        // Horizontal edges cross no row. With ymax left out, a corner shared by two edges running
        // on downwards is counted once, not twice.
        if (a.y == b.y || y < a.y || y >= b.y)
            continue;
        // crossing x_c <= x  <=>  (x - a.x) * dy >= (y - a.y) * dx
        const long long lhs = (long long)(x - a.x) * (b.y - a.y);
        const long long rhs = (long long)(y - a.y) * (b.x - a.x);
        if (lhs >= rhs)
            wind += dir, parity ^= 1;
    }
    // Alternate asks whether the number of crossings is odd, winding whether the directions fail
    // to cancel out.
    return mode == ALTERNATE ? parity != 0 : wind != 0;
}

TEST(RgnTest, RectangleCoversRightAndBottomExclusive)
{
    CRgn rect = Rect(0, 0, 10, 10);
    EXPECT_EQ(rect.GetKind(), SIMPLEREGION);
    EXPECT_TRUE(rect.PtInRegion(0, 0));
    EXPECT_TRUE(rect.PtInRegion(9, 9));
    EXPECT_FALSE(rect.PtInRegion(10, 5));
    EXPECT_FALSE(rect.PtInRegion(5, 10));
    EXPECT_FALSE(rect.PtInRegion(-1, 0));

    // The same corners as a polygon, in either turning sense, and reversed corners, give the
    // same pixels.
    CRgn poly = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    CRgn polyBack = Polygon({{0, 10}, {10, 10}, {10, 0}, {0, 0}}, WINDING);
    CRgn swapped = Rect(10, 10, 0, 0);
    // Equality is about the pixels covered, not about how the region was built.
    EXPECT_TRUE(poly.EqualRgn(&rect));
    EXPECT_TRUE(polyBack.EqualRgn(&rect));
    EXPECT_TRUE(swapped.EqualRgn(&rect));

    RECT box;
    EXPECT_EQ(rect.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 10, 10}));

    for (const RECT& empty : {RECT{3, 3, 3, 9}, RECT{0, 5, 9, 5}}) {
        CRgn e;
        EXPECT_TRUE(e.CreateRectRgnIndirect(empty));
        EXPECT_EQ(e.GetKind(), NULLREGION);
        EXPECT_EQ(e.GetRgnBox(&box), NULLREGION);
        // The box still held {0,0,10,10} from the check above, so an empty region must write zeros
        // and not leave the caller's values.
        EXPECT_EQ(box, (RECT{0, 0, 0, 0}));
    }
}

TEST(RgnTest, TrianglePixels)
{
    // The apex row holds no pixel; each row ends before the slanted edge's crossing.
    CRgn tri = Polygon({{0, 0}, {10, 5}, {0, 10}});
    // The slanted edge moves two columns per row: it crosses row 1 at x = 2, which leaves two
    // pixels, and row 5 at x = 10, which leaves ten. Row 10 is empty because the bottom end is
    // exclusive.
    EXPECT_EQ(Grid(tri, 11, 11), "..........."
                                 "\n##.........\n####.......\n######.....\n########...\n##########.\n"
                                 "########...\n######.....\n####.......\n##.........\n...........\n");
    ExpectCanonical(tri);
}

TEST(RgnTest, StarAlternateLeavesCentreOutWindingFillsIt)
{
    // The points are joined in one self-crossing stroke, so the outline runs round the centre
    // twice.
    const std::vector<POINT> star = {{10, 0}, {16, 18}, {0, 7}, {20, 7}, {4, 18}};
    CRgn alt = Polygon(star, ALTERNATE);
    CRgn wind = Polygon(star, WINDING);
    EXPECT_EQ(Grid(alt, 21, 19), R"(.....................
..........#..........
..........#..........
.........##..........
.........###.........
.........###.........
........####.........
########.....#######.
..######.....######..
...####......#####...
.....##.......##.....
......#.......#......
......##.....#.......
......###...###......
......####.####......
.....####...###......
.....##.......##.....
.....#.........#.....
.....................
)");
    EXPECT_EQ(Grid(wind, 21, 19), R"(.....................
..........#..........
..........#..........
.........##..........
.........###.........
.........###.........
........####.........
####################.
..#################..
...###############...
.....###########.....
......#########......
......########.......
......#########......
......####.####......
.....####...###......
.....##.......##.....
.....#.........#.....
.....................
)");
    // Left of (10, 10) two edges cross, at about x 4.4 and 6.7, both running upwards. The count is
    // even, so alternate leaves the pixel out; the winding sum is -2, so winding fills it.
    EXPECT_FALSE(alt.PtInRegion(10, 10));
    EXPECT_TRUE(wind.PtInRegion(10, 10));
    ExpectCanonical(alt);
    ExpectCanonical(wind);
}

TEST(RgnTest, PolygonsMatchPerPixelReference)
{
    // A fixed seed keeps the shapes the same from run to run, so a reported round can be found
    // again.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> coord(-3, 28), count(3, 9);
    for (int round = 0; round < 300; ++round) {
        // Points are drawn freely, so outlines may cross themselves, repeat a point or collapse to
        // a line; both sides of the comparison must cope with that.
        std::vector<POINT> pts(count(rng));
        for (POINT& p : pts)
            p = POINT{coord(rng), coord(rng)};
        for (int mode : {ALTERNATE, WINDING}) {
            CRgn rgn = Polygon(pts, mode);
            ExpectCanonical(rgn);
            // The window reaches past the coordinate range -3 to 28 on every side, so stray pixels
            // outside the polygon are caught too.
            for (int y = -4; y < 30; ++y)
                for (int x = -4; x < 30; ++x)
                    ASSERT_EQ(rgn.PtInRegion(x, y), RefInside(pts, x, y, mode))
                        << "round " << round << " mode " << mode << " pixel " << x << "," << y;
        }
    }
}

TEST(RgnTest, PolyPolygonOverlapsFollowFillMode)
{
    // Two squares, the second inside the first and wound the same way: alternate makes a ring,
    // winding a full square.
    const POINT pts[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {2, 2}, {6, 2}, {6, 6}, {2, 6}};
    // Splits the flat point list into outlines: the first four points are the outer square, the
    // next four the inner one.
    const int counts[] = {4, 4};
    CRgn ring, full;
    ASSERT_TRUE(ring.CreatePolyPolygonRgn(pts, counts, 2, ALTERNATE));
    ASSERT_TRUE(full.CreatePolyPolygonRgn(pts, counts, 2, WINDING));
    EXPECT_EQ(Grid(ring, 8, 8),
              "########\n########\n##....##\n##....##\n##....##\n##....##\n########\n########\n");
    // The cast to a const reference allows taking the address of a temporary, which lives until
    // the end of the whole expression.
    EXPECT_TRUE(full.EqualRgn(&(const CRgn&)Rect(0, 0, 8, 8)));
    EXPECT_EQ(ring.GetKind(), COMPLEXREGION);
}

TEST(RgnTest, BadPolygonArgumentsFail)
{
    const POINT pts[] = {{0, 0}, {5, 5}, {0, 5}};
    const int shortCount[] = {1};
    CRgn rgn;
    EXPECT_FALSE(rgn.CreatePolygonRgn(pts, 1, ALTERNATE));
    EXPECT_FALSE(rgn.CreatePolygonRgn(nullptr, 3, ALTERNATE));
    EXPECT_FALSE(rgn.CreatePolygonRgn(pts, 3, 7));
    EXPECT_FALSE(rgn.CreatePolyPolygonRgn(pts, shortCount, 1, ALTERNATE));
    // Four refused calls in a row must not leave a half-made region behind.
    EXPECT_FALSE(rgn.IsCreated());
    // Two points or a flat polygon make a region, an empty one.
    EXPECT_TRUE(rgn.CreatePolygonRgn(pts, 2, ALTERNATE));
    EXPECT_EQ(rgn.GetKind(), NULLREGION);
}

TEST(RgnTest, LimitComputesOnlyThePartInside)
{
    // A thin slanted band across twenty million rows: with a limit only the visible rows cost.
    const std::vector<POINT> band = {
        {-10000000, -10000000}, {-9999990, -10000000}, {10000010, 10000000}, {10000000, 10000000}};
    const RECT limit{-50, -40, 60, 30};
    CRgn part;
    ASSERT_TRUE(part.CreatePolygonRgn(band.data(), 4, ALTERNATE, &limit));
    // The same as the whole band's small version cut to the limit.
    const std::vector<POINT> small = {{-100, -100}, {-90, -100}, {110, 100}, {100, 100}};
    CRgn whole = Polygon(small), cut, lim = Rect(-50, -40, 60, 30);
    cut.CombineRgn(&whole, &lim, RGN_AND);
    EXPECT_TRUE(part.EqualRgn(&cut));
    RECT box;
    part.GetRgnBox(&box);
    // Rows -40 to 29 remain, each with its full ten pixels, as the limit's left and right edges
    // lie beyond the band here.
    EXPECT_EQ(box.top, -40);
    EXPECT_EQ(box.bottom, 30);
}

TEST(RgnTest, SetOperationsTable)
{
    // A: rows 0-3, columns 0-5. B: rows 2-5, columns 3-8.
    const CRgn a = Rect(0, 0, 6, 4), b = Rect(3, 2, 9, 6);
    struct Case {
        int mode;
        int kind;
        const char* grid;
    };
    // RGN_COPY takes the first operand alone, so its grid is simply A. The kind follows the
    // result: one rectangle is simple, several are complex.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, ".........\n.........\n...###...\n...###...\n.........\n.........\n"},
        {RGN_OR, COMPLEXREGION, "######...\n######...\n#########\n#########\n...######\n...######\n"},
        {RGN_XOR, COMPLEXREGION, "######...\n######...\n###...###\n###...###\n...######\n...######\n"},
        {RGN_DIFF, COMPLEXREGION, "######...\n######...\n###......\n###......\n.........\n.........\n"},
        {RGN_COPY, SIMPLEREGION, "######...\n######...\n######...\n######...\n.........\n.........\n"},
    };
    for (const Case& c : cases) {
        CRgn r;
        EXPECT_EQ(r.CombineRgn(&a, &b, c.mode), c.kind) << c.mode;
        EXPECT_EQ(Grid(r, 9, 6), c.grid) << c.mode;
        ExpectCanonical(r);
    }

    // Results that vanish or collapse to one rectangle report it.
    CRgn r;
    EXPECT_EQ(r.CombineRgn(&a, &a, RGN_XOR), NULLREGION);
    EXPECT_EQ(r.CombineRgn(&a, &a, RGN_DIFF), NULLREGION);
    const CRgn far = Rect(20, 20, 30, 30), left = Rect(0, 0, 3, 4);
    EXPECT_EQ(r.CombineRgn(&a, &far, RGN_AND), NULLREGION);
    // Taking columns 0-2 from A leaves columns 3-5 over its full height, again a single rectangle.
    EXPECT_EQ(r.CombineRgn(&a, &left, RGN_DIFF), SIMPLEREGION);
    EXPECT_TRUE(r.EqualRgn(&(const CRgn&)Rect(3, 0, 6, 4)));
    // Side by side rectangles merge into one.
    const CRgn right = Rect(3, 0, 6, 4);
    EXPECT_EQ(r.CombineRgn(&left, &right, RGN_OR), SIMPLEREGION);

    // The destination may be an operand.
    CRgn acc = a;
    // Each step reads acc while replacing it, first as the left operand and then as the right one.
    // The values run from a | b to a - b and finally to a & b, so a result written too early would
    // show in the final grid.
    EXPECT_EQ(acc.CombineRgn(&acc, &b, RGN_OR), COMPLEXREGION);
    EXPECT_EQ(acc.CombineRgn(&acc, &b, RGN_DIFF), COMPLEXREGION);
    EXPECT_EQ(acc.CombineRgn(&a, &acc, RGN_XOR), SIMPLEREGION); // a ^ (a - b) = a & b
    EXPECT_EQ(Grid(acc, 9, 6), cases[0].grid);

    // Missing operands and unknown modes fail and leave the destination alone.
    CRgn none;
    CRgn keep = Rect(1, 1, 2, 2);
    EXPECT_EQ(keep.CombineRgn(&a, &none, RGN_OR), RGN_ERROR);
    EXPECT_EQ(keep.CombineRgn(&none, &a, RGN_AND), RGN_ERROR);
    EXPECT_EQ(keep.CombineRgn(&a, nullptr, RGN_OR), RGN_ERROR);
    EXPECT_EQ(keep.CombineRgn(&a, &b, 9), RGN_ERROR);
    EXPECT_TRUE(keep.EqualRgn(&(const CRgn&)Rect(1, 1, 2, 2)));
    EXPECT_EQ(keep.CopyRgn(&b), SIMPLEREGION);
    EXPECT_TRUE(keep.EqualRgn(&b));
}

TEST(RgnTest, SetOperationsMatchPerPixelLogic)
{
    std::mt19937 rng(777);
    std::uniform_int_distribution<int> c(0, 20);
    auto randomRegion = [&] {
        // Starts from an empty region, not a default-constructed one, because an operand that was
        // never created makes CombineRgn fail.
        CRgn r = Rect(0, 0, 0, 0);
        for (int i = 0; i < 5; ++i) {
            CRgn piece = Rect(c(rng), c(rng), c(rng), c(rng));
            // Only the third piece is combined with XOR; it cuts holes where it overlaps the first
            // two, giving more varied shapes than unions alone.
            r.CombineRgn(&r, &piece, i % 3 == 2 ? RGN_XOR : RGN_OR);
        }
        return r;
    };
    for (int round = 0; round < 200; ++round) {
        const CRgn a = randomRegion(), b = randomRegion();
        for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF}) {
            CRgn r;
            r.CombineRgn(&a, &b, mode);
            ExpectCanonical(r);
            for (int y = -1; y < 22; ++y)
                for (int x = -1; x < 22; ++x) {
                    const bool ia = a.PtInRegion(x, y), ib = b.PtInRegion(x, y);
                    const bool want = mode == RGN_AND   ? ia && ib
                                      : mode == RGN_OR  ? ia || ib
                                      : mode == RGN_XOR ? ia != ib
                                                        : ia && !ib;
                    ASSERT_EQ(r.PtInRegion(x, y), want) << "mode " << mode << " at " << x << "," << y;
                }
        }
    }
}

TEST(RgnTest, DiffOfTextBoxLeavesAHole)
{
    // A clip rectangle minus a rotated text box: nothing inside the box stays, the rest does.
    CRgn clip = Rect(0, 0, 40, 30);
    CRgn box = Polygon({{10, 8}, {30, 12}, {28, 22}, {8, 18}});
    CRgn holed;
    EXPECT_EQ(holed.CombineRgn(&clip, &box, RGN_DIFF), COMPLEXREGION);
    // The window is exactly the clip rectangle, so inside it the result must be the complement of
    // the box.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(holed.PtInRegion(x, y), !box.PtInRegion(x, y)) << x << "," << y;
    EXPECT_FALSE(holed.PtInRegion(19, 15));
    EXPECT_TRUE(holed.PtInRegion(2, 15));
    EXPECT_FALSE(holed.RectInRegion(RECT{17, 13, 22, 17}));
    // A rectangle counts as inside when any part of it meets the region. This one starts within
    // the box like the one above, but runs down to row 29, past the box's lower edge.
    EXPECT_TRUE(holed.RectInRegion(RECT{17, 13, 22, 30}));
    RECT bb;
    holed.GetRgnBox(&bb);
    EXPECT_EQ(bb, (RECT{0, 0, 40, 30}));
}

TEST(RgnTest, OffsetTable)
{
    // An L shape: (3, 1) lies in its upper arm and (3, 3) in its notch, so the two moved points
    // show that the shape moves and not only its bounding box.
    const CRgn l = Polygon({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}});
    struct Case {
        int dx, dy;
        RECT box;
    };
    const Case cases[] = {{0, 0, {0, 0, 4, 4}}, {5, -3, {5, -3, 9, 1}}, {-7, 11, {-7, 11, -3, 15}}};
    for (const Case& c : cases) {
        CRgn r = l;
        EXPECT_EQ(r.OffsetRgn(c.dx, c.dy), COMPLEXREGION);
        RECT box;
        r.GetRgnBox(&box);
        EXPECT_EQ(box, c.box);
        EXPECT_TRUE(r.PtInRegion(c.dx + 3, c.dy + 1));
        EXPECT_FALSE(r.PtInRegion(c.dx + 3, c.dy + 3));
        // Moving back must restore an equal region, which also covers the negative of each offset.
        r.OffsetRgn(-c.dx, -c.dy);
        EXPECT_TRUE(r.EqualRgn(&l));
    }

    // Leaving the coordinate range fails and keeps the region; an empty region moves freely.
    CRgn r = l;
    EXPECT_EQ(r.OffsetRgn(kRgnCoordLimit, 0), RGN_ERROR);
    // The top edge at 0 would land one past the lowest allowed coordinate. In the call above it is
    // the right edge, 4 + kRgnCoordLimit, that leaves the range.
    EXPECT_EQ(r.OffsetRgn(0, -kRgnCoordLimit - 1), RGN_ERROR);
    EXPECT_TRUE(r.EqualRgn(&l));
    CRgn empty = Rect(0, 0, 0, 0);
    EXPECT_EQ(empty.OffsetRgn(0x7FFFFFFF, 0), NULLREGION);
    CRgn none;
    EXPECT_EQ(none.OffsetRgn(1, 1), RGN_ERROR);
}

TEST(RgnTest, RegionsTooLargeFailAndKeepTheOldRegion)
{
    // A thin slanted band over the whole coordinate range would need a rectangle per row.
    const POINT band[] = {{-kRgnCoordLimit, -kRgnCoordLimit},
                          {-kRgnCoordLimit + 3, -kRgnCoordLimit},
                          {kRgnCoordLimit, kRgnCoordLimit},
                          {kRgnCoordLimit - 3, kRgnCoordLimit}};
    CRgn rgn = Rect(0, 0, 5, 5);
    EXPECT_FALSE(rgn.CreatePolygonRgn(band, 4, ALTERNATE));
    EXPECT_TRUE(rgn.EqualRgn(&(const CRgn&)Rect(0, 0, 5, 5)));
    // Limited to the visible part it is small.
    const RECT view{0, 0, 800, 600};
    ASSERT_TRUE(rgn.CreatePolygonRgn(band, 4, ALTERNATE, &view));
    // In row 300 the band runs from about x 298.5 to 301.5, so pixel 300 lies inside.
    EXPECT_TRUE(rgn.PtInRegion(300, 300));
}

TEST(RgnTest, HugeRectanglesAreClippedToTheCoordinateRange)
{
    // These are the lowest and highest 32-bit values; their difference does not fit a LONG, so
    // widths must not be computed before clipping.
    CRgn all = Rect(LONG(0x80000000), LONG(0x80000000), 0x7FFFFFFF, 0x7FFFFFFF);
    RECT box;
    EXPECT_EQ(all.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{-kRgnCoordLimit, -kRgnCoordLimit, kRgnCoordLimit, kRgnCoordLimit}));
    EXPECT_TRUE(all.PtInRegion(-5, 1000000));
}

TEST(RgnTest, FrameHasTheGivenWidthAndHeight)
{
    CRgn frame;
    // The frame lies inside the region: 2 is the thickness of the left and right sides, 1 that of
    // the top and bottom.
    ASSERT_TRUE(frame.CreateFrameRgn(Rect(1, 1, 9, 7), 2, 1));
    EXPECT_EQ(Grid(frame, 10, 8), R"(..........
.########.
.##....##.
.##....##.
.##....##.
.##....##.
.########.
..........
)");
    // An L shape keeps its frame along the inner corner too.
    CRgn l = Polygon({{0, 0}, {6, 0}, {6, 3}, {3, 3}, {3, 6}, {0, 6}});
    ASSERT_TRUE(frame.CreateFrameRgn(l, 1, 1));
    // Pixel (2, 2) touches the outside only diagonally, at (3, 3), and stays out of the frame; (3,
    // 2) and (2, 3) have an outside pixel directly below or beside them and belong to it.
    EXPECT_EQ(Grid(frame, 6, 6), "######\n#....#\n#..###\n#.#...\n#.#...\n###...\n");
    // A region thinner than twice the frame is all frame.
    ASSERT_TRUE(frame.CreateFrameRgn(Rect(0, 0, 3, 10), 2, 2));
    EXPECT_TRUE(frame.EqualRgn(&(const CRgn&)Rect(0, 0, 3, 10)));
    CRgn none;
    EXPECT_FALSE(frame.CreateFrameRgn(none, 1, 1));
}

TEST(RgnTest, QueriesWithoutARegion)
{
    CRgn none;
    RECT box{1, 2, 3, 4};
    EXPECT_EQ(none.GetRgnBox(&box), RGN_ERROR);
    EXPECT_FALSE(none.PtInRegion(0, 0));
    // A region never created equals nothing, not even itself, while two empty regions are equal
    // wherever their corners were.
    EXPECT_FALSE(none.EqualRgn(&none));
    CRgn empty = Rect(0, 0, 0, 0);
    EXPECT_FALSE(empty.EqualRgn(&none));
    EXPECT_TRUE(empty.EqualRgn(&(const CRgn&)Rect(5, 5, 5, 9)));
    CRgn r = Rect(0, 0, 4, 4);
    r.DeleteObject();
    EXPECT_FALSE(r.IsCreated());
    EXPECT_EQ(r.GetKind(), RGN_ERROR);
    // Column 4 is already outside the region, so rectangles that merely share an edge do not meet.
    EXPECT_FALSE(Rect(0, 0, 4, 4).RectInRegion(RECT{4, 0, 8, 4}));
    // Read as {3,3,8,8}, it shares the single pixel (3, 3) with the region.
    EXPECT_TRUE(Rect(0, 0, 4, 4).RectInRegion(RECT{8, 8, 3, 3}));  // corners in either order
    EXPECT_FALSE(Rect(0, 0, 4, 4).RectInRegion(RECT{2, 2, 2, 3})); // an empty rectangle
}

} // namespace
