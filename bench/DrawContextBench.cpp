// A drawing's lines in each pen family, stroked through the drawing context's MoveTo/LineTo into
// a full-HD image, against aliased cairo stroking the same segments in the same loop, turn about
// (the ratio_to_cairo counter). A run whose strokes inked nothing is an error, not a time.

#include "PenFamilies.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using namespace penfamilies;

// Some pixel of the image differs from the white it was made with.
bool Inked(CDC& dc)
{
    for (int y = 0; y < kHeight; y += 3)
        for (int x = 0; x < kWidth; x += 3)
            if ((dc.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return true;
    return false;
}

void BM_StrokeSegments(benchmark::State& state)
{
    const Family family = Family(state.range(0));
    CairoBaseline baseline(family);
    CDC dc;
    dc.CreateImage(kWidth, kHeight);
    CMapper mapper;
    CDrawContext ctx(&dc, &mapper);
    ctx.SetPen(PenOf(family));
    auto strokeAll = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (const Segment& s : Segments()) {
            ctx.MoveTo(s.a);
            ctx.LineTo(s.b);
        }
        benchmark::DoNotOptimize(dc.GetPixel(0, 0));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    strokeAll(); // the image's memory touched before anything is timed
    if (!baseline.Inked() || !Inked(dc)) {
        state.SkipWithError("the strokes inked nothing");
        return;
    }
    double seconds = 0, cairoSeconds = 0;
    for (auto _ : state) {
        seconds += strokeAll();
        state.PauseTiming();
        cairoSeconds += baseline.Seconds();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(kSegments));
    state.counters["ratio_to_cairo"] = seconds / cairoSeconds;
}
BENCHMARK(BM_StrokeSegments)
    ->ArgName("family")
    ->Arg(kSolid1)
    ->Arg(kBlade4)
    ->Arg(kDashed)
    ->Arg(kTranslucent)
    ->Arg(kRound4)
    ->Unit(benchmark::kMillisecond);

} // namespace
