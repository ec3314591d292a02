// The symbol library window on a library of 2,000 symbols of 50 shapes each (a group of 25
// rectangles and 25 lines), in a real window on the display.
//
// BM_OpenToFirstPaint: the .zsy file read, the window made, the sorted list filled and the first
// symbol's picture painted. "ratio" is that time over reading the file alone (alternating in the
// same loop), so it shows what the window adds to the read.
// BM_StepThroughList: one Down step through the list: the next symbol shown and its picture
// painted at full size (goal: within 16 ms a step).
// BM_PasteSymbol: a 50-shape symbol's shape list pasted as a new symbol (the program's own
// clipboard block, read as untrusted); the symbol is taken off again outside the timing.
// BM_Save: the whole library written to its file.
// Each checks its result: the list's length, the picture showing the selected symbol with its
// pixels drawn, the pasted symbol's 50 shapes, the saved file read back.

#include "WxBenchmarkMain.h"
#include "app/symbols/SymbolLibraryView.h"
#include "app/symbols/SymbolScrollView.h"
#include "library/SymbolClipboard.h"
#include "library/SymbolLibraryDoc.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVRectangle.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/listbox.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kSymbols = 2000;
constexpr int kShapesPerSymbol = 50;

CQVShape* MakeSymbolShape(int n)
{
    std::vector<CQVShape*> members;
    for (int i = 0; i < kShapesPerSymbol / 2; ++i) {
        auto* rect = new CQVRectangle(CQVRectangle::kCornered);
        const int x = (i % 5) * 30, y = (i / 5) * 24 + n % 7;
        const LongRect box{IntToFixed(x), IntToFixed(y), IntToFixed(x + 24), IntToFixed(y + 18)};
        for (int c = 0; c < 4; ++c)
            rect->corners[c] = box.GetCorner(c);
        rect->UpdateExtents();
        members.push_back(rect);
        members.push_back(new CQVLineShape({IntToFixed(x), IntToFixed(y)}, {IntToFixed(x + 24), IntToFixed(y + 18)}, 0));
    }
    auto* group = new CQVGroupShape(members);
    char name[32];
    std::snprintf(name, sizeof name, "Symbol %04d", (n * 7919) % kSymbols);
    group->SetValueStrings({name, "", "", "", ""});
    return group;
}

// The library file, written once per run.
const std::string& BenchLibraryFile()
{
    static const std::string path = [] {
        const fs::path folder = fs::temp_directory_path() / ("zandrel-symbol-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        CSymbolLibraryDoc library;
        for (int n = 0; n < kSymbols; ++n)
            library.AddSymbol(std::make_unique<CSymLibEntry>(MakeSymbolShape(n), 72, 4));
        const std::string file = (folder / "bench.zsy").string();
        if (!library.OnSaveDocument(file))
            std::abort();
        return file;
    }();
    return path;
}

// A window of the library's form, as a symbol library tab shows it.
struct CWindow {
    explicit CWindow(CSymbolLibraryDoc& library)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Symbols", wxPoint(40, 40), wxSize(760, 700));
        view = new CSymbolLibraryView(frame, library);
        frame->Show();
        view->OnInitialUpdate(library);
        frame->SendSizeEvent();
    }
    // The form leaves the library before the library goes (the frame itself is deleted later, when
    // the library may be gone), as the symbol library's own frame does.
    ~CWindow()
    {
        view->Destroy();
        frame->Destroy();
    }
    // Paints what is pending in the picture now.
    void PaintPicture() { view->GetPicture()->UpdateWindow(); }
    wxFrame* frame;
    CSymbolLibraryView* view;
};

// True when the picture shows the selected symbol and its image holds drawn (non-white) pixels.
bool PictureShowsSelection(const CSymbolLibraryView& view)
{
    const CSymLibEntry* selected = view.GetSelectedSymbol();
    CSymbolScrollView* picture = view.GetPicture();
    if (selected == nullptr || picture->GetShape() != selected->m_shape)
        return false;
    cairo_surface_t* image = picture->GetBackingSurface();
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < std::min(cairo_image_surface_get_height(image), 140); ++y)
        for (int x = 0; x < std::min(cairo_image_surface_get_width(image), 160); ++x)
            if ((reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF) != 0xFFFFFF)
                return true;
    return false;
}

void BM_OpenToFirstPaint(benchmark::State& state)
{
    const std::string& file = BenchLibraryFile();
    double windowSeconds = 0, readSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        {
            CSymbolLibraryDoc library;
            if (!library.OnOpenDocument(file)) {
                state.SkipWithError("the library could not be read");
                return;
            }
            CWindow window(library);
            window.PaintPicture();
            if (int(window.view->GetList()->GetCount()) != kSymbols || !PictureShowsSelection(*window.view)) {
                state.SkipWithError("the list or the first picture is wrong");
                return;
            }
        }
        windowSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        start = Clock::now();
        {
            CSymbolLibraryDoc library;
            if (!library.OnOpenDocument(file) || library.GetSymbolCount() != kSymbols) {
                state.SkipWithError("the baseline read failed");
                return;
            }
        }
        readSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.ResumeTiming();
        wxTheApp->ProcessPendingEvents();
    }
    state.counters["ratio"] = readSeconds > 0 ? windowSeconds / readSeconds : 0;
    state.counters["read_ms"] = 1000 * readSeconds / double(state.iterations());
}

void BM_StepThroughList(benchmark::State& state)
{
    CSymbolLibraryDoc library;
    if (!library.OnOpenDocument(BenchLibraryFile())) {
        state.SkipWithError("the library could not be read");
        return;
    }
    CWindow window(library);
    window.PaintPicture();
    double longest = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        window.view->StepSelection(1);
        window.PaintPicture();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        state.PauseTiming();
        if (!PictureShowsSelection(*window.view)) {
            state.SkipWithError("the picture does not show the selected symbol");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["longest_step_ms"] = longest;
}

void BM_PasteSymbol(benchmark::State& state)
{
    CSymbolLibraryDoc library;
    if (!library.OnOpenDocument(BenchLibraryFile())) {
        state.SkipWithError("the library could not be read");
        return;
    }
    const std::vector<std::uint8_t> block = MakeSymbolShapeList(library, *library.GetSymbol(0));
    for (auto _ : state) {
        if (PasteShapeList(library, block) != SymbolPaste::Added) {
            state.SkipWithError("the paste added nothing");
            return;
        }
        state.PauseTiming();
        const CSymLibEntry* pasted = library.GetCurrentSymbol();
        if (library.GetSymbolCount() != kSymbols + 1 || pasted == nullptr ||
            pasted->m_shape->CountShapes() != kShapesPerSymbol + 1) {
            state.SkipWithError("the pasted symbol is wrong");
            return;
        }
        for (int i = 0; i < library.GetSymbolCount(); ++i)
            if (library.GetSymbol(i) == pasted) {
                library.DeleteSymbol(i);
                break;
            }
        state.ResumeTiming();
    }
}

void BM_Save(benchmark::State& state)
{
    CSymbolLibraryDoc library;
    if (!library.OnOpenDocument(BenchLibraryFile())) {
        state.SkipWithError("the library could not be read");
        return;
    }
    const std::string target = BenchLibraryFile() + ".saved.zsy";
    for (auto _ : state) {
        if (!library.OnSaveDocument(target)) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    CSymbolLibraryDoc again;
    if (!again.OnOpenDocument(target) || again.CountObjects(true) != kSymbols * (kShapesPerSymbol + 1))
        state.SkipWithError("the saved library reads back wrong");
}

BENCHMARK(BM_OpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StepThroughList)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_PasteSymbol)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// The window is a real one: wx starts first.
int main(int argc, char** argv)
{
    return RunWxBenchmarks(argc, argv, "SymbolLibraryWindowBench", {},
                           [] { fs::remove_all(fs::path(BenchLibraryFile()).parent_path()); });
}
