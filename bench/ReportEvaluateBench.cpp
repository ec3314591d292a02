// A report of 20 function rows (counts, totals and measures, each selecting by name) evaluated
// over a drawing of 100,000 rectangles. The "ratio" counter is the evaluation's time over one
// pass of the shapes' criteria match over the same shapes, measured in the same loop: each row
// scans the drawing once, so about 20 plus the measuring is expected. The "rounding" counter is
// the evaluation's time over the same evaluation with lengths read as stored, without their
// reading as the shortest decimal of the shown unit: what that reading costs, about 1.

#include "ReportBenchDrawing.h"

#include "geometry/MeasureScale.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The report's evaluation, step by step as the program does it, but with each layer's lengths
// read as stored. The values go to `values`, one per function row.
void EvaluateUnrounded(const CZandrelDoc& doc, const CQVReport& report, std::vector<std::string>& values)
{
    values.clear();
    const CDimUnit& units = doc.m_dimUnit;
    const CQVReportRow* criteria = nullptr;
    for (const auto& row : report.rows) {
        if (row->kind == CQVReportRow::kCriteria) {
            criteria = row.get();
            continue;
        }
        if (row->kind != CQVReportRow::kFunction || criteria == nullptr)
            continue;
        const int code = row->functionCode;
        const bool total = code >= 9 && code <= 13;
        std::int64_t count = 0;
        double sum = 0;
        for (const auto& layer : doc.m_layers) {
            const MeasureScale scale(doc.GetScale(layer->m_scaleIndex));
            for (const CQVShape* shape : layer->m_shapes) {
                if (!shape->MatchValues(*criteria, *row))
                    continue;
                if (code == 2)
                    ++count;
                else if (total)
                    count += shape->GetValueAsNumber(std::int16_t(code));
                else
                    sum += CQVReport::MeasureShape(*shape, code, scale);
            }
        }
        values.push_back(code == 2 || total ? std::to_string(count)
                         : code == 1        ? units.FormatArea(sum)
                                            : units.FormatLength(sum, false));
    }
}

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

// The value of each function row, as evaluated into its results column.
std::vector<std::string> ResultsOf(const CQVReport& report)
{
    std::vector<std::string> values;
    for (const auto& row : report.rows)
        if (row->kind == CQVReportRow::kFunction)
            values.push_back(row->cells[2]);
    return values;
}

void BM_ReportEvaluate(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    static Drawing drawing;
    const CQVReportRow& criteria = *drawing.report.rows[0];
    const CQVReportRow& row = *drawing.report.rows[1];
    Clock::duration oursTime{}, baseTime{}, unroundedTime{};
    std::vector<std::string> unrounded;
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
        start = Clock::now();
        EvaluateUnrounded(drawing.doc, drawing.report, unrounded);
        benchmark::DoNotOptimize(unrounded.data());
        unroundedTime += Clock::now() - start;
    }
    // The sides are whole inches at full size: read as stored or as shown, the values agree.
    const std::vector<std::string> shown = ResultsOf(drawing.report);
    if (shown != unrounded)
        std::abort();
    state.counters["ratio"] = double(oursTime.count()) / double(baseTime.count());
    state.counters["rounding"] = double(oursTime.count()) / double(unroundedTime.count());
}
BENCHMARK(BM_ReportEvaluate)->Unit(benchmark::kMillisecond);

} // namespace
