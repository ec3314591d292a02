// Text measuring and drawing through the font engine, and graphics-object fills.
// Layout measures character by character, so the per-character extent is the hot path.

#include "platform/FontEngine.h"
#include "platform/Graphics.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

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
