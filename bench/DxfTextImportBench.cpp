// Importing a DXF file of 10,000 multi-line texts (paragraph and colour codes, wrapped at their
// width, so that every text's lines are measured and broken) into a new drawing. "seconds" is one
// import's time and "bytes_per_text" the heap the drawing keeps per imported text. No ratio: the
// import reads the file and converts every text, work that nothing cheaper does alike (a read of
// the file alone is a fraction of it). Each run checks that every text arrived, framed, in more
// lines than its paragraphs.
//
// With ZANDREL_MTEXT_IMPORT_FILE set to a DXF file of these texts (ZANDREL_MTEXT_IMPORT_WRITE
// writes one), BM_MTextImportOnce imports it once in this process and prints its CPU seconds,
// its heap per kept text after the import and after drawing every text once, and its text count:
// the figures two builds compare, run one after the other in fresh processes.
//
// ZANDREL_MTEXT_IMPORT_BENCH_TEXTS overrides the count.

#include "geometry/drawing/ScreenMeasure.h"
#include "shapes/QVText.h"
#include "shapes/attributes/StyledText.h"

#include "BenchSize.h"
#include "DxfImportMeasures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

long TextCount()
{
    return BenchSize("ZANDREL_MTEXT_IMPORT_BENCH_TEXTS", 10'000);
}

// Texts of three paragraphs, a word in colour, wrapped at 1.2 inches: about six lines each.
void WriteTexts(const std::string& path, long texts)
{
    std::ofstream out(path, std::ios::binary);
    out << "  0\nSECTION\n  2\nENTITIES\n";
    char buffer[512];
    for (long i = 0; i < texts; ++i) {
        const double x = double(i % 100) * 2, y = double(i / 100) * 1.5;
        const int n = std::snprintf(
            buffer, sizeof buffer,
            "  0\nMTEXT\n  8\n0\n 10\n%.3f\n 20\n%.3f\n 40\n0.1\n 41\n1.2\n 71\n1\n"
            "  1\nRoom %ld: oak floor laid in {\\C1;herringbone} pattern\\PWalls \\C5;painted\\C7; white, "
            "skirting to match\\PDoor %ld of %ld, frame in grey\n",
            x, y, i, i % 7, texts);
        out.write(buffer, n);
    }
    out << "  0\nENDSEC\n  0\nEOF\n";
}

// Whether the text is laid out in more lines than its paragraphs: wrapped at its width.
bool Wrapped(const CQVText& text, int paragraphs)
{
    return text.GetLayout().Lines().size() > std::size_t(paragraphs);
}

// How many texts the drawing holds that came in framed, with the file's three paragraphs,
// wrapped.
long FramedTexts(const CZandrelDoc& doc)
{
    long framed = 0;
    for (int i = 0; i < doc.GetLayerCount(); ++i)
        for (CQVShape* shape : doc.GetLayer(i).m_shapes)
            if (auto* text = dynamic_cast<CQVText*>(shape)) {
                const std::string& bytes = text->styledText.GetBytes();
                if (text->kind == CQVText::kFrame && bytes.rfind("Room ", 0) == 0 &&
                    std::count(bytes.begin(), bytes.end(), '\n') == 2 && Wrapped(*text, 3))
                    ++framed;
            }
    return framed;
}

// Every shape of the drawing drawn once at one pixel per point, as a first repaint draws it.
void DrawAll(CZandrelDoc& doc)
{
    ScreenMeasure screen;
    for (int i = 0; i < doc.GetLayerCount(); ++i)
        for (CQVShape* shape : doc.GetLayer(i).m_shapes)
            shape->Draw(screen.context);
}

void BM_MTextImport(benchmark::State& state)
{
    const std::filesystem::path folder = NewBenchFolder("mtext-import-bench");
    const std::string path = (folder / "texts.dxf").string();
    const long texts = TextCount();
    WriteTexts(path, texts);

    CSilentUserInteraction user;
    using Clock = std::chrono::steady_clock;
    Clock::duration importTime{};
    double bytesPerText = 0, drawnBytesPerText = 0;
    for (auto _ : state) {
        auto doc = NewInchDrawing(user, CScaleTable::kEnglishOneToOne);
        const std::size_t heapBefore = HeapInUse();
        const auto t0 = Clock::now();
        const int result = doc->ImportDWG(path, 12, false);
        const auto t1 = Clock::now();
        bytesPerText = double(HeapInUse() - heapBefore) / double(texts);
        if (result != 1 || FramedTexts(*doc) != texts)
            state.SkipWithError("the import failed or lost texts");
        DrawAll(*doc);
        drawnBytesPerText = double(HeapInUse() - heapBefore) / double(texts);
        doc.reset();
        importTime += t1 - t0;
    }
    state.counters["seconds"] = std::chrono::duration<double>(importTime).count() /
                                double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["bytes_per_text"] = bytesPerText;
    state.counters["drawn_bytes_per_text"] = drawnBytesPerText;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MTextImport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MTextImportOnce(benchmark::State& state)
{
    if (const char* write = std::getenv("ZANDREL_MTEXT_IMPORT_WRITE"))
        WriteTexts(write, TextCount());
    const char* path = std::getenv("ZANDREL_MTEXT_IMPORT_FILE");
    for (auto _ : state) {
        CSilentUserInteraction user;
        auto doc = NewInchDrawing(user, CScaleTable::kEnglishOneToOne);
        const std::size_t heapBefore = HeapInUse();
        const double cpu0 = CpuSeconds();
        const int result = doc->ImportDWG(path, 12, false);
        const double cpu = CpuSeconds() - cpu0;
        const double perText = double(HeapInUse() - heapBefore) / double(TextCount());
        DrawAll(*doc);
        const double drawnPerText = double(HeapInUse() - heapBefore) / double(TextCount());
        const long framed = FramedTexts(*doc);
        if (result != 1 || framed != TextCount())
            state.SkipWithError("the import failed or lost texts");
        std::printf("cpu_s %.4f bytes_per_text %.0f drawn_bytes_per_text %.0f texts %ld\n", cpu, perText,
                    drawnPerText, framed);
    }
}
// Only for the comparison between builds: a plain run has no file to import.
const bool kImportOnceRegistered =
    std::getenv("ZANDREL_MTEXT_IMPORT_FILE") != nullptr &&
    benchmark::RegisterBenchmark("BM_MTextImportOnce", BM_MTextImportOnce)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1) != nullptr;

} // namespace
