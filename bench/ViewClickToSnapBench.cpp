// Click to snap: a hit test, the centre, end and midpoint snaps, the object snap and the cursor
// position, at the same points of a 100,000-shape drawing and of a 100-shape drawing of the
// same density. ratio_to_100 is the large drawing's time over the small one's through the
// view's lookups; walk_ratio_to_100 the same for a walk of the whole layer, the way the
// lookups worked before they had an index.

#include "BenchViewHost.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "geometry/Edge.h"
#include "platform/settings/SettingsStore.h"
#include "shapes/QVCircle.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRectangle.h"
#include "support/ScriptedTrackEvents.h"
#include "view/ZandrelView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kCell = 24; // points per shape, each way
constexpr SIZE kClient{800, 600};
constexpr int kProbes = 512;

LongPoint P(double x, double y)
{
    return {DoubleToFixed(x), DoubleToFixed(y)};
}

class CSnapBenchHost : public CBenchViewHost {
public:
    CSnapBenchHost() : CBenchViewHost(kClient) {}
    CTrackEventSource& GetTrackEvents() override { return events; }
    testsupport::CScriptedTrackEvents events;
};

// A small generator, so that both drawings and every run see the same shapes and points.
struct Lcg {
    std::uint32_t state;
    double Next() // in [0, 1)
    {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24);
    }
};

// One shape per cell of a square grid (rectangles, lines, circles and triangles by turns),
// each a little larger than its cell so that neighbours overlap.
struct Drawing {
    explicit Drawing(int shapes)
    {
        columns = int(std::ceil(std::sqrt(double(shapes))));
        rows = (shapes + columns - 1) / columns;
        doc.OnNewDocument();
        doc.m_size.pageWidth = columns * kCell + kCell;
        doc.m_size.pageHeight = rows * kCell + kCell;
        doc.m_size.pagesAcross = 1;
        doc.m_size.pagesDown = 1;
        doc.m_showRulers = false;
        doc.m_hideGridLines = true;
        doc.m_hidePageBreaks = true;
        doc.m_snapToObject = true;
        CLayer& layer = doc.GetLayer(0);
        Lcg random{12345};
        for (int i = 0; i < shapes; ++i) {
            const double x = (i % columns) * kCell + random.Next() * 6;
            const double y = (i / columns) * kCell + random.Next() * 6;
            const double s = kCell + 4;
            CQVShape* shape = nullptr;
            switch (i % 4) {
            case 0: {
                auto* rect = new CQVRectangle(CQVRectangle::kCornered);
                const LongRect box{P(x, y).x, P(x, y).y, P(x + s, y + s * 0.7).x, P(x + s, y + s * 0.7).y};
                for (int k = 0; k < 4; ++k)
                    rect->corners[k] = box.GetCorner(k);
                shape = rect;
                break;
            }
            case 1:
                shape = new CQVLineShape(P(x, y + s), P(x + s, y), 0);
                break;
            case 2: {
                auto* circle = new CQVCircle(0);
                circle->SetShapeHandle(0, P(x, y + s / 2));
                circle->SetShapeHandle(1, P(x + s, y + s / 2));
                shape = circle;
                break;
            }
            default: {
                auto* triangle = new CQVPolygonShape(1, 3, true);
                triangle->SetShapeHandle(0, P(x, y + s));
                triangle->SetShapeHandle(1, P(x + s / 2, y));
                triangle->SetShapeHandle(2, P(x + s, y + s));
                shape = triangle;
                break;
            }
            }
            shape->UpdateExtents();
            layer.m_shapes.push_back(shape);
        }
        layer.InvalidateShapeIndex();
        view.OnSize(kClient.cx, kClient.cy);
        view.OnInitialUpdate(doc);
        view.SetSnapGrid(1, 1);
        // The same points, relative to the drawing's size, for both drawings.
        Lcg at{777};
        for (int k = 0; k < kProbes; ++k)
            probes.push_back(P(at.Next() * columns * kCell, at.Next() * rows * kCell));
        for (int k = 0; k < kProbes; ++k)
            clients.push_back(
                {int(at.Next() * (kClient.cx - 40)) + 20, int(at.Next() * (kClient.cy - 40)) + 20});
    }
    ~Drawing() { view.OnDestroy(); }

    // One click to snap at probe k through the view.
    std::int64_t Click(int k)
    {
        const LongPoint p = probes[std::size_t(k)];
        const CMapper& mapper = view.GetMapper();
        std::int64_t sum = 0;
        CQVShape* hit = doc.GetActiveLayer()->HitTest(mapper.PointToView(p), mapper, false, false, nullptr);
        sum += hit != nullptr;
        for (const int key : {int('C'), int('E'), int('M'), 0}) {
            events.held.clear();
            if (key != 0)
                events.held.insert(key);
            LongPoint q = p;
            view.SnapPoint(&q, true);
            sum += q.x;
        }
        events.held.clear();
        view.ShowCursorPosition(clients[std::size_t(k)], false);
        return sum + view.GetLastSnappedCursor().x;
    }

    // The same answers from walks of the whole layer.
    std::int64_t Walk(int k)
    {
        const LongPoint p = probes[std::size_t(k)];
        const CLayer& layer = *doc.GetActiveLayer();
        const CMapper& mapper = view.GetMapper();
        const POINT pixel = mapper.PointToView(p);
        std::int64_t sum = 0;
        for (CQVShape* shape : layer.m_shapes)
            if (shape->PtInShape(pixel, mapper)) {
                ++sum;
                break;
            }
        double best = -1;
        for (CQVShape* shape : layer.m_shapes) {
            const LongRect& box = *shape->GetExtents();
            if (box.Contains(p)) {
                const double length = VectorLengthDouble(box.Center() - p);
                if (best < 0 || length < best)
                    best = length;
            }
        }
        sum += std::int64_t(best);
        for (int pass = 0; pass < 2; ++pass)
            for (CQVShape* shape : layer.m_shapes)
                if (std::unique_ptr<CEdge> edge = shape->GetEdgeAtPoint(pixel, mapper)) {
                    sum += edge->start.x;
                    break;
                }
        // The object snap of the fourth snap and of the cursor position.
        const LongRect square{p.x - mapper.LengthToDoc(4), p.y - mapper.LengthToDoc(4),
                              p.x + mapper.LengthToDoc(5), p.y + mapper.LengthToDoc(5)};
        for (int pass = 0; pass < 2; ++pass)
            for (CQVShape* shape : layer.m_shapes) {
                LongPoint handle;
                if (shape->FindHandleInRect(&handle, square, 0) >= 0) {
                    sum += handle.x;
                    break;
                }
            }
        return sum;
    }

    template <class F> static double SecondsPerClick(F&& click, int rounds, int probes = kProbes)
    {
        std::int64_t sink = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < rounds; ++r)
            for (int k = 0; k < probes; ++k)
                sink += click(k);
        benchmark::DoNotOptimize(sink);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
               (rounds * probes);
    }

    CSnapBenchHost host;
    testsupport::CScriptedTrackEvents& events = host.events;
    CZandrelDoc doc;
    CZandrelView view{host};
    int columns = 0;
    int rows = 0;
    std::vector<LongPoint> probes;
    std::vector<POINT> clients;
};

void Run(benchmark::State& state, Drawing& small, Drawing& large)
{
    // The index is built by the first lookup: not part of a click.
    large.Click(0);
    small.Click(0);
    const double smallSeconds = Drawing::SecondsPerClick([&](int k) { return small.Click(k); }, 20);
    double seconds = 0;
    std::int64_t clicks = 0;
    for (auto _ : state) {
        seconds += Drawing::SecondsPerClick([&](int k) { return large.Click(k); }, 1);
        ++clicks;
    }
    // A walk of 100,000 shapes is slow: fewer points for it.
    const double smallWalk = Drawing::SecondsPerClick([&](int k) { return small.Walk(k); }, 20);
    const double largeWalk = Drawing::SecondsPerClick([&](int k) { return large.Walk(k); }, 1, 32);
    state.SetItemsProcessed(clicks * kProbes);
    state.counters["ratio_to_100"] = seconds / double(clicks) / smallSeconds;
    state.counters["walk_ratio_to_100"] = largeWalk / smallWalk;
    state.counters["us_per_click"] = seconds / double(clicks) * 1e6;
    state.counters["walk_us_per_click"] = largeWalk * 1e6;
}

void BM_ClickToSnap(benchmark::State& state)
{
    CMemorySettingsStore settings;
    SetAppSettings(&settings);
    auto small = std::make_unique<Drawing>(100);
    auto large = std::make_unique<Drawing>(int(state.range(0)));
    Run(state, *small, *large);
    large.reset();
    small.reset();
    SetAppSettings(nullptr);
}
BENCHMARK(BM_ClickToSnap)->ArgName("shapes")->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
