// Add and Subtract of two overlapping wavy rings of 1,000, 10,000 and 100,000 vertices
// (CEdgeTracer::Run, from the shapes' vertices to the shapes made), each timed beside GEOS
// doing the same union or difference on the same vertices (its polygons built beforehand),
// interleaved in the same run, after a first untimed run of both has touched the memory;
// each is timed in processor time of its thread.
// Freed memory stays with the process, so that neither side pays the system for fresh pages.
// Every run is checked, untimed: ours must make its shapes with GEOS's area (within a
// millionth), and GEOS must give its own area again, or the benchmark stops with an error (a
// failed operation is not a time). Reported: the milliseconds of each, our time over GEOS's
// at each size, and the growth exponent of our time (log of the time ratio over log of the
// size ratio) from 1k to 100k and from 10k to 100k: 1 is linear, n log n shows a little
// above 1 and a walk of every edge for every edge shows 2.

#include "KeepFreedMemory.h"
#include "shapes/EdgeTracer.h"
#include "shapes/MetaContext.h"
#include "shapes/QVPolygonShape.h"
#include "support/GeosOracle.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

namespace {

// Seconds of processor time this thread has used (the system's work for it included), so
// that programs running beside the benchmark do not count against either side.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

constexpr int kSizes[] = {1000, 10000, 100000};

// A ring of n vertices about (cx, 0) whose radius waves twelve times around 100 points,
// the waves turned by wave: two such rings a quarter wave apart and 3 points apart cross
// each other 24 times.
std::unique_ptr<CQVPolygonShape> Ring(int n, double cx, double phase, double wave)
{
    auto polygon = std::make_unique<CQVPolygonShape>(kPolyPolygon, n, true);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * (i + phase) / n;
        const double r = 100 + 4 * std::sin(12 * a + wave);
        polygon->GetPoint(i) = {Fixed(std::lround((cx + r * std::cos(a)) * 65536)),
                                Fixed(std::lround(r * std::sin(a) * 65536))};
    }
    polygon->UpdateExtents();
    return polygon;
}

struct Case {
    std::unique_ptr<CQVPolygonShape> first;
    std::unique_ptr<CQVPolygonShape> second;
    geosoracle::Oracle::Geometry geosFirst;
    geosoracle::Oracle::Geometry geosSecond;
    double area = 0;
};

Case MakeCase(const geosoracle::Oracle& geos, CEdgeTracer::Mode mode, int n)
{
    auto first = Ring(n, 0, 0.0, 0.0);
    auto second = Ring(n, 3, 0.37, M_PI / 2);
    auto gFirst = geos.Polygon(*first);
    auto gSecond = geos.Polygon(*second);
    Case c{std::move(first), std::move(second), std::move(gFirst), std::move(gSecond), 0};
    const auto result = mode == CEdgeTracer::Mode::Union ? geos.Union(c.geosFirst, c.geosSecond)
                                                         : geos.Difference(c.geosSecond, c.geosFirst);
    c.area = geos.Area(result);
    return c;
}

// Our run, checked; false when it did not make GEOS's shape.
bool Ours(CEdgeTracer::Mode mode, Case& c, double* seconds)
{
    CMetaContext context;
    std::vector<std::unique_ptr<CQVShape>> made;
    const double start = ThreadSeconds();
    const CEdgeTracer::Outcome outcome = CEdgeTracer::Run(mode, *c.first, *c.second, context, made);
    *seconds += ThreadSeconds() - start;
    return outcome == CEdgeTracer::Outcome::Made &&
           std::fabs(geosoracle::ResultArea(made) - c.area) <= 1e-6 * c.area;
}

bool Theirs(const geosoracle::Oracle& geos, CEdgeTracer::Mode mode, Case& c, double* seconds)
{
    const double start = ThreadSeconds();
    const auto result = mode == CEdgeTracer::Mode::Union ? geos.Union(c.geosFirst, c.geosSecond)
                                                         : geos.Difference(c.geosSecond, c.geosFirst);
    *seconds += ThreadSeconds() - start;
    return result && std::fabs(geos.Area(result) - c.area) <= 1e-9 * c.area;
}

void Run(benchmark::State& state, CEdgeTracer::Mode mode)
{
    KeepFreedMemory();
    geosoracle::Oracle geos;
    std::vector<Case> cases;
    for (int n : kSizes)
        cases.push_back(MakeCase(geos, mode, n));
    double warm = 0;
    for (Case& c : cases)
        if (!Ours(mode, c, &warm) || !Theirs(geos, mode, c, &warm)) {
            state.SkipWithError("the operation did not make GEOS's shape");
            return;
        }
    std::vector<double> ours(cases.size(), 0.0);
    std::vector<double> theirs(cases.size(), 0.0);
    for (auto _ : state) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (!Ours(mode, cases[i], &ours[i]) || !Theirs(geos, mode, cases[i], &theirs[i])) {
                state.SkipWithError("the operation did not make GEOS's shape");
                return;
            }
        }
    }
    const double runs = double(state.iterations());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string size = std::to_string(kSizes[i] / 1000) + "k";
        state.counters["ms_" + size] = ours[i] * 1000 / runs;
        state.counters["geos_ms_" + size] = theirs[i] * 1000 / runs;
        state.counters["x_geos_" + size] = ours[i] / theirs[i];
    }
    state.counters["exponent_1k_100k"] = std::log(ours[2] / ours[0]) / std::log(100.0);
    state.counters["exponent_10k_100k"] = std::log(ours[2] / ours[1]) / std::log(10.0);
}

void BM_AddRings(benchmark::State& state)
{
    Run(state, CEdgeTracer::Mode::Union);
}
BENCHMARK(BM_AddRings)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SubtractRings(benchmark::State& state)
{
    Run(state, CEdgeTracer::Mode::Difference);
}
BENCHMARK(BM_SubtractRings)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
