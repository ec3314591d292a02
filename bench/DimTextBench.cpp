// 10,000 dimension texts (value and two tolerance lines, laid out in their boxes) drawn into
// a 1920 x 1080 image, against the same strings drawn as plain text in the same run: the
// ratio of the two is the cost of the dimension text's layout and tolerance fonts.

#include "dimensions/QVDimStr.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTexts = 10000;

struct Scene {
    Scene()
    {
        dc.CreateImage(1920, 1080);
        CDrawContext measure(&dc, &mapper);
        texts.reserve(kTexts);
        for (int i = 0; i < kTexts; ++i) {
            auto text = std::make_unique<CQVDimStr>(true, nullptr);
            text->font.lfCharSet = 0;
            std::strcpy(text->font.lfFaceName, "DejaVu Sans");
            text->SetShapeHandle(0, {IntToFixed(40 + (i * 37) % 1840), IntToFixed(20 + (i * 53) % 1040)});
            text->SetStrings(&measure, std::to_string(i % 1000) + ".25", "+0.1", "-0.05");
            texts.push_back(std::move(text));
        }
    }
    CDC dc;
    CMapper mapper;
    std::vector<std::unique_ptr<CQVDimStr>> texts;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_PlainText(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state) {
        CDrawContext dc(&scene.dc, &scene.mapper);
        for (const auto& text : scene.texts) {
            dc.SetFont(text->font);
            const POINT at = scene.mapper.PointToView(text->corners[0]);
            scene.dc.TextOut(at.x, at.y, text->value);
            scene.dc.TextOut(at.x + 30, at.y, text->tolerance1);
            scene.dc.TextOut(at.x + 30, at.y + 8, text->tolerance2);
            dc.RestoreFont();
        }
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_PlainText)->Unit(benchmark::kMillisecond);

void BM_DimensionText(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state) {
        CDrawContext dc(&scene.dc, &scene.mapper);
        for (const auto& text : scene.texts)
            text->Draw(dc);
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_DimensionText)->Unit(benchmark::kMillisecond);

} // namespace
