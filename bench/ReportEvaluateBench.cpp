// A report of 20 function rows (counts, totals and measures, each selecting by name) evaluated
// over a drawing of 100,000 rectangles. The "ratio" counter is the evaluation's time over one
// pass of the shapes' criteria match over the same shapes, measured in the same loop: each row
// scans the drawing once, so about 20 plus the measuring is expected.

#include "ReportBenchDrawing.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

constexpr int kShapes = 100000;
constexpr int kRows = 20;

struct Drawing {
    Drawing()
    {
        reportbench::AddNamedRectangles(doc, kShapes);
        reportbench::FillReport(report, kRows);
    }
    CZandrelDoc doc;
    CQVReport report;
};

void BM_ReportEvaluate(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    static Drawing drawing;
    const CQVReportRow& criteria = *drawing.report.rows[0];
    const CQVReportRow& row = *drawing.report.rows[1];
    Clock::duration oursTime{}, baseTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        if (!drawing.report.Evaluate(drawing.doc, false))
            std::abort();
        oursTime += Clock::now() - start;
        start = Clock::now();
        int matches = 0;
        for (const CQVShape* shape : drawing.doc.m_layers[0]->m_shapes)
            matches += shape->MatchValues(criteria, row) ? 1 : 0;
        benchmark::DoNotOptimize(matches);
        baseTime += Clock::now() - start;
    }
    state.counters["ratio"] = double(oursTime.count()) / double(baseTime.count());
}
BENCHMARK(BM_ReportEvaluate)->Unit(benchmark::kMillisecond);

} // namespace
