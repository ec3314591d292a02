// Copy and paste of 10,000 shapes with vertex links and a pattern fill (the shape list written,
// read and placed), as a ratio to storing and loading the same shapes through the archive in the
// same run (ratio_to_archive). Both are linear in the shapes.

#include "BenchViewHost.h"
#include "LineDrawing.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/QVShape.h"
#include "view/ZandrelView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kShapes = 10000;
// A built-in pattern of every drawing's fill list.
constexpr int kPatternIndex = 5;

struct Fixture {
    Fixture() : doc(MakeLineDrawing(kShapes))
    {
        CLayer& layer = doc->GetLayer(0);
        // Neighbouring lines tied at their ends, each with a patterned pen.
        for (std::size_t i = 0; i < layer.m_shapes.size(); ++i) {
            PenModel pen = *layer.m_shapes[i]->GetPenModel();
            pen.kind = kAttrFillIndex;
            pen.value = kPatternIndex;
            layer.m_shapes[i]->SetPenModel(pen);
            if (i % 2 == 1) {
                const int key = ++layer.m_nextLinkKey;
                layer.m_links.AddTail(key, layer.m_shapes[i - 1], 0);
                layer.m_links.AddTail(key, layer.m_shapes[i], 0);
            }
        }
        view.OnSize(800, 600);
        view.OnInitialUpdate(*doc);
    }
    ~Fixture() { view.OnDestroy(); }

    void SelectAll()
    {
        CSelectionList& selection = view.GetSelection();
        selection.clear();
        for (CQVShape* shape : doc->GetLayer(0).m_shapes)
            selection.push_back(shape);
    }
    template <class F> static double Seconds(F&& run)
    {
        const auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The same shapes through a plain archive, stored and loaded.
    double ArchiveSeconds()
    {
        return Seconds([&] {
            CMemFile file(0x40000);
            {
                CArchive ar(&file, CArchive::store);
                for (CQVShape* shape : doc->GetLayer(0).m_shapes)
                    ar << static_cast<const CObject*>(shape);
                ar.Close();
            }
            std::vector<std::uint8_t> bytes = file.Detach();
            CMemFile in(bytes.data(), bytes.size());
            CArchive ar(&in, CArchive::load);
            std::vector<std::unique_ptr<CObject>> read;
            for (int i = 0; i < kShapes; ++i)
                read.emplace_back(ar.ReadObject(nullptr));
            benchmark::DoNotOptimize(read.data());
        });
    }

    CBenchViewHost host{{0, 0}};
    std::unique_ptr<CZandrelDoc> doc;
    CZandrelView view{host};
};

void BM_CopyPasteShapes(benchmark::State& state)
{
    Fixture fixture;
    double paste = 0;
    double archive = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.SelectAll();
        archive += fixture.ArchiveSeconds();
        state.ResumeTiming();
        paste += Fixture::Seconds([&] {
            const std::vector<std::uint8_t> data = fixture.view.MakeShapeListData(false);
            fixture.view.GetSelection().clear();
            fixture.view.PlaceShapeData(data, false, CZandrelView::Placement::By, {0, 0});
        });
        state.PauseTiming();
        // The pasted copies go again, so that every run copies the same shapes.
        CLayer& layer = fixture.doc->GetLayer(0);
        for (CQVShape* shape : fixture.view.GetSelection())
            shape->RemoveLinks(layer.m_links);
        fixture.view.ClearSelection(false);
        while (layer.m_shapes.size() > std::size_t(kShapes)) {
            CQVShape* shape = layer.m_shapes.front();
            layer.DetachShape(shape);
            delete shape;
        }
        state.ResumeTiming();
    }
    state.counters["ratio_to_archive"] = paste / archive;
}
BENCHMARK(BM_CopyPasteShapes)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
