// A drawing of 100,000 two-point shapes stored and loaded through a memory file, as every undo
// snapshot does, beside a plain copy of the same bytes.

#include "document/ZandrelDoc.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"
#include "shapes/QVShape.h"

#include <benchmark/benchmark.h>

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
    for (auto _ : state) {
        std::vector<std::uint8_t> copy(bytes.size());
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}
BENCHMARK(BM_CopyDrawingBytes)->Unit(benchmark::kMillisecond);

} // namespace
