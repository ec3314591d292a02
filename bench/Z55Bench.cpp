// A drawing of 100,000 lines saved as a .z55 file and opened again, through memory files so
// that the disk does not weigh in.

#include "document/ZandrelDoc.h"
#include "formats/native/Z55Reader.h"
#include "formats/native/Z55Writer.h"
#include "platform/MemFile.h"
#include "shapes/QVLineShape.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kLines = 100000;

std::unique_ptr<CZandrelDoc> MakeDrawing()
{
    auto doc = std::make_unique<CZandrelDoc>();
    doc->OnNewDocument();
    CLayer& layer = doc->GetLayer(0);
    for (int i = 0; i < kLines; ++i) {
        auto* line = new CQVLineShape(LongPoint{i * 0x100, 0}, LongPoint{i * 0x100, 0x640000}, 0);
        layer.m_shapes.push_back(line);
    }
    return doc;
}

std::vector<std::uint8_t> Save(CZandrelDoc& doc)
{
    CMemFile file(0x100000);
    CZ55Writer(doc).Write(file);
    return file.Detach();
}

void BM_SaveZ55(benchmark::State& state)
{
    const auto doc = MakeDrawing();
    for (auto _ : state)
        benchmark::DoNotOptimize(Save(*doc).size());
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_SaveZ55)->Unit(benchmark::kMillisecond);

void BM_OpenZ55(benchmark::State& state)
{
    const auto source = MakeDrawing();
    std::vector<std::uint8_t> bytes = Save(*source);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CZandrelDoc>();
        doc->OnNewDocument();
        state.ResumeTiming();
        CMemFile file(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(CZ55Reader(*doc).Read(file));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}
BENCHMARK(BM_OpenZ55)->Unit(benchmark::kMillisecond);

} // namespace
