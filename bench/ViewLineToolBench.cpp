// One tracked mouse move of the line tool (snap, clamp, erase and draw the rubber line, the
// cursor position) on a drawing of 100,000 lines, against the same move on a drawing of 100
// lines of the same density (ratio_to_small): the feedback never repaints the drawing, and the
// object snap looks only at the lines near the pointer.

#include "BenchViewHost.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/commands/KeyState.h"
#include "shapes/QVLineShape.h"
#include "support/NoTrackEvents.h"
#include "tools/LineSketcher.h"
#include "view/ZandrelView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr int kMoves = 200;
constexpr int kCell = 16; // points per line, each way

// Moves to and fro over the drawing, then Esc (a release would add an undo snapshot of the
// whole drawing to the measure); no key is held.
class CMoveEvents : public testsupport::CNoTrackEvents {
public:
    bool PeekEvent(TrackEvent& event) override
    {
        if (m_sent == kMoves) {
            event = {TrackEvent::KeyDown, m_at, VK_ESCAPE};
        } else {
            m_at = {base.x + (m_sent % 40) * 3, base.y + (m_sent % 25) * 4};
            event = {TrackEvent::MouseMove, m_at};
        }
        ++m_sent;
        return true;
    }
    POINT GetCursorPos() const override { return m_at; }
    void Rewind() { m_sent = 0; }

    POINT base{}; // client point near the drawing's top-left corner, where the moves start

private:
    int m_sent = 0;
    POINT m_at{300, 300};
};

class CHost : public CBenchViewHost {
public:
    CHost() : CBenchViewHost({kWidth, kHeight}) {}
    CTrackEventSource& GetTrackEvents() override { return events; }
    CMoveEvents events;
};

struct Fixture {
    Fixture(int shapes, bool objectSnap)
    {
        // One line a cell of a square grid.
        const int columns = int(std::ceil(std::sqrt(double(shapes))));
        const int rows = (shapes + columns - 1) / columns;
        SetUpPlainDrawing(doc, columns * kCell + kCell, rows * kCell + kCell);
        doc.m_snapToObject = objectSnap;
        CLayer& layer = doc.GetLayer(0);
        for (int i = 0; i < shapes; ++i) {
            const Fixed x = IntToFixed((i % columns) * kCell + 2);
            const Fixed y = IntToFixed((i / columns) * kCell + 3);
            auto* line = new CQVLineShape({x, y}, {x + IntToFixed(12), y + IntToFixed(5)}, 0);
            line->UpdateExtents();
            layer.m_shapes.push_back(line);
        }
        view.OnSize(kWidth, kHeight);
        view.OnInitialUpdate(doc);
        const POINT corner = view.GetMapper().PointToView({IntToFixed(kCell), IntToFixed(kCell)});
        const POINT o = view.GetScrollOrigin(true);
        host.events.base = {corner.x - o.x, corner.y - o.y};
    }
    ~Fixture() { view.OnDestroy(); }

    double SecondsPerMove()
    {
        host.events.Rewind();
        CLineSketcher tool;
        const auto start = std::chrono::steady_clock::now();
        tool.Track(view, view.ClientToDrawing(host.events.base), 0);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return seconds / kMoves;
    }

    CHost host;
    CZandrelDoc doc;
    CZandrelView view{host};
};

void BM_LineToolMove(benchmark::State& state)
{
    const bool objectSnap = state.range(1) != 0;
    Fixture small(100, objectSnap);
    // One run to warm up, then the mean of a few, so that one disturbed run does not skew it.
    small.SecondsPerMove();
    constexpr int kRuns = 10;
    double baseline = 0;
    for (int i = 0; i < kRuns; ++i)
        baseline += small.SecondsPerMove() / kRuns;
    Fixture large(int(state.range(0)), objectSnap);
    double seconds = 0;
    for (auto _ : state)
        seconds += large.SecondsPerMove();
    state.counters["ratio_to_small"] = seconds / double(state.iterations()) / baseline;
}
// With and without object snap.
BENCHMARK(BM_LineToolMove)->ArgNames({"shapes", "object_snap"})->Args({100000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond);

} // namespace
