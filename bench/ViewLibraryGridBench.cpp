// The Library window's grid on a library of 5,000 items with 300 x 300 JPEG thumbnails.
//
// BM_ChooseLibraryToFirstPaint: from choosing the library to the first grid painted with the
// first screen's thumbnails, the library built and the thumbnails scaled on the workers while
// this thread plays the user-interface thread (it runs the posted closures). "ratio" is that
// time over a baseline doing the same reading on this thread (loading, sorting, laying out and
// painting the first screen's thumbnails directly), alternating in the same loop;
// "longest_ui_block_ms" is the longest single stretch this thread spent inside the grid.
//
// BM_PaintScreenOfLargestCells: one 1280 x 1024 screen of the largest cells, its thumbnails
// scaled already. "ratio" is over copying the same scaled pictures into the same rectangles
// directly. "rss_per_item_kb" is the growth of resident memory per item once every screen of
// the list was painted with its thumbnails.

#include "view/library/LibraryGrid.h"

#include "library/LibraryItem.h"
#include "library/LibraryStore.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/Graphics.h"
#include "view/controls/ControlPaint.h"
#include "view/library/LibraryThumbnailCache.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kItems = 5000;
constexpr SIZE kScreen{1280, 1024};

// The run's scratch folder, removed when the program ends.
const fs::path& BenchRoot()
{
    struct Root {
        Root() : path(fs::temp_directory_path() / ("zandrel-grid-bench-" + std::to_string(::getpid())))
        {
            fs::remove_all(path);
            fs::create_directories(path);
        }
        ~Root()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
        fs::path path;
    };
    static const Root root;
    return root.path;
}

// A library folder of `count` items under the name, item i with a copy of thumbnail(i).
std::string MakeLibrary(const std::string& name, int count, const std::function<fs::path(int)>& thumbnail)
{
    const fs::path library = BenchRoot() / (name + ".nosklibrary");
    fs::create_directories(library / kItemsFolderName);
    for (int i = 0; i < count; ++i) {
        const fs::path folder = library / kItemsFolderName / NewUuidString();
        fs::create_directories(folder);
        fs::copy_file(thumbnail(i), folder / kItemThumbnailFile);
        WriteNameFile((folder / kItemNameFile).string(), "Item " + std::to_string((i * 7919) % count));
    }
    return library.string();
}

// A 300 x 300 blue thumbnail file, made once per run.
const fs::path& BlueThumbnail()
{
    static const fs::path path = [] {
        CGpBitmap picture(300, 300);
        CGraphics(picture.Surface()).FillRectangle(CGpSolidBrush(0xFF3060A0), 0, 0, 300, 300);
        cairo_surface_flush(picture.Surface());
        const fs::path file = BenchRoot() / "blue.jpg";
        WriteThumbnailFile(file.string(), picture);
        return file;
    }();
    return path;
}

// The library folder, made once per run: every item the same JPEG under its own name.
const std::string& BenchLibrary()
{
    static const std::string path = MakeLibrary("Bench", kItems, [](int) { return BlueThumbnail(); });
    return path;
}

class CBenchGridHost : public CLibraryGridHost {
public:
    void Redraw() override {}
    SIZE GetClientSize() const override { return kScreen; }
    POINT GetScrollPosition() const override { return POINT{0, scrollY}; }
    void SetScrollSizes(SIZE, SIZE, SIZE) override {}
    void SetCountText(const std::string&) override {}
    void ShowEditor(const RECT&, const std::string&) override {}
    void HideEditor() override {}
    bool IsEditorVisible() const override { return false; }
    std::string GetEditorText() const override { return {}; }
    void EnableTree(bool) override {}
    void Post(std::function<void()> closure) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(std::move(closure));
    }
    std::function<void()> Next()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (queue.empty())
            return {};
        std::function<void()> next = std::move(queue.front());
        queue.pop_front();
        return next;
    }
    // Runs posted closures until the grid's screen is painted with all its thumbnails; the
    // longest closure is kept in longestMs.
    void RunUntilScreenComplete(CLibraryGrid& grid, double& longestMs)
    {
        while (!grid.IsScreenComplete()) {
            if (std::function<void()> next = Next()) {
                const auto t = Clock::now();
                next();
                longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(Clock::now() - t).count());
            } else {
                std::this_thread::yield();
            }
        }
    }
    int scrollY = 0;
    std::mutex mutex;
    std::deque<std::function<void()>> queue;
};

// A screen-sized image and a device context on it.
struct Screen {
    Screen() : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kScreen.cx, kScreen.cy))
    {
        dc.AttachSurface(surface);
        // The program's window has been on the screen long before the grid paints into it: the
        // image's memory is touched here, not by the first paint measured.
        Clear();
        // The program has drawn text long before its Library window opens: the fonts are set up
        // here, not inside the first timed paint.
        DrawCenteredText(dc, "Item", RECT{0, 0, 89, 20}, RGB(0, 0, 0), "Segoe UI", 9);
    }
    void Clear() { dc.FillSolidRect(RECT{0, 0, kScreen.cx, kScreen.cy}, RGB(255, 255, 255)); }
    ~Screen() { cairo_surface_destroy(surface); }
    // The painted grid has the thumbnails' blue at the first cell's centre.
    bool ShowsFirstThumbnail(const CLibraryItem& item)
    {
        cairo_surface_flush(surface);
        const RECT& r = item.m_imageRect;
        const auto* row = cairo_image_surface_get_data(surface) +
                          (r.top + r.bottom) / 2 * cairo_image_surface_get_stride(surface);
        const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[(r.left + r.right) / 2];
        return (p & 0xFF) > 0x80 && ((p >> 16) & 0xFF) < 0x60;
    }
    cairo_surface_t* surface;
    CDC dc;
};

// The peak of resident memory (VmHWM), in kilobytes; ResetPeakResident starts it afresh from
// the memory resident then.
long PeakResidentKb()
{
    long peak = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld", &peak) == 1)
                break;
        std::fclose(f);
    }
    return peak;
}

// Freed memory is given back to the system first (every arena's free pages), so that the peak
// counts what is allocated afresh and not only what outgrows the earlier benchmarks' heap.
void ResetPeakResident()
{
    ::malloc_trim(0);
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

long ResidentKb()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

void BM_ChooseLibraryToFirstPaint(benchmark::State& state)
{
    const std::string& path = BenchLibrary();
    Screen screen;
    double ours = 0;
    double baseline = 0;
    double longestBlock = 0;
    for (auto _ : state) {
        {
            CBenchGridHost host;
            CLibraryGrid grid(host);
            const auto start = Clock::now();
            auto timed = [&](const std::function<void()>& step) {
                const auto t = Clock::now();
                step();
                longestBlock = std::max(longestBlock, std::chrono::duration<double, std::milli>(Clock::now() - t).count());
            };
            timed([&] { grid.SelectLibrary(path); });
            host.RunUntilScreenComplete(grid, longestBlock);
            timed([&] { grid.Draw(screen.dc); });
            ours += std::chrono::duration<double>(Clock::now() - start).count();
            if (grid.GetLibrary()->GetItemCount() != kItems || !screen.ShowsFirstThumbnail(*grid.GetLibrary()->GetItem(0)))
                state.SkipWithError("the grid did not show the library");
        }
        {
            const auto start = Clock::now();
            CLibrary library;
            library.m_path = path;
            LoadLibrariesInFolder(library, path);
            library.Sort();
            for (int i = 0; i < library.GetItemCount(); ++i) {
                std::int32_t w = 0;
                std::int32_t h = 0;
                library.GetItem(i)->GetThumbnailSize(w, h);
            }
            CGraphics g(screen.dc);
            g.SetInterpolationMode(InterpolationMode::HighQuality);
            for (int i = 0; i < 14 * 16 && i < library.GetItemCount(); ++i)
                g.DrawImage(*library.GetItem(i)->GetThumbnail(), GpRectF{float(i % 14 * 89), float(i / 14 * 63), 43, 43},
                            0, 0, 300, 300);
            baseline += std::chrono::duration<double>(Clock::now() - start).count();
            benchmark::DoNotOptimize(library.GetItemCount());
        }
    }
    state.counters["ratio"] = baseline > 0 ? ours / baseline : 0;
    state.counters["longest_ui_block_ms"] = longestBlock;
}
BENCHMARK(BM_ChooseLibraryToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PaintScreenOfLargestCells(benchmark::State& state)
{
    CBenchGridHost host;
    CLibraryGrid grid(host);
    grid.SetCellScale(1.0, false);
    grid.SelectLibrary(BenchLibrary());
    double longest = 0;
    while (!grid.IsReadyToPaint())
        if (std::function<void()> next = host.Next())
            next();
    Screen screen;
    const long before = ResidentKb();
    // Every screen of the list painted once, with its thumbnails.
    for (host.scrollY = 0; host.scrollY < grid.GetTotalHeight(); host.scrollY += kScreen.cy) {
        grid.Draw(screen.dc);
        host.RunUntilScreenComplete(grid, longest);
    }
    const long after = ResidentKb();
    host.scrollY = 0;
    host.RunUntilScreenComplete(grid, longest);
    CLibrary& library = *grid.GetLibrary();
    grid.Draw(screen.dc);
    if (!screen.ShowsFirstThumbnail(*library.GetItem(0)))
        state.SkipWithError("the grid painted no thumbnail");
    // The same pictures, scaled already, for the baseline.
    std::vector<std::pair<RECT, std::unique_ptr<CGpBitmap>>> pictures;
    for (int i = 0; i < library.GetItemCount() && library.GetItem(i)->m_cellRect.top <= kScreen.cy; ++i) {
        const RECT& r = library.GetItem(i)->m_imageRect;
        pictures.emplace_back(r, ReadScaledThumbnail(library.GetItem(i)->m_folder + "/" + kItemThumbnailFile,
                                                     SIZE{r.right - r.left, r.bottom - r.top}));
    }
    double ours = 0;
    double baseline = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        grid.Draw(screen.dc);
        ours += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        {
            screen.dc.FillSolidRect(RECT{0, 0, kScreen.cx, kScreen.cy}, RGB(255, 255, 255));
            CGraphics g(screen.dc);
            g.SetInterpolationMode(InterpolationMode::NearestNeighbor);
            for (const auto& [r, picture] : pictures)
                g.DrawImage(*picture, GpRectF{float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)},
                            0, 0, float(picture->Width()), float(picture->Height()));
        }
        baseline += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["ratio"] = baseline > 0 ? ours / baseline : 0;
    state.counters["rss_per_item_kb"] = double(after - before) / kItems;
    state.counters["longest_ui_block_ms"] = longest;
}
// A fixed count, so that the function runs once: a second run would reuse the heap the first one
// freed, and its growth of resident memory would say nothing.
BENCHMARK(BM_PaintScreenOfLargestCells)->Unit(benchmark::kMillisecond)->Iterations(300);

// BM_HostileThumbnailsPeakMemory: a screen of the largest cells over a library whose thumbnail
// files claim 30000 x 30000 pixels (a grey and a colour JPEG header over about 100 bytes, items
// alternating), against the same screen over the blue 300 x 300 thumbnails, interleaved (each
// round the other side first). Each showing resets the peak of resident memory and takes its
// growth from choosing the library until the screen is painted with every picture there is; one
// showing of each side before the rounds has set up what the first showing of any library pays
// for once (the workers, the decoder, the screen image), so both sides are measured alike.
// "ratio" is the hostile peak over the plain one; "hostile_peak_over_pictures" the hostile peak
// over the bytes of the screen's scaled pictures. The hostile items must be shown without a
// picture, the plain ones with theirs.
constexpr int kScreenItems = 40;

// The two library folders, made once per run: every repetition shows the same items.
const std::string& HostileLibrary()
{
    static const std::string path = MakeLibrary("Hostile", kScreenItems, [](int i) {
        return fs::path(ZANDREL_TEST_DATA_DIR) / "platform" /
               (i % 2 == 0 ? "jpeg-30000-grey.jpg" : "jpeg-30000-colour.jpg");
    });
    return path;
}

const std::string& PlainLibrary()
{
    static const std::string path = MakeLibrary("Plain", kScreenItems, [](int) { return BlueThumbnail(); });
    return path;
}

void BM_HostileThumbnailsPeakMemory(benchmark::State& state)
{
    Screen screen;
    // The growth of the peak of resident memory while the grid shows the library; whether its
    // first item showed a picture.
    auto peakOfShowing = [&](const std::string& path, bool& pictured) {
        screen.Clear();
        CBenchGridHost host;
        CLibraryGrid grid(host);
        grid.SetCellScale(1.0, false);
        ResetPeakResident();
        const long before = ResidentKb();
        double longest = 0;
        grid.SelectLibrary(path);
        while (!grid.IsReadyToPaint())
            if (std::function<void()> next = host.Next())
                next();
        grid.Draw(screen.dc);
        host.RunUntilScreenComplete(grid, longest);
        grid.Draw(screen.dc);
        const long peak = PeakResidentKb() - before;
        pictured = grid.GetLibrary()->GetItemCount() == kScreenItems &&
                   screen.ShowsFirstThumbnail(*grid.GetLibrary()->GetItem(0));
        return peak;
    };
    double hostilePeak = 0;
    double plainPeak = 0;
    const auto showHostile = [&] {
        bool pictured = true;
        const long peak = peakOfShowing(HostileLibrary(), pictured);
        if (pictured)
            state.SkipWithError("a thumbnail of 30000 x 30000 pixels was shown");
        return peak;
    };
    const auto showPlain = [&] {
        bool pictured = false;
        const long peak = peakOfShowing(PlainLibrary(), pictured);
        if (!pictured)
            state.SkipWithError("the plain library was shown without its pictures");
        return peak;
    };
    showHostile();
    showPlain();
    bool hostileFirst = true;
    for (auto _ : state) {
        if (hostileFirst) {
            hostilePeak = std::max(hostilePeak, double(showHostile()));
            plainPeak = std::max(plainPeak, double(showPlain()));
        } else {
            plainPeak = std::max(plainPeak, double(showPlain()));
            hostilePeak = std::max(hostilePeak, double(showHostile()));
        }
        hostileFirst = !hostileFirst;
    }
    // The largest cell's picture of a square thumbnail: 130 x 130 pixels of 4 bytes.
    const double picturesKb = kScreenItems * 130.0 * 130.0 * 4 / 1024;
    state.counters["hostile_peak_kb"] = hostilePeak;
    state.counters["plain_peak_kb"] = plainPeak;
    state.counters["ratio"] = plainPeak > 0 ? hostilePeak / plainPeak : 0;
    state.counters["hostile_peak_over_pictures"] = hostilePeak / picturesKb;
}
BENCHMARK(BM_HostileThumbnailsPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
