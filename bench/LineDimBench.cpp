// 10,000 linear dimensions laid out and measured (RecalcDim, then UpdateMeasure with its value
// text, layout on a memory device context of the view), against measuring their 10,000 value
// strings alone in the same run: the ratio is the cost of the layout, the number formatting
// and the text placement around the text measurement.

#include "dimensions/DimensionClasses.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "tests/support/FakeShapeDocument.h"
#include "tests/support/FakeShapeView.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDimensions = 10000;

struct Scene {
    Scene()
    {
        document.dimUnit.SetUnits(CDimUnit::kUnitsDecimalInches, false, 2, 72, 0, 0);
        DimStandard standard;
        DimFormat format;
        format.tolerance = DimFormat::kToleranceTwo;
        dims.reserve(kDimensions);
        for (int i = 0; i < kDimensions; ++i) {
            // The kind runs through 0, 1 and 2 and the last argument through 0 to 89. For i = 100
            // they are 1 and 10, the first anchor is (140, 320), the second (270, 350) and the
            // position (240, 290).
            const std::int32_t kind = i % 3;
            auto dim = std::make_unique<CQVLineDim>(standard, format, 2, 2, kind, IntToFixed(i % 90));
            const LongPoint a1{IntToFixed(40 + (i * 37) % 1800), IntToFixed(20 + (i * 53) % 1000)};
            dim->SetShapeHandle(CQVLineDim::kAnchor1, a1);
            // The x offset is at least 30, so the two anchors never coincide.
            dim->SetShapeHandle(CQVLineDim::kAnchor2, a1 + LongPoint{IntToFixed(30 + i % 200), IntToFixed(i % 70)});
            dim->SetShapeHandle(CQVLineDim::kPosition, a1 + LongPoint{IntToFixed(i % 250), IntToFixed(-30)});
            // The face is set before the first measuring, and BM_ValueStringsAlone sets the same
            // one, so both sides ask for the same typeface.
            std::strcpy(dim->GetDimStr()->font.lfFaceName, "DejaVu Sans");
            dim->RecalcDim(view.GetMapper());
            // Measuring here fills in the strings that BM_ValueStringsAlone later reads from each
            // dimension, so that benchmark depends on this call.
            dim->UpdateMeasure(&view);
            dims.push_back(std::move(dim));
        }
    }
    // The view is built from the document's address, so the document must stay declared before it.
    testsupport::CFakeShapeDocument document;
    testsupport::CFakeShapeView view{&document};
    std::vector<std::unique_ptr<CQVLineDim>> dims;
};

Scene& GetScene()
{
    // Built on the first call, which each benchmark makes before its timed loop, and then shared,
    // so neither times the construction.
    static Scene scene;
    return scene;
}

void BM_ValueStringsAlone(benchmark::State& state)
{
    Scene& scene = GetScene();
    CQVDimStr text(true, nullptr);
    std::strcpy(text.font.lfFaceName, "DejaVu Sans");
    for (auto _ : state) {
        // One context per iteration serves all 10,000 strings, so its creation is timed but spread
        // thin.
        std::unique_ptr<CDC> dc = scene.view.CreateClientDC();
        CDrawContext measure(dc.get(), &scene.view.GetMapper());
        for (const auto& dim : scene.dims) {
            const CQVDimStr& shown = *dim->GetDimStr();
            text.SetStrings(&measure, shown.value, shown.tolerance1, shown.tolerance2);
        }
    }
    state.SetItemsProcessed(state.iterations() * kDimensions);
}
BENCHMARK(BM_ValueStringsAlone)->Unit(benchmark::kMillisecond);

void BM_LinearDimensions(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state) {
        // The handles stay as the scene set them, so each pass repeats the same work.
        for (const auto& dim : scene.dims) {
            dim->RecalcDim(scene.view.GetMapper());
            dim->UpdateMeasure(&scene.view);
        }
    }
    state.SetItemsProcessed(state.iterations() * kDimensions);
}
BENCHMARK(BM_LinearDimensions)->Unit(benchmark::kMillisecond);

} // namespace
