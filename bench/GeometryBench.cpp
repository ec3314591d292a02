// Every paint maps each shape point through the view's mapper, and every mouse move runs
// the hit tests and rotations, so these stay cheap.

#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class BenchDocument : public CDocZoomSource {
public:
    DocZoom GetDocZoom() const override { return {2, 0.0, true}; }
    bool IsEnglishUnits() const override { return true; }
    std::int32_t GetResolutionCode() const override { return 72; }
};

std::vector<LongPoint> MakePoints(std::size_t n)
{
    std::vector<LongPoint> points(n);
    // Two different strides spread the points over both axes. The last index, 4095, gives
    // 324,426,375 and 610,687,350, both below 2^31, so the cast keeps the value when Fixed has 32
    // bits.
    for (std::size_t i = 0; i < n; ++i)
        points[i] = {static_cast<Fixed>(i * 0x13579), static_cast<Fixed>(i * 0x2468A)};
    return points;
}

void BM_DocMapperPointToView(benchmark::State& state)
{
    const BenchDocument doc;
    // The mapper is handed the document's address, so the document is declared first and outlives
    // it.
    const CDocMapper mapper(&doc);
    const CMapper& m = mapper;
    const auto points = MakePoints(4096);
    for (auto _ : state)
        for (const LongPoint& p : points)
            benchmark::DoNotOptimize(m.PointToView(p));
    // An iteration maps all 4,096 points, so the rate reported is per point, not per pass.
    state.SetItemsProcessed(state.iterations() * points.size());
}
BENCHMARK(BM_DocMapperPointToView);

void BM_RotatePoint(benchmark::State& state)
{
    const auto points = MakePoints(4096);
    for (auto _ : state)
        for (const LongPoint& p : points)
            benchmark::DoNotOptimize(RotatePoint(p, 0x1E0000, {0x100000, 0x100000}));
    state.SetItemsProcessed(state.iterations() * points.size());
}
BENCHMARK(BM_RotatePoint);

void BM_PtOnSegment(benchmark::State& state)
{
    std::int32_t i = 0;
    for (auto _ : state) {
        // The point moves on every iteration and the pattern repeats after 200: i = 0 tests the
        // segment's own start, i = 30 tests (30, 10) and i = 100 tests (100, 100).
        const POINT p{i % 200, (i * 7) % 200};
        benchmark::DoNotOptimize(PtOnSegment(p, {0, 0}, {180, 130}, 3, kPenCentred));
        ++i;
    }
}
BENCHMARK(BM_PtOnSegment);

} // namespace
