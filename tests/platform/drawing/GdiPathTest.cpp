#include "platform/drawing/GdiPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double DistToSegment(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

TEST(GdiPathTest, CapsuleBecomesTheRegionAroundTheSegment)
{
    // A round pen's segment from a to b, 12 pixels wide: half circles about both ends joined by
    // the band's long sides, recorded as the stroker does with the arc direction clockwise.
    const POINT a{10, 20}, b{40, 20};
    const int r = 6;
    const POINT c0{10, 26}, c1{10, 14}, c2{40, 14}, c3{40, 26};
    CGdiPath path;
    path.BeginPath(c0);
    ASSERT_TRUE(path.ArcTo(RECT{a.x - r, a.y - r, a.x + r, a.y + r}, c0, c1, AD_CLOCKWISE));
    ASSERT_TRUE(path.LineTo(c2));
    POINT end{};
    ASSERT_TRUE(path.ArcTo(RECT{b.x - r, b.y - r, b.x + r, b.y + r}, c2, c3, AD_CLOCKWISE, &end));
    EXPECT_EQ(end, c3);
    ASSERT_TRUE(path.LineTo(c0));
    ASSERT_TRUE(path.CloseFigure());
    ASSERT_TRUE(path.EndPath());
    ASSERT_EQ(path.GetFigures().size(), 1u);

    CRgn capsule;
    ASSERT_TRUE(path.PathToRegion(capsule, ALTERNATE));
    EXPECT_FALSE(path.IsClosed()) << "the path is consumed";

    // The caps reach exactly one radius beyond the ends; right and bottom stay exclusive.
    RECT box;
    EXPECT_EQ(capsule.GetRgnBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT{4, 14, 46, 26}));
    // Every pixel corner well inside the radius is in, every one well outside is out.
    for (int y = 8; y < 33; ++y)
        for (int x = 0; x < 52; ++x) {
            const double d = DistToSegment(x, y, a.x, a.y, b.x, b.y);
            if (d < r - 0.8) {
                ASSERT_TRUE(capsule.PtInRegion(x, y)) << x << "," << y;
            } else if (d > r + 0.8) {
                ASSERT_FALSE(capsule.PtInRegion(x, y)) << x << "," << y;
            }
        }
}

TEST(GdiPathTest, ArcDirectionAndEndpoints)
{
    const RECT box{-10, -10, 10, 10};
    struct Case {
        POINT from, to;
        int dir;
        bool passesBottom, passesLeft, passesTopRight;
    };
    const Case cases[] = {
        // From east to north (screen up): counter-clockwise is the short way over the top right.
        {{10, 0}, {0, -10}, AD_COUNTERCLOCKWISE, false, false, true},
        {{10, 0}, {0, -10}, AD_CLOCKWISE, true, true, false},
        // The radial points need not lie on the ellipse; equal rays draw the whole ellipse.
        {{30, 0}, {50, 0}, AD_COUNTERCLOCKWISE, true, true, true},
        {{3, 3}, {3, 3}, AD_CLOCKWISE, true, true, true},
    };
    for (const Case& c : cases) {
        CGdiPath path;
        path.BeginPath(POINT{0, 0});
        POINT end{};
        ASSERT_TRUE(path.ArcTo(box, c.from, c.to, c.dir, &end));
        const auto& pts = path.GetFigures().at(0).points;
        auto passes = [&](auto pred) { return std::any_of(pts.begin() + 1, pts.end(), pred); };
        EXPECT_EQ(pts.front(), (POINT{0, 0})) << "the figure starts at the current position";
        EXPECT_EQ(passes([](POINT p) { return p.y >= 9; }), c.passesBottom) << c.dir;
        EXPECT_EQ(passes([](POINT p) { return p.x <= -9; }), c.passesLeft) << c.dir;
        EXPECT_EQ(passes([](POINT p) { return p.x >= 6 && p.y <= -6; }), c.passesTopRight) << c.dir;
        EXPECT_EQ(end, pts.back());
        EXPECT_EQ(path.GetCurrentPosition(), end);
        // Every point lies on the circle, within the flatness and rounding.
        for (size_t i = 1; i < pts.size(); ++i)
            EXPECT_NEAR(std::hypot(pts[i].x, pts[i].y), 10.0, 0.75);
    }

    // On an ellipse the arc starts where the ray meets it, not at the angle of the ray's point.
    CGdiPath path;
    path.BeginPath(POINT{0, 0});
    ASSERT_TRUE(path.ArcTo(RECT{0, 0, 40, 20}, POINT{40, 30}, POINT{0, 10}, AD_COUNTERCLOCKWISE));
    const auto& pts = path.GetFigures().at(0).points;
    EXPECT_EQ(pts.at(1), (POINT{29, 19})); // (20, 10) + 8.94 * (1, 1)
    EXPECT_EQ(pts.back(), (POINT{0, 10}));

    EXPECT_FALSE(path.ArcTo(RECT{5, 5, 5, 20}, POINT{0, 0}, POINT{1, 1}, AD_CLOCKWISE));
    EXPECT_FALSE(path.ArcTo(box, POINT{0, 0}, POINT{1, 1}, 0));
}

TEST(GdiPathTest, BeziersAreFlattenedWithinTheTolerance)
{
    const POINT p0{0, 0}, ctl[] = {{0, 300}, {300, 300}, {300, 0}};
    CGdiPath path;
    path.BeginPath(p0);
    ASSERT_TRUE(path.PolyBezierTo(ctl, 3));
    const auto& pts = path.GetFigures().at(0).points;
    EXPECT_EQ(pts.front(), p0);
    EXPECT_EQ(pts.back(), ctl[2]);
    EXPECT_LT(pts.size(), 80u);
    // Each point is close to the curve (flatness plus rounding) and each chord's midpoint too.
    auto distToCurve = [&](double x, double y) {
        double best = 1e9;
        for (int i = 0; i <= 4000; ++i) {
            const double t = i / 4000.0, u = 1 - t;
            const double cx = 3 * u * u * t * ctl[0].x + 3 * u * t * t * ctl[1].x + t * t * t * ctl[2].x;
            const double cy = 3 * u * u * t * ctl[0].y + 3 * u * t * t * ctl[1].y + t * t * t * ctl[2].y;
            best = std::min(best, std::hypot(x - cx, y - cy));
        }
        return best;
    };
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        EXPECT_NE(pts[i], pts[i + 1]);
        EXPECT_LT(distToCurve(pts[i].x, pts[i].y), 0.75);
        EXPECT_LT(distToCurve((pts[i].x + pts[i + 1].x) / 2.0, (pts[i].y + pts[i + 1].y) / 2.0),
                  CGdiPath::kFlatness + 0.75);
    }

    // PolyBezier begins its own figure at its first point; counts must fit the curve.
    const POINT four[] = {{50, 50}, {60, 50}, {70, 60}, {70, 70}};
    ASSERT_TRUE(path.PolyBezier(four, 4));
    ASSERT_EQ(path.GetFigures().size(), 2u);
    EXPECT_EQ(path.GetFigures()[1].points.front(), four[0]);
    EXPECT_EQ(path.GetCurrentPosition(), four[3]);
    EXPECT_FALSE(path.PolyBezier(four, 3));
    EXPECT_FALSE(path.PolyBezierTo(four, 4));
}

TEST(GdiPathTest, FiguresAndRegionsFollowTheRecordedCalls)
{
    // Two triangles recorded as separate figures, the second left open: PathToRegion closes
    // both, as CreatePolyPolygonRgn does.
    CGdiPath path;
    path.BeginPath(POINT{0, 0});
    path.LineTo(POINT{10, 5});
    path.LineTo(POINT{0, 10});
    path.CloseFigure();
    path.MoveTo(POINT{20, 0});
    const POINT rest[] = {{30, 0}, {20, 10}};
    path.PolylineTo(rest, 2);
    ASSERT_TRUE(path.EndPath());
    const auto& figs = path.GetFigures();
    ASSERT_EQ(figs.size(), 2u);
    EXPECT_TRUE(figs[0].closed);
    EXPECT_FALSE(figs[1].closed);
    EXPECT_EQ(figs[1].points.front(), (POINT{20, 0}));

    const POINT all[] = {{0, 0}, {10, 5}, {0, 10}, {20, 0}, {30, 0}, {20, 10}};
    const int counts[] = {3, 3};
    CRgn expected, got;
    expected.CreatePolyPolygonRgn(all, counts, 2, ALTERNATE);
    ASSERT_TRUE(path.PathToRegion(got, ALTERNATE));
    EXPECT_TRUE(got.EqualRgn(&expected));
    EXPECT_FALSE(path.PathToRegion(got, ALTERNATE)) << "a consumed path cannot be converted twice";

    // The fill mode decides the overlap of a self-crossing figure.
    const POINT star[] = {{16, 18}, {0, 7}, {20, 7}, {4, 18}, {10, 0}};
    for (int mode : {ALTERNATE, WINDING}) {
        path.BeginPath(POINT{10, 0});
        path.PolylineTo(star, 5);
        path.EndPath();
        CRgn fromPath;
        ASSERT_TRUE(path.PathToRegion(fromPath, mode));
        EXPECT_EQ(fromPath.PtInRegion(10, 10), mode == WINDING);
    }
}

TEST(GdiPathTest, BracketRules)
{
    CGdiPath path;
    const POINT pt{1, 1};
    CRgn rgn;
    // Nothing is recorded outside a bracket.
    EXPECT_FALSE(path.LineTo(pt));
    EXPECT_FALSE(path.MoveTo(pt));
    EXPECT_FALSE(path.CloseFigure());
    EXPECT_FALSE(path.EndPath());
    EXPECT_FALSE(path.PathToRegion(rgn, ALTERNATE));

    // A path still being recorded cannot be converted; a new bracket discards the old path.
    path.BeginPath(POINT{0, 0});
    path.LineTo(POINT{5, 5});
    EXPECT_FALSE(path.PathToRegion(rgn, ALTERNATE));
    EXPECT_FALSE(rgn.IsCreated());
    path.BeginPath(POINT{0, 0});
    EXPECT_TRUE(path.GetFigures().empty());
    EXPECT_TRUE(path.EndPath());
    EXPECT_FALSE(path.EndPath());
    EXPECT_FALSE(path.LineTo(pt)) << "an ended path takes no more pieces";
    // An empty finished path gives an empty region.
    EXPECT_FALSE(path.PathToRegion(rgn, 9));
    ASSERT_TRUE(path.PathToRegion(rgn, ALTERNATE));
    EXPECT_EQ(rgn.GetKind(), NULLREGION);

    // A region too large to hold is a failure, not an empty success.
    path.BeginPath(POINT{-kRgnCoordLimit, -kRgnCoordLimit});
    path.LineTo(POINT{-kRgnCoordLimit + 3, -kRgnCoordLimit});
    path.LineTo(POINT{kRgnCoordLimit, kRgnCoordLimit});
    path.LineTo(POINT{kRgnCoordLimit - 3, kRgnCoordLimit});
    path.EndPath();
    CRgn kept;
    kept.CreateRectRgn(0, 0, 1, 1);
    EXPECT_FALSE(path.PathToRegion(kept, ALTERNATE));
    EXPECT_EQ(kept.GetKind(), SIMPLEREGION);
    EXPECT_FALSE(path.IsClosed());

    path.BeginPath(POINT{0, 0});
    path.LineTo(pt);
    path.AbortPath();
    EXPECT_FALSE(path.IsOpen());
    EXPECT_FALSE(path.IsClosed());
    EXPECT_TRUE(path.GetFigures().empty());
}

} // namespace
