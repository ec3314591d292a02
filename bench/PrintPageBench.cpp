// One printed page of a 100,000-line drawing on a PDF printer surface (written to a file),
// against the same page drawn into an image of the same device size (the ratio_to_image
// counter).

#include "LineDrawing.h"
#include "document/DrawingPrint.h"
#include "platform/drawing/DC.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

constexpr int kLines = 100000;
constexpr int kDpi = 300;

int DevicePixels(int points)
{
    // Multiplying before dividing keeps the precision: 612 points give 2550 pixels, and 595 give
    // 2479 with the fraction dropped, where dividing 300 by 72 first would leave only 4 pixels a
    // point.
    return points * kDpi / 72;
}

double PrintIntoImageSeconds(CZandrelDoc& doc)
{
    const int width = DevicePixels(doc.m_size.pageWidth), height = DevicePixels(doc.m_size.pageHeight);
    constexpr int kRounds = 3;
    double seconds = 0;
    for (int i = 0; i < kRounds; ++i) {
        // Each round gets a fresh image, made and set up before the clock starts, so its creation
        // stays out of the baseline.
        CDC dc;
        dc.CreateImage(width, height);
        dc.SetPrinting(true);
        dc.SetLogPixels(kDpi);
        const auto start = std::chrono::steady_clock::now();
        PrintDrawingPage(dc, doc, PrintJob{}, 1);
        benchmark::DoNotOptimize(dc.GetPixel(0, 0));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return seconds / kRounds;
}

void BM_PrintPageToPdf(benchmark::State& state)
{
    auto doc = MakeLineDrawing(kLines);
    const double baseline = PrintIntoImageSeconds(*doc);
    const std::filesystem::path pdf = std::filesystem::temp_directory_path() / "zandrel-print-bench.pdf";
    const int width = DevicePixels(doc->m_size.pageWidth), height = DevicePixels(doc->m_size.pageHeight);
    double seconds = 0;
    for (auto _ : state) {
        // The clock also covers creating the printer context and ending the document, while the
        // image baseline leaves its setup out. Destroying dc comes after the clock is read, so it
        // counts only in the benchmark's own time.
        const auto start = std::chrono::steady_clock::now();
        CDC dc;
        // Each iteration writes to the same path, so one remove after the loop is enough.
        dc.CreatePrinterDC(pdf.string(), CDC::PrintFormat::Pdf, width, height, kDpi);
        dc.StartDoc("bench");
        dc.StartPage();
        PrintDrawingPage(dc, *doc, PrintJob{}, 1);
        dc.EndPage();
        dc.EndDoc();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::filesystem::remove(pdf);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kLines);
    // Mean seconds per page over the mean of the image rounds: 0.9 s in 3 iterations against a
    // baseline of 0.1 s gives 3.
    state.counters["ratio_to_image"] = seconds / double(state.iterations()) / baseline;
}
BENCHMARK(BM_PrintPageToPdf)->Unit(benchmark::kMillisecond);

} // namespace
