// The gradient editor's redraw while it previews in the drawing: a stop's colour changes, the
// editor's preview and stop strip are painted and the drawing view, whose 100,000 rectangles
// are all filled with that gradient, repaints whole. Against a plain repaint of the same
// drawing, measured alternately in one loop (ratio_to_repaint; the goal is within 2x).
//
// ZANDREL_GRADIENT_BENCH_SHAPES overrides the count.

#include "BenchSize.h"
#include "BenchViewHost.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/drawing/DC.h"
#include "shapes/QVRectangle.h"
#include "view/models/GradientEditModel.h"
#include "view/ZandrelView.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <cstdlib>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPreviewSide = 240;

long ShapeCount()
{
    return BenchSize("ZANDREL_GRADIENT_BENCH_SHAPES", 100'000);
}

class CBenchHost : public CBenchViewHost {
public:
    CBenchHost() : CBenchViewHost({kWidth, kHeight}) {}

    // 0xRRGGBB at (x, y) of the backing image.
    std::uint32_t Pixel(int x, int y) const
    {
        const auto* row = cairo_image_surface_get_data(backing) + y * cairo_image_surface_get_stride(backing);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }
};

// A drawing of small rectangles in a grid over the page, each filled with one gradient of the
// drawing, white to black.
struct Fixture {
    Fixture()
    {
        SetUpPlainDrawing(doc, kWidth, kHeight);
        const int slot = doc.GetGradientCount();
        gradient = &doc.GetGradientSlots()[std::size_t(slot)];
        gradient->Clear();
        gradient->positions = {0.0, 1.0};
        gradient->colours = {RGB(255, 255, 255), RGB(0, 0, 0)};
        doc.SetGradientCount(slot + 1);
        CPackedItem entry(CPackedItem::kGradient);
        entry.SetIndex(doc, slot);
        doc.GetFillList().push_back(std::move(entry));
        const FillModel fill(kAttrFillIndex, std::int32_t(doc.GetFillList().size()) - 1);

        const long count = ShapeCount();
        const int across = 400;
        CLayer& layer = doc.GetLayer(0);
        for (long i = 0; i < count; ++i) {
            const int x = int(i % across) * kWidth / across, y = int(i / across % 250) * kHeight / 250;
            auto* rect = new CQVRectangle(CQVRectangle::kCornered);
            const LongRect box{IntToFixed(x), IntToFixed(y), IntToFixed(x + 4), IntToFixed(y + 4)};
            for (int c = 0; c < 4; ++c)
                rect->corners[c] = box.GetCorner(c);
            rect->SetFillModel(fill);
            rect->UpdateExtents();
            layer.m_shapes.push_back(rect);
        }
        // One large rectangle on top, whose colours are checked.
        auto* top = new CQVRectangle(CQVRectangle::kCornered);
        const LongRect box{0, 0, IntToFixed(400), IntToFixed(200)};
        for (int c = 0; c < 4; ++c)
            top->corners[c] = box.GetCorner(c);
        top->SetFillModel(fill);
        top->UpdateExtents();
        layer.m_shapes.push_back(top);
        view.OnSize(kWidth, kHeight);
        view.OnInitialUpdate(doc);
        preview.CreateImage(kPreviewSide, kPreviewSide);
        strip.CreateImage(kPreviewSide, 30);
    }
    ~Fixture() { view.OnDestroy(); }

    CBenchHost host;
    CZandrelDoc doc;
    CZandrelView view{host};
    CGradientPack* gradient = nullptr;
    CDC preview;
    CDC strip;
};

void BM_GradientPreviewRedraw(benchmark::State& state)
{
    Fixture f;
    CGradientEditModel model(&f.doc, *f.gradient);
    model.SetPreview(true);
    using Clock = std::chrono::steady_clock;
    Clock::duration redraw{}, plain{};
    int turn = 0;
    std::uint32_t lastShown = 0;
    for (auto _ : state) {
        // The first stop turns red and back, so that each redraw shows a change.
        const COLORREF colour = turn++ % 2 == 0 ? RGB(255, 0, 0) : RGB(255, 255, 255);
        const auto t0 = Clock::now();
        model.Displayed().colours[0] = colour;
        model.Changed();
        model.Displayed().Fill(f.preview, RECT{0, 0, kPreviewSide, kPreviewSide}, 255);
        model.Displayed().FillLinearPreview(f.strip, RECT{0, 0, kPreviewSide, 24}, -90, 255);
        f.host.PaintWhole(f.view);
        const auto t1 = Clock::now();
        // The drawing shows the edit: the top rectangle near its left edge changes colour with
        // the first stop at every redraw.
        const POINT at = f.view.GetMapper().PointToView({IntToFixed(20), IntToFixed(100)});
        const POINT origin = f.view.GetScrollOrigin(true);
        const std::uint32_t shown = f.host.Pixel(int(at.x - origin.x), int(at.y - origin.y));
        if (turn > 1 && shown == lastShown)
            state.SkipWithError("the drawing does not show the edited gradient");
        lastShown = shown;
        const auto t2 = Clock::now();
        f.host.PaintWhole(f.view);
        const auto t3 = Clock::now();
        redraw += t1 - t0;
        plain += t3 - t2;
    }
    state.counters["ratio_to_repaint"] = double(redraw.count()) / double(plain.count());
    state.counters["redraw_ms"] = std::chrono::duration<double, std::milli>(redraw).count() /
                                  double(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_GradientPreviewRedraw)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
