// A report of 20 function rows (counts, totals and measures, each selecting by name) evaluated
// over a drawing of 100,000 rectangles. The "ratio" counter is the evaluation's time over one
// pass of the shapes' criteria match over the same shapes, measured in the same loop: each row
// scans the drawing once, so about 20 plus the measuring is expected.

#include "dimensions/units/DimUnit.h"
#include "document/Layer.h"
#include "document/QVReport.h"
#include "document/ZandrelDoc.h"
#include "shapes/QVRectangle.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

constexpr int kShapes = 100000;
constexpr int kRows = 20;
const char* const kNames[] = {"door", "window", "wall", "Door", "column"};

struct Drawing {
    Drawing()
    {
        doc.m_dimUnit.SetUnits(CDimUnit::kUnitsDecimalInches, false, 2, 72, 0, 0);
        auto layer = std::make_unique<CLayer>();
        layer->m_kind = 3;
        layer->m_scaleIndex = 4;
        for (int i = 0; i < kShapes; ++i) {
            auto* shape = new CQVRectangle();
            const Fixed w = (10 + i % 50) * kFixedOne;
            const Fixed h = (5 + i % 20) * kFixedOne;
            const LongPoint corners[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
            for (int c = 0; c < 4; ++c)
                shape->corners[c] = corners[c];
            shape->UpdateExtents();
            shape->info = {kNames[i % 5], std::to_string(i % 7), std::to_string(i % 13)};
            layer->InsertShape(int(layer->m_shapes.size()), shape);
        }
        doc.AppendLayer(std::move(layer));

        report.rows.clear();
        auto criteria = std::make_unique<CQVReportRow>();
        criteria->kind = CQVReportRow::kCriteria;
        criteria->criteria = {CQVReportRow::kName, 0, CQVReportRow::kResults, 0, 0, 0};
        report.rows.push_back(std::move(criteria));
        const int codes[] = {2, 10, 11, 1, 6, 7, 8};
        for (int i = 0; i < kRows; ++i) {
            auto row = std::make_unique<CQVReportRow>();
            row->kind = CQVReportRow::kFunction;
            row->functionCode = std::int16_t(codes[i % 7]);
            row->cells[0] = kNames[i % 5];
            report.rows.push_back(std::move(row));
        }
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
