// The idle pass of the attribute palettes: every palette control's update handler (swatches,
// opacities, line width, line style, end marks) with 100,000 shapes selected, as a ratio to the
// same pass with one shape selected. ratio_unchanged: nothing changed since the last pass (the
// controls already show it); ratio_changed: each pass follows a change of the selection's
// attributes, so every control is fed again.

#include "BenchViewHost.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/settings/SettingsStore.h"
#include "shapes/QVRectangle.h"
#include "support/ScriptedTrackEvents.h"
#include "view/controls/AttribSettingsDisplay.h"
#include "view/controls/EndmarksDisplay.h"
#include "view/controls/LineWidthDisplay.h"
#include "view/controls/ShowBmpDisplay.h"
#include "view/ZandrelView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr SIZE kClient{800, 600};

class CAttrBenchHost : public CBenchViewHost {
public:
    CAttrBenchHost() : CBenchViewHost(kClient) {}
    CTrackEventSource& GetTrackEvents() override { return events; }
    testsupport::CScriptedTrackEvents events;
};

// One control standing for every kind of palette display.
struct CSink : CAttribSettingsDisplay, CLineWidthDisplay, CEndmarksDisplay, CShowBmpDisplay {
    void SetSwatch(int, std::unique_ptr<CDib>) override { ++fed; }
    RECT GetSwatchRect() const override { return {0, 0, 22, 12}; }
    void FixSwatchRect() override {}
    bool SetOpacity(int) override { return ++fed > 0; }
    void SetLineWidth(int, int) override { ++fed; }
    void SetCaps(std::uint32_t) override { ++fed; }
    void SetPicture(int, HBITMAP bitmap) override
    {
        CBitmap owned;
        owned.Attach(bitmap);
        ++fed;
    }
    long fed = 0;
};

constexpr UINT kControls[] = {41116, 41120, 41123, 41124, 41127, 41128, 41131, 41132, 41133, 41134, 1217, 1218, 1219};

struct Drawing {
    explicit Drawing(int shapes)
    {
        doc.OnNewDocument();
        CLayer& layer = *doc.GetActiveLayer();
        for (int i = 0; i < shapes; ++i) {
            auto* rect = new CQVRectangle(CQVRectangle::kCornered);
            const double x = (i % 300) * 10.0;
            const double y = (i / 300) * 10.0;
            const LongRect box{DoubleToFixed(x), DoubleToFixed(y), DoubleToFixed(x + 8), DoubleToFixed(y + 8)};
            for (int c = 0; c < 4; ++c)
                rect->corners[c] = box.GetCorner(c);
            rect->fill = FillModel(kAttrColor, kPaletteRef + 3);
            rect->UpdateExtents();
            layer.m_shapes.push_back(rect);
        }
        layer.InvalidateShapeIndex();
        view.OnSize(kClient.cx, kClient.cy);
        view.OnInitialUpdate(doc);
        for (CQVShape* shape : layer.m_shapes)
            view.GetSelection().push_back(shape);
    }
    ~Drawing() { view.OnDestroy(); }

    // One idle pass over the palette controls.
    void Pass()
    {
        for (UINT id : kControls) {
            CCmdUI ui(id);
            // The ids' displays differ in kind; one sink stands for them all.
            if (id == 41132)
                ui.SetTarget(static_cast<CLineWidthDisplay*>(&sink));
            else if (id == 41116 || id == 41134)
                ui.SetTarget(static_cast<CEndmarksDisplay*>(&sink));
            else if (id == 41133)
                ui.SetTarget(static_cast<CShowBmpDisplay*>(&sink));
            else
                ui.SetTarget(static_cast<CAttribSettingsDisplay*>(&sink));
            view.RunUpdateHandler(ui);
        }
    }

    // A change of the selection's attributes before the pass.
    void ChangedPass(int k)
    {
        view.ApplyFillOpacityToSelection(100 + (k & 1), false, false);
        Pass();
    }

    template <class F> static double SecondsPerPass(F&& pass, int rounds)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < rounds; ++r)
            pass(r);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
    }

    CAttrBenchHost host;
    CZandrelDoc doc;
    CZandrelView view{host};
    CSink sink;
};

void BM_AttributeIdlePass(benchmark::State& state)
{
    CMemorySettingsStore settings;
    SetAppSettings(&settings);
    {
        Drawing one(1);
        Drawing many(int(state.range(0)));
        one.Pass();
        many.Pass();
        const double oneSeconds = Drawing::SecondsPerPass([&](int) { one.Pass(); }, 2000);
        double seconds = 0;
        long passes = 0;
        for (auto _ : state) {
            seconds += Drawing::SecondsPerPass([&](int) { many.Pass(); }, 100);
            ++passes;
        }
        const double oneChanged = Drawing::SecondsPerPass([&](int k) { one.ChangedPass(k); }, 200);
        const double manyChanged = Drawing::SecondsPerPass([&](int k) { many.ChangedPass(k); }, 3);
        state.counters["ratio_unchanged"] = seconds / double(passes) / oneSeconds;
        state.counters["ratio_changed"] = manyChanged / oneChanged;
        state.counters["us_per_unchanged_pass"] = seconds / double(passes) * 1e6;
        state.counters["ms_per_changed_pass"] = manyChanged * 1e3;
    }
    SetAppSettings(nullptr);
}
BENCHMARK(BM_AttributeIdlePass)->ArgName("shapes")->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
