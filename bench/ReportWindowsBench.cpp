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

#include "ReportBenchDrawing.h"
#include "WxBenchmarkMain.h"
#include "app/reports/ReportEditView.h"
#include "reports/ReportPageLayout.h"
#include "view/reports/ReportPrinting.h"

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
// The report: a criteria row, then 1,999 rows, every tenth a text row.
struct Drawing {
    Drawing()
    {
        reportbench::AddNamedRectangles(doc, kShapes);
        report = doc.AddReport();
        report->title = "Openings";
        reportbench::FillReport(*report, kRows - 1, 10);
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
