// Straight segments through the device context against the same segments stroked with cairo
// directly (aliased, the same width), on images of the same size, in the same run.
// The "ratio" counter of BM_DcOverCairo is the device context's time over cairo's.

#include "platform/drawing/DC.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <random>
#include <vector>

namespace {

// Strokes one shared list of random segments through CDC and through cairo, and times both at pen
// widths 1 and 4. Two benchmarks time each side alone; the third runs both in every iteration and
// reports the ratio of their summed times. CairoTarget sets cairo to black, aliased strokes of the
// pen's width.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSegments = 100000;

struct Segment {
    POINT a, b;
};

const std::vector<Segment>& Segments()
{
    // Built once, on the first call. The fixed seed gives the same segments in each run with the
    // same standard library.
    static const std::vector<Segment> segments = [] {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1), d(-40, 40);
        std::vector<Segment> out;
        for (int i = 0; i < kSegments; ++i) {
            POINT a{x(rng), y(rng)};
            // An end lies at most 40 pixels from its start on each axis, so it can fall outside
            // the image: 1023 + 40 is 1063.
            out.push_back({a, {a.x + d(rng), a.y + d(rng)}});
        }
        return out;
    }();
    return segments;
}

void DrawDC(CDC& dc)
{
    for (const Segment& s : Segments()) {
        dc.MoveTo(s.a.x, s.a.y);
        dc.LineTo(s.b.x, s.b.y);
    }
}

void DrawCairo(cairo_t* cr)
{
    for (const Segment& s : Segments()) {
        // The half puts the line on pixel centres: at y = 20 a horizontal line of width 1 covers
        // 20 to 21, exactly one row.
        cairo_move_to(cr, s.a.x + 0.5, s.a.y + 0.5);
        cairo_line_to(cr, s.b.x + 0.5, s.b.y + 0.5);
        // Stroking clears the path, so each segment is a stroke of its own.
        cairo_stroke(cr);
    }
}

struct CairoTarget {
    explicit CairoTarget(int width)
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
        cr = cairo_create(surface);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_source_rgb(cr, 0, 0, 0);
    }
    ~CairoTarget()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    cairo_surface_t* surface;
    cairo_t* cr;
};

void BM_DcSegments(benchmark::State& state)
{
    CDC dc;
    dc.CreateImage(kWidth, kHeight);
    CPen pen(PS_SOLID, int(state.range(0)), RGB(0, 0, 0));
    dc.SelectObject(&pen);
    for (auto _ : state) {
        DrawDC(dc);
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_DcSegments)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_CairoSegments(benchmark::State& state)
{
    CairoTarget target(int(state.range(0)));
    for (auto _ : state) {
        DrawCairo(target.cr);
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_CairoSegments)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Both in one loop, alternating, so that the ratio sees the same machine load.
void BM_DcOverCairo(benchmark::State& state)
{
    const int width = int(state.range(0));
    CDC dc;
    dc.CreateImage(kWidth, kHeight);
    CPen pen(PS_SOLID, width, RGB(0, 0, 0));
    dc.SelectObject(&pen);
    CairoTarget target(width);
    using Clock = std::chrono::steady_clock;
    Clock::duration dcTime{}, cairoTime{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        DrawDC(dc);
        auto t1 = Clock::now();
        DrawCairo(target.cr);
        // Finishes pending drawing, so that its cost falls before t2.
        cairo_surface_flush(target.surface);
        auto t2 = Clock::now();
        dcTime += t1 - t0;
        cairoTime += t2 - t1;
    }
    // Converted before dividing, as whole ticks would truncate: 30 over 20 gives 1.5, not 1.
    state.counters["ratio"] = double(dcTime.count()) / double(cairoTime.count());
}
BENCHMARK(BM_DcOverCairo)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
