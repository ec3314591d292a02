// A drawing of 100,000 two-point shapes stored and loaded through a memory file, as every undo
// snapshot does, beside a plain copy of the same bytes; and the drawing view's own Edit Undo
// step (drawing and selection) against a copy of its bytes in the same run.

#include "BenchViewHost.h"
#include "document/ZandrelDoc.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/QVShape.h"
#include "view/ZandrelView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

class CBenchLine : public CQVShape {
    ZANDREL_SERIAL(CBenchLine, CQVShape, 1)

public:
    int GetNumShapeHandles() const override { return 2; }
    LongPoint* GetShapeHandle(LongPoint* out, int index) const override
    {
        *out = m_points[index == 0 ? 0 : 1];
        return out;
    }
    void SetShapeHandle(int index, const LongPoint& p) override { m_points[index == 0 ? 0 : 1] = p; }
    void Serialize(CArchive& ar) override
    {
        CQVShape::Serialize(ar);
        if (ar.IsStoring())
            ar << std::int16_t(0) << m_points[0] << m_points[1];
        else {
            std::int16_t flags = 0;
            ar >> flags >> m_points[0] >> m_points[1];
        }
    }

    LongPoint m_points[2];
};

constexpr int kLines = 100000;

std::unique_ptr<CZandrelDoc> MakeDrawing()
{
    auto doc = std::make_unique<CZandrelDoc>();
    doc->OnNewDocument();
    CLayer& layer = doc->GetLayer(0);
    for (int i = 0; i < kLines; ++i) {
        auto* line = new CBenchLine;
        line->SetShapeHandle(0, LongPoint{i * 0x100, 0});
        line->SetShapeHandle(1, LongPoint{i * 0x100, 0x640000});
        line->UpdateExtents();
        layer.m_shapes.push_back(line);
    }
    return doc;
}

std::vector<std::uint8_t> Store(CZandrelDoc& doc)
{
    CMemFile file(0x100000);
    CArchive ar(&file, CArchive::store);
    doc.Serialize(ar);
    ar.Close();
    return file.Detach();
}

void BM_StoreDrawing(benchmark::State& state)
{
    const auto doc = MakeDrawing();
    for (auto _ : state)
        benchmark::DoNotOptimize(Store(*doc).size());
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_StoreDrawing)->Unit(benchmark::kMillisecond);

void BM_LoadDrawing(benchmark::State& state)
{
    const auto source = MakeDrawing();
    std::vector<std::uint8_t> bytes = Store(*source);
    for (auto _ : state) {
        CZandrelDoc doc;
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load);
        doc.Serialize(ar);
        benchmark::DoNotOptimize(doc.GetLayerCount());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}
BENCHMARK(BM_LoadDrawing)->Unit(benchmark::kMillisecond);

// The floor: copying the same bytes.
void BM_CopyDrawingBytes(benchmark::State& state)
{
    const auto source = MakeDrawing();
    const std::vector<std::uint8_t> bytes = Store(*source);
    // Into memory already touched, as a copy in a warm process lands.
    std::vector<std::uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}
BENCHMARK(BM_CopyDrawingBytes)->Unit(benchmark::kMillisecond);

// One Edit Undo step of the view, with nothing (0) or everything (1) selected: the command
// itself, as the menu runs it from the top of the history (the snapshot kept for redo, the
// restore of the one filed by the edit, the views told). Each step first files a snapshot as
// an edit does, untimed. ratio_to_memcpy: the step's time over copying the restored snapshot's
// bytes into memory already touched, interleaved with it in the same run; bytes_per_shape:
// the snapshot's size per line; memory_ratio: what the history keeps for a filed snapshot
// over the snapshot's bytes.
void BM_ViewEditUndo(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto doc = MakeDrawing();
    // The origin among the lines, far from every end: the repaint's snap of the grid origin
    // to a shape then looks at the whole drawing.
    doc->m_origin = {0x640000 * 2, 0x320000};
    CBenchViewHost host({0, 0});
    CZandrelView view(host);
    view.OnSize(800, 600);
    view.OnInitialUpdate(*doc);
    const std::size_t selected = state.range(0) != 0 ? std::size_t(kLines) : 0u;
    if (selected != 0)
        for (CQVShape* shape : doc->GetLayer(0).m_shapes)
            view.GetSelection().push_back(shape);

    // What the history keeps for one filed snapshot: its file's whole buffer.
    view.SaveUndo(kUndoCreation);
    const CMemFile& filed = *view.GetUndoItems().back().snapshot;
    const double bytes = double(filed.GetLength());
    const double memoryRatio = double(filed.GetBufferSize()) / bytes;

    // The copy lands in memory touched before, as the snapshot's own buffers are after the
    // first step: copying into fresh pages each time would time the kernel's page faults.
    std::vector<std::uint8_t> copy(filed.GetLength());
    double undoSeconds = 0;
    double copySeconds = 0;
    for (auto _ : state) {
        // The edit: its snapshot filed (the redo part of the last step goes).
        view.SaveUndo(kUndoCreation);
        const int position = view.GetUndoPosition();
        const CMemFile& restored = *view.GetUndoItems()[std::size_t(position - 1)].snapshot;
        const CQVShape* const replaced = doc->GetLayer(0).m_shapes.front();
        const auto t0 = Clock::now();
        view.OnEditUndo();
        const auto t1 = Clock::now();
        copy.resize(restored.GetLength());
        std::memcpy(copy.data(), restored.GetData(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        const auto t2 = Clock::now();
        // A step that did not go back (the drawing read anew, the redo snapshot filed), or lost
        // shapes or the selection, is no time.
        const CQVShapeArray& shapes = doc->GetLayer(0).m_shapes;
        if (view.GetUndoPosition() != position - 1 || view.GetUndoItems().size() != std::size_t(position) + 1 ||
            shapes.size() != std::size_t(kLines) || shapes.front() == replaced || view.GetSelection().size() != selected ||
            (selected != 0 && view.GetSelection().front() != shapes.front())) {
            state.SkipWithError("the undo step failed or lost shapes or the selection");
            break;
        }
        undoSeconds += std::chrono::duration<double>(t1 - t0).count();
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio_to_memcpy"] = copySeconds > 0 ? undoSeconds / copySeconds : 0;
    state.counters["step_ms"] = state.iterations() > 0 ? undoSeconds * 1000 / double(state.iterations()) : 0;
    state.counters["bytes_per_shape"] = bytes / kLines;
    state.counters["memory_ratio"] = memoryRatio;
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ViewEditUndo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
