// A drawing of 100,000 two-point shapes stored and loaded through a memory file, as every undo
// snapshot does, beside a plain copy of the same bytes; and the drawing view's own snapshot
// and restore (drawing and selection) against a copy of its bytes in the same run.

#include "BenchViewHost.h"
#include "document/ZandrelDoc.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"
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

// One undo snapshot taken and read back by the view, with nothing (0) or everything (1)
// selected. ratio_to_memcpy: its time over copying the snapshot's bytes into memory already
// touched, interleaved with it in the same run; bytes_per_shape: the snapshot's size per line; memory_ratio: what the history keeps for
// a filed snapshot over the snapshot's bytes.
void BM_ViewSnapshotAndRestore(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto doc = MakeDrawing();
    CBenchViewHost host({0, 0});
    CZandrelView view(host);
    view.OnSize(800, 600);
    view.OnInitialUpdate(*doc);
    if (state.range(0) != 0)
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
    double snapshotSeconds = 0;
    double copySeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        CMemFile file(0x40000);
        view.MakeSnapshot(file);
        if (!view.RestoreSnapshot(file))
            state.SkipWithError("restore failed");
        const auto t1 = Clock::now();
        copy.resize(file.GetLength());
        std::memcpy(copy.data(), file.GetData(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        const auto t2 = Clock::now();
        // A restore that lost shapes or the selection is no time.
        if (doc->GetLayer(0).m_shapes.size() != std::size_t(kLines) ||
            view.GetSelection().size() != (state.range(0) != 0 ? std::size_t(kLines) : 0u))
            state.SkipWithError("restore lost shapes or the selection");
        snapshotSeconds += std::chrono::duration<double>(t1 - t0).count();
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio_to_memcpy"] = copySeconds > 0 ? snapshotSeconds / copySeconds : 0;
    state.counters["bytes_per_shape"] = bytes / kLines;
    state.counters["memory_ratio"] = memoryRatio;
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ViewSnapshotAndRestore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
