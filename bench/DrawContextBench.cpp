// A drawing's lines in each pen family, stroked through the drawing context into a full-HD
// image, against raw cairo stroking the same segments (the ratio_to_cairo counter).

#include "PenFamilies.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/DC.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using namespace penfamilies;

void BM_StrokeSegments(benchmark::State& state)
{
    const Family family = Family(state.range(0));
    const double baseline = RawCairoSeconds(family);
    CDC dc;
    dc.CreateImage(kWidth, kHeight);
    CMapper mapper;
    CDrawContext ctx(&dc, &mapper);
    ctx.SetPen(PenOf(family));
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const Segment& s : Segments()) {
            ctx.MoveTo(s.a);
            ctx.LineTo(s.b);
        }
        benchmark::DoNotOptimize(dc.GetPixel(0, 0));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(kSegments));
    state.counters["ratio_to_cairo"] = seconds / double(state.iterations()) / baseline;
}
BENCHMARK(BM_StrokeSegments)
    ->ArgName("family")
    ->Arg(kSolid1)
    ->Arg(kBlade4)
    ->Arg(kDashed)
    ->Arg(kTranslucent)
    ->Unit(benchmark::kMillisecond);

} // namespace
