// One zoom step of the zoom tool (a click zooms in 2X about the clicked point, an Alt click out
// again), each with the repaint of the window and the idle pass that follows it in the program
// (every update handler of the view, as the ribbon and menus run them), over the dense part of a
// drawing of 100,000 short lines, against the same steps over a drawing of 1,000 lines laid out
// alike (ratio_to_1k), interleaved in one run on windows already painted once.

#include "BenchMenuHost.h"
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
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
// The middle of the dense part.
const LongPoint kDenseMiddle{800 * 65536, 500 * 65536};

class CBenchHost : public CBenchMenuHost {
public:
    CBenchHost() : CBenchMenuHost({kWidth, kHeight}) {}

    void Paint(CZandrelView& view)
    {
        CDC dc;
        dc.AttachSurface(backing);
        CRgn clip;
        clip.CreateRectRgn(0, 0, kWidth, kHeight);
        dc.SelectClipRgn(&clip);
        view.OnPaint(dc);
        cairo_surface_flush(backing);
    }
    // Pixels that are not the white of the paper.
    int InkedPixels() const
    {
        const auto* data = cairo_image_surface_get_data(backing);
        const int stride = cairo_image_surface_get_stride(backing);
        int inked = 0;
        for (int y = 0; y < kHeight; y += 4)
            for (int x = 0; x < kWidth; x += 4)
                if ((reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF) != 0xFFFFFF)
                    ++inked;
        return inked;
    }
};

// Half the lines are strewn over a 1600 x 1000 point drawing, half packed into a 100 point
// square about (800, 500), the middle of the window that the zoom steps keep in place.
struct Fixture {
    explicit Fixture(int lines)
    {
        SetUpPlainDrawing(doc, 1600, 1000);
        CLayer& layer = doc.GetLayer(0);
        std::mt19937 random(7);
        const auto at = [&random](double from, double span) {
            return Fixed((from + std::uniform_real_distribution<double>(0, span)(random)) * 65536);
        };
        for (int i = 0; i < lines; ++i) {
            const bool dense = i % 2 == 0;
            const LongPoint a =
                dense ? LongPoint{at(750, 100), at(450, 100)} : LongPoint{at(0, 1600), at(0, 1000)};
            const LongPoint b{a.x + at(-3, 6), a.y + at(-3, 6)};
            auto* line = new CQVLineShape(a, b, 0);
            line->UpdateExtents();
            layer.m_shapes.push_back(line);
        }
        view.OnSize(kWidth, kHeight);
        view.OnInitialUpdate(doc);
        host.Paint(view);
        updateIds = UpdateHandlerIds(view);
    }
    ~Fixture() { view.OnDestroy(); }

    // One zoom step about the dense part and the repaint after it; the seconds it took.
    double Step(bool in, int expectedShift)
    {
        const auto start = std::chrono::steady_clock::now();
        view.SaveUndo(0);
        view.ZoomAboutPoint(in ? 2.0 : 0.5, in ? 1 : -1, kDenseMiddle, true);
        host.Paint(view);
        RunUpdateHandlers(view, updateIds);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (doc.m_zoom.shift != expectedShift || host.InkedPixels() == 0)
            failed = true;
        return seconds;
    }

    CBenchHost host;
    CZandrelDoc doc;
    CZandrelView view{host};
    std::vector<UINT> updateIds;
    bool failed = false;
};

void BM_ZoomStep(benchmark::State& state)
{
    Fixture dense(100000);
    Fixture sparse(1000);
    const int shift = dense.doc.m_zoom.shift;
    double denseSeconds = 0;
    double sparseSeconds = 0;
    for (auto _ : state) {
        denseSeconds += dense.Step(true, shift + 1) + dense.Step(false, shift);
        sparseSeconds += sparse.Step(true, shift + 1) + sparse.Step(false, shift);
    }
    if (dense.failed || sparse.failed)
        state.SkipWithError("a zoom step did not change the zoom or painted nothing");
    state.counters["ms_per_step_100k"] = denseSeconds * 1000 / 2 / double(state.iterations());
    state.counters["ratio_to_1k"] = denseSeconds / sparseSeconds;
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
