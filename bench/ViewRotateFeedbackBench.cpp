// The rotate tool's feedback while the pointer turns the dial: each frame erases the selection
// drawn at the last angle and draws it at the next, every shape turning about its own centre.
// 100,000 selected lines against 1,000 laid out alike, interleaved in one run; ratio_per_shape
// is the time per shape at 100k over the time per shape at 1k, near 1 when a frame costs only
// the turning and drawing of each shape. Each run checks that the feedback inks the image and
// that erasing it gives back the image byte for byte.

#include "BenchViewHost.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/drawing/DC.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVShape.h"
#include "tools/TurnedSelection.h"
#include "view/ZandrelView.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct Fixture {
    explicit Fixture(int lines)
    {
        SetUpPlainDrawing(doc, 800, 600);
        CLayer& layer = doc.GetLayer(0);
        // A grid of short lines over the window, as many to a cell as it takes.
        for (int i = 0; i < lines; ++i) {
            const int x = 20 + (i * 7) % 760;
            const int y = 20 + (i / 109 * 3) % 560;
            auto* line = new CQVLineShape(LongPoint{IntToFixed(x), IntToFixed(y)},
                                          LongPoint{IntToFixed(x + 6), IntToFixed(y + 2)}, 0);
            line->UpdateExtents();
            layer.m_shapes.push_back(line);
        }
        view.OnSize(kWidth, kHeight);
        view.OnInitialUpdate(doc);
        for (CQVShape* shape : layer.m_shapes)
            view.GetSelection().push_back(shape);
        dc.AttachSurface(host.backing);
        dc.SetROP2(R2_NOT);
        Image(blank);
    }
    ~Fixture() { view.OnDestroy(); }

    // The image's colours: the fourth byte of each pixel is unused in an RGB image (the device
    // context sets it when it inverts a pixel), so it is left out.
    void Image(std::vector<std::uint32_t>& into)
    {
        cairo_surface_flush(host.backing);
        const auto* data = cairo_image_surface_get_data(host.backing);
        const int stride = cairo_image_surface_get_stride(host.backing);
        into.clear();
        for (int y = 0; y < kHeight; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
            for (int x = 0; x < kWidth; ++x)
                into.push_back(row[x] & 0x00FFFFFFu);
        }
    }

    // One frame: the feedback at the last angle erased, at the next one drawn.
    double Frame()
    {
        const auto start = std::chrono::steady_clock::now();
        if (drawn)
            turned.Draw(view, dc, angle, kPivotCentre, {});
        angle = (angle + IntToFixed(5)) % IntToFixed(360);
        turned.Draw(view, dc, angle, kPivotCentre, {});
        drawn = true;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    void Check()
    {
        std::vector<std::uint32_t> now;
        Image(now);
        if (now == blank)
            failed = true; // the feedback drew nothing
        turned.Draw(view, dc, angle, kPivotCentre, {});
        drawn = false;
        Image(now);
        if (now != blank)
            failed = true; // erasing left a trace
    }

    CBenchViewHost host{{kWidth, kHeight}};
    CZandrelDoc doc;
    CZandrelView view{host};
    CDC dc;
    CTurnedSelection turned;
    std::vector<std::uint32_t> blank;
    Fixed angle = 0;
    bool drawn = false;
    bool failed = false;
};

void BM_RotateFeedbackFrame(benchmark::State& state)
{
    Fixture many(100000);
    Fixture few(1000);
    many.Frame();
    few.Frame();
    double manySeconds = 0;
    double fewSeconds = 0;
    for (auto _ : state) {
        manySeconds += many.Frame();
        for (int i = 0; i < 100; ++i)
            fewSeconds += few.Frame();
    }
    many.Check();
    few.Check();
    if (many.failed || few.failed)
        state.SkipWithError("the feedback drew nothing or left a trace");
    state.counters["ms_per_frame_100k"] = manySeconds * 1e3 / double(state.iterations());
    state.counters["ratio_per_shape"] = manySeconds / fewSeconds;
}
BENCHMARK(BM_RotateFeedbackFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
