// One tracked mouse move of the line tool (snap, clamp, erase and draw the rubber line, the
// cursor position) on a drawing of 100,000 lines, against the same move on a drawing of 100
// (ratio_to_small): the feedback never repaints the drawing.

#include "BenchViewHost.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/KeyState.h"
#include "platform/TrackEventSource.h"
#include "shapes/QVLineShape.h"
#include "tools/LineSketcher.h"
#include "view/ZandrelView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr int kMoves = 200;

// Moves to and fro over the drawing, then Esc (a release would add an undo snapshot of the
// whole drawing to the measure); no key is held.
class CMoveEvents : public CTrackEventSource {
public:
    bool PeekEvent(TrackEvent& event) override
    {
        if (m_sent == kMoves) {
            event = {TrackEvent::KeyDown, m_at, VK_ESCAPE};
        } else {
            m_at = {300 + (m_sent % 40) * 7, 300 + (m_sent % 25) * 5};
            event = {TrackEvent::MouseMove, m_at};
        }
        ++m_sent;
        return true;
    }
    void DispatchEvent(const TrackEvent&) override {}
    bool OnIdle(long) override { return false; }
    bool IsKeyDown(int) const override { return false; }
    POINT GetCursorPos() const override { return m_at; }
    void PostMouseMove(POINT, unsigned) override {}
    void SetCapture() override {}
    void ReleaseCapture() override {}
    void SetCursor(int) override {}
    void Rewind() { m_sent = 0; }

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
        SetUpPlainDrawing(doc, kWidth, kHeight);
        doc.m_snapToObject = objectSnap;
        CLayer& layer = doc.GetLayer(0);
        for (int i = 0; i < shapes; ++i) {
            const Fixed x = IntToFixed(10 + (i * 37) % (kWidth - 40));
            const Fixed y = IntToFixed(10 + (i * 53) % (kHeight - 40));
            auto* line = new CQVLineShape({x, y}, {x + IntToFixed(20), y + IntToFixed(9)}, 0);
            line->UpdateExtents();
            layer.m_shapes.push_back(line);
        }
        view.OnSize(kWidth, kHeight);
        view.OnInitialUpdate(doc);
    }
    ~Fixture() { view.OnDestroy(); }

    double SecondsPerMove()
    {
        host.events.Rewind();
        CLineSketcher tool;
        const RECT clip = view.GetDrawingClipRect();
        const auto start = std::chrono::steady_clock::now();
        tool.Track(view, view.ClientToDrawing({200, 200}), &clip, 0);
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
// With object snap the move walks every shape of the layer until the layer has a spatial
// index; without it the move does not depend on the drawing.
BENCHMARK(BM_LineToolMove)->ArgNames({"shapes", "object_snap"})->Args({100000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond);

} // namespace
