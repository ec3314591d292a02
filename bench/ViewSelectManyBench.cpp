// Selecting many shapes at once: Select Special of every shape and a marquee over the whole
// drawing, on 1,000 and on 100,000 lines. Each is reported as its time per shape
// (ns_per_shape: level from 1k to 100k when the selection grows no faster than the layer) and
// as a ratio to one pass over the layer's shapes reading their boxes (ratio_to_pass), timed in
// the same run. Each run checks that every shape ended selected.

#include "BenchViewHost.h"
#include "LineDrawing.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "shapes/QVShape.h"
#include "view/models/SelectMatchingCriteria.h"
#include "view/ZandrelView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Fixture {
    explicit Fixture(int lines) : doc(MakeLineDrawing(lines))
    {
        view.OnSize(800, 600);
        view.OnInitialUpdate(*doc);
    }
    ~Fixture() { view.OnDestroy(); }

    double PassSeconds()
    {
        const auto start = Clock::now();
        std::int64_t sum = 0;
        for (CQVShape* shape : doc->GetLayer(0).m_shapes)
            sum += shape->GetExtents()->left + shape->GetExtents()->bottom;
        benchmark::DoNotOptimize(sum);
        return Since(start);
    }

    CBenchViewHost host{{0, 0}};
    std::unique_ptr<CZandrelDoc> doc;
    CZandrelView view{host};
};

// range(0): the lines; range(1): 0 Select Special, 1 the marquee.
void BM_SelectMany(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const bool marquee = state.range(1) == 1;
    Fixture fixture(lines);
    const SelectMatchingCriteria everything;
    const LongRect whole{-0x10000, -0x10000, lines * 0x100 + 0x10000, 0x650000};
    double selecting = 0;
    double passes = 0;
    for (auto _ : state) {
        fixture.view.GetSelection().clear();
        passes += fixture.PassSeconds();
        const auto start = Clock::now();
        if (marquee)
            fixture.view.SelectShapesInRect(whole, false);
        else
            fixture.view.SelectMatching(everything);
        selecting += Since(start);
        if (fixture.view.GetSelection().size() != std::size_t(lines)) {
            state.SkipWithError("not every shape was selected");
            return;
        }
    }
    state.counters["ns_per_shape"] = selecting * 1e9 / double(state.iterations()) / lines;
    state.counters["ratio_to_pass"] = selecting / passes;
}

} // namespace

BENCHMARK(BM_SelectMany)
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Args({1000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);
