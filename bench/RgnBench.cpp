// Region building and hit testing as painting and hit tests use them.
#include "platform/drawing/GdiPath.h"
#include "platform/drawing/Rgn.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A thick slanted segment as a four-corner polygon region, rows proportional to its length.
void BM_SegmentPolygonRgn(benchmark::State& state)
{
    const int len = int(state.range(0));
    const POINT quad[] = {{0, 0}, {8, -4}, {len + 8, len - 4}, {len, len}};
    for (auto _ : state) {
        CRgn rgn;
        rgn.CreatePolygonRgn(quad, 4, ALTERNATE);
        benchmark::DoNotOptimize(rgn.GetRects().data());
    }
    state.SetItemsProcessed(state.iterations() * len);
}
BENCHMARK(BM_SegmentPolygonRgn)->Arg(100)->Arg(1000)->Arg(10000);

// A 64-point star, wound both ways.
void BM_StarPolygonRgn(benchmark::State& state)
{
    std::vector<POINT> pts;
    for (int i = 0; i < 64; ++i) {
        const double a = i * 2 * 3.14159265358979 * 29 / 64;
        pts.push_back(POINT{LONG(500 + 480 * std::cos(a)), LONG(500 + 480 * std::sin(a))});
    }
    for (auto _ : state) {
        CRgn rgn;
        rgn.CreatePolygonRgn(pts.data(), int(pts.size()), int(state.range(0)));
        benchmark::DoNotOptimize(rgn.GetRects().data());
    }
}
BENCHMARK(BM_StarPolygonRgn)->Arg(ALTERNATE)->Arg(WINDING);

// A round pen segment: capsule path to region, as thick round lines are filled.
void BM_CapsulePathToRegion(benchmark::State& state)
{
    const int r = int(state.range(0));
    for (auto _ : state) {
        CGdiPath path;
        path.BeginPath(POINT{10, 10 + 2 * r});
        path.ArcTo(RECT{10 - r, 10, 10 + r, 10 + 2 * r}, POINT{10, 10 + 2 * r}, POINT{10, 10}, AD_CLOCKWISE);
        path.LineTo(POINT{300, 10});
        path.ArcTo(RECT{300 - r, 10, 300 + r, 10 + 2 * r}, POINT{300, 10}, POINT{300, 10 + 2 * r},
                   AD_CLOCKWISE);
        path.LineTo(POINT{10, 10 + 2 * r});
        path.CloseFigure();
        path.EndPath();
        CRgn rgn;
        path.PathToRegion(rgn, ALTERNATE);
        benchmark::DoNotOptimize(rgn.GetRects().data());
    }
}
BENCHMARK(BM_CapsulePathToRegion)->Arg(2)->Arg(20);

// Union of many overlapping bands, as a double line's bands are collected.
void BM_UnionOfBands(benchmark::State& state)
{
    std::vector<CRgn> bands(size_t(state.range(0)));
    for (size_t i = 0; i < bands.size(); ++i) {
        const LONG x = LONG(i * 7), y = LONG((i * 13) % 400);
        const POINT q[] = {{x, y}, {x + 20, y + 3}, {x + 18, y + 12}, {x - 2, y + 9}};
        bands[i].CreatePolygonRgn(q, 4, ALTERNATE);
    }
    for (auto _ : state) {
        CRgn acc;
        acc.CreateRectRgn(0, 0, 0, 0);
        for (const CRgn& b : bands)
            acc.CombineRgn(&acc, &b, RGN_OR);
        benchmark::DoNotOptimize(acc.GetRects().data());
    }
}
BENCHMARK(BM_UnionOfBands)->Arg(16)->Arg(256);

// Hit tests against a region of a few thousand rectangles.
void BM_PtInRegion(benchmark::State& state)
{
    std::vector<POINT> pts;
    for (int i = 0; i < 64; ++i) {
        const double a = i * 2 * 3.14159265358979 * 29 / 64;
        pts.push_back(POINT{LONG(500 + 480 * std::cos(a)), LONG(500 + 480 * std::sin(a))});
    }
    CRgn rgn;
    rgn.CreatePolygonRgn(pts.data(), int(pts.size()), ALTERNATE);
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rgn.PtInRegion(x % 1000, (x * 7) % 1000));
        ++x;
    }
}
BENCHMARK(BM_PtInRegion);

} // namespace
