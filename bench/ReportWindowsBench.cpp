// A report of 2,000 rows over a drawing of 100,000 rectangles, in the report windows.
//
// BM_Evaluate: the report evaluated (every function row scans the drawing). "ratio" is that
// time over the same scans done directly (each row's criteria matched against every shape),
// alternating in the same loop.
// BM_EditorRepaint: one full repaint of the report editor's window image (1200 x 900) in a real
// window on the display, the report evaluated beforehand (goal: within 16 ms).
// BM_PreviewPagination: the preview's layout measured on the screen and cut into pages, as the
// preview and printing do on A4 at 300 dots per inch.
// Each checks its result: the counts computed, the editor's pixels drawn, the page count.

#include "WxBenchmarkMain.h"
#include "app/ReportEditView.h"
#include "dimensions/units/DimUnit.h"
#include "document/Layer.h"
#include "document/QVReport.h"
#include "document/ZandrelDoc.h"
#include "reports/ReportPageLayout.h"
#include "shapes/QVRectangle.h"
#include "view/ReportPrinting.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kShapes = 100000;
constexpr int kRows = 2000;
const char* const kNames[] = {"door", "window", "wall", "Door", "column"};

// The drawing and its report: a criteria row (name, results), then function rows counting
// and measuring by name, with a text row every tenth row.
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

        report = doc.AddReport();
        report->title = "Openings";
        report->rows.clear();
        auto criteria = std::make_unique<CQVReportRow>();
        criteria->kind = CQVReportRow::kCriteria;
        criteria->criteria = {CQVReportRow::kName, 0, CQVReportRow::kResults, 0, 0, 0};
        report->rows.push_back(std::move(criteria));
        const int codes[] = {2, 10, 11, 1, 6, 7, 8};
        for (int i = 1; i < kRows; ++i) {
            auto row = std::make_unique<CQVReportRow>();
            if (i % 10 == 0) {
                row->cells = {"Checked by", "hand", "", "on site", "", ""};
            } else {
                row->kind = CQVReportRow::kFunction;
                row->functionCode = std::int16_t(codes[i % 7]);
                row->cells[0] = kNames[i % 5];
            }
            report->rows.push_back(std::move(row));
        }
    }
    CZandrelDoc doc;
    CQVReport* report = nullptr;
};

Drawing& TheDrawing()
{
    static Drawing drawing;
    return drawing;
}

void BM_Evaluate(benchmark::State& state)
{
    Drawing& drawing = TheDrawing();
    const CQVReportRow& criteria = *drawing.report->rows[0];
    Clock::duration oursTime{}, baseTime{};
    for (auto _ : state) {
        for (const auto& row : drawing.report->rows)
            if (row->kind == CQVReportRow::kFunction)
                row->cells[2].clear();
        auto start = Clock::now();
        if (!drawing.report->Evaluate(drawing.doc, false))
            std::abort();
        oursTime += Clock::now() - start;

        start = Clock::now();
        std::vector<int> matches;
        for (const auto& row : drawing.report->rows) {
            int count = 0;
            if (row->kind == CQVReportRow::kFunction)
                for (const CQVShape* shape : drawing.doc.m_layers[0]->m_shapes)
                    count += shape->MatchValues(criteria, *row) ? 1 : 0;
            matches.push_back(count);
        }
        baseTime += Clock::now() - start;
        // Every count row holds the number of shapes its criteria match; every function row
        // has a result.
        for (std::size_t i = 0; i < matches.size(); ++i) {
            const CQVReportRow& row = *drawing.report->rows[i];
            if (row.kind == CQVReportRow::kFunction &&
                (row.cells[2].empty() || (row.functionCode == 2 && row.cells[2] != std::to_string(matches[i])))) {
                state.SkipWithError("a result is wrong");
                return;
            }
        }
    }
    state.counters["ratio"] = double(oursTime.count()) / double(baseTime.count());
}
BENCHMARK(BM_Evaluate)->Unit(benchmark::kMillisecond)->Iterations(3);

// Whether the editor's image has dark pixels in the first text row's first cell.
bool FirstCellInked(CReportEditView& view)
{
    cairo_surface_t* surface = view.GetBackingSurface();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const RECT r = view.ClientCellRect(10, 0);
    for (int y = std::max<int>(r.top + 1, 0); y < r.bottom - 1; ++y)
        for (int x = std::max<int>(r.left + 1, 0); x < r.right - 1; ++x) {
            const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride)[x];
            if (((pixel >> 8) & 0xFF) < 100)
                return true;
        }
    return false;
}

// The editor, repainted whole into its window's image as its paint handler does (background,
// then the view's drawing), without waiting for the display's next frame.
class CTimedEditView : public CReportEditView {
public:
    CTimedEditView(wxWindow* frame, CZandrelDoc& document, CQVReport& report)
        : CReportEditView(frame, document, report, {})
    {
    }
    void RepaintAll()
    {
        CDC dc;
        dc.AttachSurface(GetBackingSurface());
        const wxColour bg = GetBackgroundColour();
        const wxSize size = GetClientSize();
        dc.FillSolidRect(RECT{0, 0, size.x, size.y}, RGB(bg.Red(), bg.Green(), bg.Blue()));
        OnDraw(&dc);
    }
};

void Wipe(CReportEditView& view)
{
    cairo_t* cr = cairo_create(view.GetBackingSurface());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
}

void BM_EditorRepaint(benchmark::State& state)
{
    Drawing& drawing = TheDrawing();
    if (!drawing.report->Evaluate(drawing.doc, false))
        std::abort();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Openings", wxPoint(0, 0), wxSize(1200, 900));
    auto* view = new CTimedEditView(frame, drawing.doc, *drawing.report);
    view->SetSize(frame->GetClientSize());
    frame->Show();
    for (int i = 0; i < 50 && !view->IsShownOnScreen(); ++i)
        wxTheApp->Yield(true);
    for (auto _ : state) {
        // The image is wiped outside the timing: what the repaint does not draw stays white.
        state.PauseTiming();
        Wipe(*view);
        state.ResumeTiming();
        view->RepaintAll();
        state.PauseTiming();
        const bool drawn = FirstCellInked(*view);
        state.ResumeTiming();
        if (!drawn) {
            state.SkipWithError("the repaint drew no text");
            break;
        }
    }
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_EditorRepaint)->Unit(benchmark::kMillisecond);

void BM_PreviewPagination(benchmark::State& state)
{
    Drawing& drawing = TheDrawing();
    constexpr int kDpi = 300;
    constexpr int kPageHeight = 3300; // 11 inches less the margins, at 300 dpi
    int pages = 0, perPage = 0;
    for (auto _ : state) {
        CReportPageLayout layout(*drawing.report);
        RecalcReportLayoutOnScreen(layout);
        pages = layout.BeginPrinting(kPageHeight, kDpi);
        perPage = layout.GetRowsPerPage();
        benchmark::DoNotOptimize(pages);
    }
    if (perPage < 1 || pages != (kRows + perPage - 1) / perPage)
        state.SkipWithError("the page count is wrong");
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewPagination)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunWxBenchmarks(argc, argv, "ReportWindowsBench");
}
