// Bring To Front, Send To Back and Group of every tenth shape of a 100,000-shape layer, each as
// a ratio to one pass over the layer's shape array (ratio_to_pass). The commands are linear
// in the layer: each is a few passes plus the undo snapshot of the drawing.

#include "BenchViewHost.h"
#include "LineDrawing.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "shapes/QVShape.h"
#include "view/ZandrelView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace {

constexpr int kShapes = 100000;

struct Fixture {
    Fixture() : doc(MakeLineDrawing(kShapes))
    {
        view.OnSize(800, 600);
        view.OnInitialUpdate(*doc);
    }
    ~Fixture() { view.OnDestroy(); }

    CLayer& Layer() { return doc->GetLayer(0); }
    void SelectEveryTenth()
    {
        CSelectionList& selection = view.GetSelection();
        selection.clear();
        const CQVShapeArray& shapes = Layer().m_shapes;
        for (std::size_t i = 0; i < shapes.size(); i += 10)
            selection.push_back(shapes[i]);
    }
    // One pass over the shape array that reads each shape.
    double PassSeconds()
    {
        constexpr int kRuns = 5;
        const auto start = std::chrono::steady_clock::now();
        std::int64_t sum = 0;
        for (int run = 0; run < kRuns; ++run)
            for (CQVShape* shape : Layer().m_shapes)
                sum += shape->GetExtents()->left;
        benchmark::DoNotOptimize(sum);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRuns;
    }
    double CommandSeconds(UINT id)
    {
        const auto start = std::chrono::steady_clock::now();
        view.RunCommand(id);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    CBenchViewHost host{{0, 0}};
    std::unique_ptr<CZandrelDoc> doc;
    CZandrelView view{host};
};

void BM_Arrange(benchmark::State& state)
{
    const UINT id = UINT(state.range(0));
    Fixture fixture;
    const double pass = fixture.PassSeconds();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.SelectEveryTenth();
        state.ResumeTiming();
        seconds += fixture.CommandSeconds(id);
        state.PauseTiming();
        // A group goes again, so that every run groups the same shapes.
        if (id == 40604)
            fixture.view.RunCommand(40605);
        state.ResumeTiming();
    }
    state.counters["ratio_to_pass"] = seconds / double(state.iterations()) / pass;
}
BENCHMARK(BM_Arrange)
    ->ArgName("command")
    ->Arg(40600) // Bring To Front
    ->Arg(40601) // Send To Back
    ->Arg(40604) // Group
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
