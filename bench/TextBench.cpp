// Text measuring and drawing through the font engine, graphics-object fills, and filling the
// character-style table of a pasted text.
// Layout measures character by character, so the per-character extent is the hot path.

#include "KeepFreedMemory.h"
#include "platform/drawing/FontEngine.h"
#include "platform/drawing/Graphics.h"
#include "shapes/attributes/StyledText.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string kParagraph =
    "The quick brown fox jumps over the lazy dog. Area 12 m\xB2, angle 45\xB0, 3\xBD in. "
    "Pack my box with five dozen liquor jugs.";

LOGFONTA Font(LONG height)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "Arial");
    return lf;
}

void BM_ExtentPerCharacter(benchmark::State& state)
{
    CFontEngine& engine = CFontEngine::Shared();
    const LOGFONTA lf = Font(-16);
    for (auto _ : state) {
        LONG width = 0;
        for (char c : kParagraph)
            width += engine.GetTextExtent(lf, &c, 1).cx;
        benchmark::DoNotOptimize(width);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kParagraph.size()));
}
BENCHMARK(BM_ExtentPerCharacter);

void BM_ExtentWholeString(benchmark::State& state)
{
    CFontEngine& engine = CFontEngine::Shared();
    const LOGFONTA lf = Font(-16);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.GetTextExtent(lf, kParagraph.data(), int(kParagraph.size())));
}
BENCHMARK(BM_ExtentWholeString);

// Many fonts in turn (styled text switches fonts per run).
void BM_ExtentFontSwitch(benchmark::State& state)
{
    CFontEngine& engine = CFontEngine::Shared();
    for (auto _ : state)
        for (LONG h = 8; h < 40; ++h)
            benchmark::DoNotOptimize(engine.GetTextExtent(Font(-h), "Wg", 2));
}
BENCHMARK(BM_ExtentFontSwitch);

void BM_TextOutLine(benchmark::State& state)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1000, 40);
    cairo_t* cr = cairo_create(s);
    CFontEngine& engine = CFontEngine::Shared();
    const LOGFONTA lf = Font(-16);
    TextOutState st;
    st.align = TA_BASELINE;
    for (auto _ : state)
        engine.TextOut(cr, lf, 2, 30, kParagraph.data(), int(kParagraph.size()), st);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}
BENCHMARK(BM_TextOutLine);

void BM_SmoothPolygonFill(benchmark::State& state)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 400);
    CGraphics g(s);
    g.SetSmoothingMode(state.range(0) ? SmoothingMode::AntiAlias : SmoothingMode::None);
    CGpSolidBrush brush(MakeARGB(128, 10, 20, 200));
    const GpPointF quad[] = {{10.3f, 20.7f}, {380.1f, 40.2f}, {370.9f, 60.4f}, {12.2f, 41.8f}};
    for (auto _ : state)
        g.FillPolygon(brush, quad, 4);
    cairo_surface_destroy(s);
}
BENCHMARK(BM_SmoothPolygonFill)->Arg(0)->Arg(1);

} // namespace

namespace {

// A pasted text of n characters, each in a style of its own: the time per character
// (ns_per_style) and the ratio to copying the same styles into a table already allocated
// (ratio_to_copy), timed in the same loop. The style table's look-up must not grow with its
// length, so both stay put from 1,000 to 32,000 styles. Freed memory stays with the process:
// both sides run on memory touched before. Each run checks that no style was merged or lost.
void BM_StyleTableFill(benchmark::State& state)
{
    KeepFreedMemory();
    const int count = int(state.range(0));
    std::vector<CStyledTextStyle> styles(std::size_t(count), CStyledTextStyle{});
    for (int i = 0; i < count; ++i) {
        styles[std::size_t(i)].color = COLORREF(i);
        styles[std::size_t(i)].font = Font(-12);
    }
    std::vector<CStyledTextStyle> copy;
    double filling = 0;
    double copying = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto start = Clock::now();
        copy.assign(styles.begin(), styles.end());
        benchmark::DoNotOptimize(copy.data());
        copying += std::chrono::duration<double>(Clock::now() - start).count();
        CStyledText text;
        start = Clock::now();
        for (const CStyledTextStyle& style : styles)
            text.AppendChar('x', style);
        filling += std::chrono::duration<double>(Clock::now() - start).count();
        if (text.GetStyles().size() != styles.size()) {
            state.SkipWithError("styles were merged or lost");
            return;
        }
    }
    state.counters["ns_per_style"] = filling * 1e9 / double(state.iterations()) / count;
    state.counters["ratio_to_copy"] = filling / copying;
}
BENCHMARK(BM_StyleTableFill)->Arg(1000)->Arg(32000)->Unit(benchmark::kMillisecond);

} // namespace
