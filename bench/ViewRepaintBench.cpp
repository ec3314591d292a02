// A full repaint of a drawing of 100,000 lines through the drawing view at full HD, in each pen
// family, against aliased cairo stroking the same segments in the same loop, turn about
// (ratio_to_cairo); and a 64 x 64 repaint against the full one (ratio_to_full).

#include "BenchViewHost.h"
#include "PenFamilies.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/Rgn.h"
#include "shapes/QVLineShape.h"
#include "view/ZandrelView.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace penfamilies;

// The view's window: a backing image and nothing else.
class CBenchHost : public CBenchViewHost {
public:
    CBenchHost() : CBenchViewHost({kWidth, kHeight}) {}

    void Paint(CZandrelView& view, const RECT& part)
    {
        CDC dc;
        dc.AttachSurface(backing);
        CRgn clip;
        clip.CreateRectRgn(part.left, part.top, part.right, part.bottom);
        dc.SelectClipRgn(&clip);
        view.OnPaint(dc);
        cairo_surface_flush(backing);
    }
};

// The drawing's segments, placed so that the view shows them at the pixels raw cairo strokes.
struct Fixture {
    explicit Fixture(Family family)
    {
        SetUpPlainDrawing(doc, kWidth, kHeight);
        CLayer& layer = doc.GetLayer(0);
        const PenModel pen = PenOf(family);
        for (const Segment& s : Segments()) {
            auto* line = new CQVLineShape(s.a, s.b, 0);
            line->pen = pen;
            line->UpdateExtents();
            layer.m_shapes.push_back(line);
        }
        view.OnSize(kWidth, kHeight);
        view.OnInitialUpdate(doc);
    }
    ~Fixture() { view.OnDestroy(); }

    double Seconds(const RECT& part)
    {
        const auto start = std::chrono::steady_clock::now();
        host.Paint(view, part);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // Some pixel carries the pen's warm tint (the paper and its marks are grey).
    bool Inked() const
    {
        const unsigned char* data = cairo_image_surface_get_data(host.backing);
        const int stride = cairo_image_surface_get_stride(host.backing);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
                if (int((p >> 16) & 0xFF) > int(p & 0xFF) + 8)
                    return true;
            }
        return false;
    }

    CBenchHost host;
    CZandrelDoc doc;
    CZandrelView view{host};
};

void BM_FullRepaint(benchmark::State& state)
{
    const Family family = Family(state.range(0));
    CairoBaseline baseline(family);
    Fixture fixture(family);
    fixture.Seconds({0, 0, kWidth, kHeight}); // the backing image touched before anything is timed
    if (!baseline.Inked() || !fixture.Inked()) {
        state.SkipWithError("the repaint or the baseline inked nothing");
        return;
    }
    double seconds = 0, cairoSeconds = 0;
    for (auto _ : state) {
        seconds += fixture.Seconds({0, 0, kWidth, kHeight});
        state.PauseTiming();
        cairoSeconds += baseline.Seconds();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(kSegments));
    state.counters["ratio_to_cairo"] = seconds / cairoSeconds;
}
BENCHMARK(BM_FullRepaint)
    ->ArgName("family")
    ->Arg(kSolid1)
    ->Arg(kBlade4)
    ->Arg(kDashed)
    ->Arg(kTranslucent)
    ->Arg(kRound4)
    ->Unit(benchmark::kMillisecond);

// A small damaged square in the middle of the drawing: only the shapes near it are drawn.
// The full repaint is timed in the same loop, turn about, so both see the same machine.
void BM_SmallRepaint(benchmark::State& state)
{
    Fixture fixture(kSolid1);
    fixture.Seconds({0, 0, kWidth, kHeight});
    if (!fixture.Inked()) {
        state.SkipWithError("the repaint inked nothing");
        return;
    }
    double seconds = 0, full = 0;
    for (auto _ : state) {
        seconds += fixture.Seconds({900, 500, 964, 564});
        state.PauseTiming();
        full += fixture.Seconds({0, 0, kWidth, kHeight});
        state.ResumeTiming();
    }
    state.counters["ratio_to_full"] = seconds / full;
}
BENCHMARK(BM_SmallRepaint)->Unit(benchmark::kMillisecond);

} // namespace
