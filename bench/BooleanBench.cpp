// Add and Subtract of two overlapping many-sided outlines. Each benchmark times the
// operation on 10,000-vertex polygons and on 1,000-vertex ones in the same run and reports
// the ratio: ten times the vertices should cost about ten times as much, where a walk of every
// edge for every edge would cost a hundred to a thousand times.

#include "shapes/EdgeTracer.h"
#include "shapes/MetaContext.h"
#include "shapes/QVPolygonShape.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A wavy ring of n vertices about (cx, 0): the two rings cross at a few dozen places.
std::unique_ptr<CQVPolygonShape> Ring(int n, double cx, double phase)
{
    auto polygon = std::make_unique<CQVPolygonShape>(kPolyPolygon, n, true);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * (i + phase) / n;
        const double r = 100 + 4 * std::sin(12 * a);
        polygon->GetPoint(i) = {Fixed(std::lround((cx + r * std::cos(a)) * 65536)),
                                Fixed(std::lround(r * std::sin(a) * 65536))};
    }
    polygon->UpdateExtents();
    return polygon;
}

double Seconds(CEdgeTracer::Mode mode, int n)
{
    const auto a = Ring(n, 0, 0.0);
    const auto b = Ring(n, 60, 0.37);
    CMetaContext context;
    std::vector<std::unique_ptr<CQVShape>> made;
    const auto start = std::chrono::steady_clock::now();
    const CEdgeTracer::Outcome outcome = CEdgeTracer::Run(mode, *a, *b, context, made);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(outcome);
    return std::chrono::duration<double>(end - start).count();
}

void RunRatio(benchmark::State& state, CEdgeTracer::Mode mode)
{
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        small += Seconds(mode, 1000);
        large += Seconds(mode, 10000);
    }
    state.counters["ms_1k"] = small * 1000 / double(state.iterations());
    state.counters["ms_10k"] = large * 1000 / double(state.iterations());
    state.counters["ratio_10k_to_1k"] = large / small;
}

void BM_AddLargeToSmallRatio(benchmark::State& state)
{
    RunRatio(state, CEdgeTracer::Mode::Union);
}
BENCHMARK(BM_AddLargeToSmallRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SubtractLargeToSmallRatio(benchmark::State& state)
{
    RunRatio(state, CEdgeTracer::Mode::Difference);
}
BENCHMARK(BM_SubtractLargeToSmallRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
