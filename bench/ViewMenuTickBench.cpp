// Opening the drawing menus with every shape of the drawing selected: each update handler of the
// view once (the ticks, the enabled items and the texts of every menu), with 100,000 shapes
// selected against the same pass with 1,000 (ratio_to_1k), interleaved in one run. Nothing
// changes between the passes, as when the user opens one menu after another, so the cost should
// not grow with the selection. Each pass's items are checked against those the first pass gave
// and against ticks known from the drawing; after a real edit (Lock on the selection) the
// items must change (Lock disabled, Unlock enabled): a stale tick is a failed run.

#include "BenchMenuHost.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVRectangle.h"
#include "view/ZandrelView.h"
#include "view/ZandrelViewAttributes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// The Arrange menu's Lock and Unlock; the pen menu's Blade and Round (its Line Inside, Centered
// and Outside items start at kCmdBorderFirst).
constexpr UINT kCmdLock = 40614;
constexpr UINT kCmdUnlock = 40615;
constexpr UINT kCmdBlade = 40421;
constexpr UINT kCmdRound = 40422;

struct ItemState {
    UINT id;
    bool enabled;
    std::optional<int> check;
    std::optional<bool> radio;
    std::optional<std::string> text;
    bool operator==(const ItemState&) const = default;
};

struct Fixture {
    explicit Fixture(int shapes) : host({800, 600})
    {
        doc.OnNewDocument();
        CLayer& layer = *doc.GetActiveLayer();
        // Lines and rectangles in turn, each with the drawing's 4-point blade pen, centred.
        PenModel pen;
        pen.widthCode = 4;
        pen.SetBladePen();
        for (int i = 0; i < shapes; ++i) {
            const Fixed x = IntToFixed(i % 300 * 10), y = IntToFixed(i / 300 * 10);
            CQVShape* shape = nullptr;
            if (i % 2 == 0) {
                shape = new CQVLineShape(LongPoint{x, y}, LongPoint{x + IntToFixed(8), y + IntToFixed(8)}, 0);
            } else {
                auto* rect = new CQVRectangle(CQVRectangle::kCornered);
                const LongRect box{x, y, x + IntToFixed(8), y + IntToFixed(8)};
                for (int c = 0; c < 4; ++c)
                    rect->corners[c] = box.GetCorner(c);
                shape = rect;
            }
            *shape->GetPenModel() = pen;
            shape->UpdateExtents();
            layer.m_shapes.push_back(shape);
        }
        layer.InvalidateShapeIndex();
        view.OnSize(800, 600);
        view.OnInitialUpdate(doc);
        for (CQVShape* shape : layer.m_shapes)
            view.GetSelection().push_back(shape);
        ids = UpdateHandlerIds(view);
        first = Pass();
        failed = !Known(first, kCmdLock, true, std::nullopt) || !Known(first, kCmdUnlock, false, std::nullopt) ||
                 !Known(first, kCmdBlade, true, 1) || !Known(first, kCmdRound, true, 0) ||
                 !Known(first, kCmdBorderFirst + 1, true, 1);
    }
    ~Fixture() { view.OnDestroy(); }

    // Every update handler once, as opening each menu runs them.
    std::vector<ItemState> Pass()
    {
        std::vector<ItemState> items;
        items.reserve(ids.size());
        for (UINT id : ids) {
            CCmdUI ui(id);
            view.RunUpdateHandler(ui);
            items.push_back({id, ui.IsEnabled(), ui.GetCheck(), ui.GetRadio(), ui.GetText()});
        }
        return items;
    }

    double TimedPass()
    {
        const auto start = std::chrono::steady_clock::now();
        std::vector<ItemState> items = Pass();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (items != first)
            failed = true;
        return seconds;
    }

    static bool Known(const std::vector<ItemState>& items, UINT id, bool enabled, std::optional<int> check)
    {
        for (const ItemState& item : items)
            if (item.id == id)
                return item.enabled == enabled && (!check || item.check == check);
        return false;
    }

    // Lock on the selection: the menus must show it at once.
    bool LockShowsAtOnce()
    {
        view.RunCommand(kCmdLock);
        const std::vector<ItemState> after = Pass();
        return Known(after, kCmdLock, false, std::nullopt) && Known(after, kCmdUnlock, true, std::nullopt);
    }

    CBenchMenuHost host;
    CZandrelDoc doc;
    CZandrelView view{host};
    std::vector<UINT> ids;
    std::vector<ItemState> first;
    bool failed = false;
};

void BM_OpenMenus(benchmark::State& state)
{
    Fixture many(100000);
    Fixture few(1000);
    double manySeconds = 0;
    double fewSeconds = 0;
    for (auto _ : state) {
        manySeconds += many.TimedPass();
        fewSeconds += few.TimedPass();
    }
    if (many.failed || few.failed || !many.LockShowsAtOnce() || !few.LockShowsAtOnce()) {
        state.SkipWithError("a pass gave other items than the drawing shows");
        return;
    }
    state.counters["us_per_pass_100k"] = manySeconds * 1e6 / double(state.iterations());
    state.counters["us_per_pass_1k"] = fewSeconds * 1e6 / double(state.iterations());
    state.counters["ratio_to_1k"] = manySeconds / fewSeconds;
}
BENCHMARK(BM_OpenMenus)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
