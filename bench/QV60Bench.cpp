// Opening and saving a version-6.0 and a version-7.0 file of 100,000 lines (saving also 1,000),
// beside opening and saving the same drawing as a .z55 file in the same run: the ratios to the
// .z55 baselines are the figures to watch.

#include "LineDrawing.h"
#include "document/ZandrelDoc.h"
#include "formats/native/Z55Reader.h"
#include "formats/native/Z55Writer.h"
#include "formats/qv60/QV60Convert.h"
#include "formats/qv60/QV60Reader.h"
#include "formats/qv60/QV60Writer.h"
#include "platform/MemFile.h"
#include "tests/formats/QV60FileBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kLines = 100000;

// The drawing's lines as line records of one layer.
std::vector<std::uint8_t> SaveQV60(CZandrelDoc& doc)
{
    qv60test::Records records;
    for (CQVShape* shape : doc.GetLayer(0).m_shapes) {
        auto record = std::make_unique<formatQV60::PhQVLine>();
        record->typeId = 1;
        LongPoint start, end;
        shape->GetShapeHandle(&start, 0);
        shape->GetShapeHandle(&end, 1);
        record->lineStart = formatQV60::ToDDBPoint(start);
        record->lineEnd = formatQV60::ToDDBPoint(end);
        records.push_back(std::move(record));
    }
    qv60test::FileBuilder file;
    file.AddLayer(std::move(records));
    return file.Build();
}

std::vector<std::uint8_t> SaveZ55(CZandrelDoc& doc)
{
    CMemFile file(0x100000);
    CZ55Writer(doc).Write(file);
    return file.Detach();
}

template <class Open>
void OpenEach(benchmark::State& state, const std::vector<std::uint8_t>& bytes, Open open)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CZandrelDoc>();
        doc->OnNewDocument();
        state.ResumeTiming();
        benchmark::DoNotOptimize(open(*doc));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}

void BM_OpenQV60(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = SaveQV60(*MakeLineDrawing(kLines));
    OpenEach(state, bytes, [&](CZandrelDoc& doc) { return formatQV60::ReadQV60(doc, bytes); });
}
BENCHMARK(BM_OpenQV60)->Unit(benchmark::kMillisecond);

void BM_OpenQV70(benchmark::State& state)
{
    CMemFile file(0x100000);
    formatQV60::WriteQV70File(*MakeLineDrawing(kLines), file);
    const std::vector<std::uint8_t> bytes = file.Detach();
    OpenEach(state, bytes, [&](CZandrelDoc& doc) { return formatQV60::ReadQV70(doc, bytes); });
}
BENCHMARK(BM_OpenQV70)->Unit(benchmark::kMillisecond);

void BM_OpenZ55Baseline(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes = SaveZ55(*MakeLineDrawing(kLines));
    OpenEach(state, bytes, [&](CZandrelDoc& doc) {
        CMemFile file(bytes.data(), bytes.size());
        return CZ55Reader(doc).Read(file);
    });
}
BENCHMARK(BM_OpenZ55Baseline)->Unit(benchmark::kMillisecond);

// Saves of 1,000 and of 100,000 lines: the time per line (items per second) stays the same
// when nothing in a save grows faster than the drawing (a palette copied for every pen did).
template <class Save> void SaveEach(benchmark::State& state, Save save)
{
    const int lines = int(state.range(0));
    const std::unique_ptr<CZandrelDoc> doc = MakeLineDrawing(lines);
    for (auto _ : state) {
        CMemFile file(0x100000);
        save(*doc, file);
        benchmark::DoNotOptimize(file.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * lines);
}

void BM_SaveQV60(benchmark::State& state)
{
    SaveEach(state, [](CZandrelDoc& doc, CMemFile& file) { formatQV60::WriteQV60File(doc, file); });
}
BENCHMARK(BM_SaveQV60)->ArgName("lines")->Arg(1000)->Arg(kLines)->Unit(benchmark::kMillisecond);

void BM_SaveQV70(benchmark::State& state)
{
    SaveEach(state, [](CZandrelDoc& doc, CMemFile& file) { formatQV60::WriteQV70File(doc, file); });
}
BENCHMARK(BM_SaveQV70)->ArgName("lines")->Arg(1000)->Arg(kLines)->Unit(benchmark::kMillisecond);

void BM_SaveZ55Baseline(benchmark::State& state)
{
    SaveEach(state, [](CZandrelDoc& doc, CMemFile& file) { CZ55Writer(doc).Write(file); });
}
BENCHMARK(BM_SaveZ55Baseline)->ArgName("lines")->Arg(1000)->Arg(kLines)->Unit(benchmark::kMillisecond);

} // namespace
