// A freehand stroke of 32,000 scripted moves: the time of each of the last thousand moves over
// that of the first thousand in the same stroke (last_to_first). Each move inverts only its new
// segment, so the stroke's length does not show in the cost of a move.

#include "BenchViewHost.h"
#include "document/ZandrelDoc.h"
#include "platform/commands/KeyState.h"
#include "support/NoTrackEvents.h"
#include "tools/CurveSketcher.h"
#include "view/ZandrelView.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 800;
constexpr int kMoves = 32000;
constexpr int kWindow = 1000;

// Moves in a zigzag inside the drawing area, then a release; the clock is read at the start and
// the end of the first and the last thousand moves.
class CStrokeEvents : public testsupport::CNoTrackEvents {
public:
    bool PeekEvent(TrackEvent& event) override
    {
        const auto now = std::chrono::steady_clock::now();
        if (m_sent == 1)
            m_firstStart = now;
        else if (m_sent == 1 + kWindow)
            m_firstEnd = now;
        else if (m_sent == kMoves - kWindow)
            m_lastStart = now;
        else if (m_sent == kMoves)
            m_lastEnd = now;
        if (m_sent >= kMoves) {
            event = {TrackEvent::LButtonUp, m_at};
        } else {
            // Every move lands on a new pixel.
            const int column = m_sent % 1600;
            const int row = m_sent / 1600;
            m_at = {100 + (column < 800 ? column : 1599 - column), 100 + row * 20 + (m_sent % 2) * 3};
            event = {TrackEvent::MouseMove, m_at};
        }
        ++m_sent;
        return true;
    }
    POINT GetCursorPos() const override { return m_at; }

    double Ratio() const
    {
        const double first = std::chrono::duration<double>(m_firstEnd - m_firstStart).count();
        const double last = std::chrono::duration<double>(m_lastEnd - m_lastStart).count();
        return first > 0 ? last / first : 0;
    }

private:
    int m_sent = 0;
    POINT m_at{100, 100};
    std::chrono::steady_clock::time_point m_firstStart, m_firstEnd, m_lastStart, m_lastEnd;
};

class CHost : public CBenchViewHost {
public:
    CHost() : CBenchViewHost({kWidth, kHeight}) {}
    CTrackEventSource& GetTrackEvents() override { return events; }
    CStrokeEvents events;
};

void BM_FreehandStroke(benchmark::State& state)
{
    double ratio = 0;
    for (auto _ : state) {
        CHost host;
        CZandrelDoc doc;
        SetUpPlainDrawing(doc, kWidth, kHeight);
        CZandrelView view(host);
        view.OnSize(kWidth, kHeight);
        view.OnInitialUpdate(doc);
        view.SetSnapGrid(0, 0);
        CFreehandSketcher tool(false);
        tool.Track(view, view.ClientToDrawing({100, 100}), kSketchNoAutoScroll);
        ratio += host.events.Ratio();
        view.OnDestroy();
    }
    state.counters["last_to_first"] = ratio / double(state.iterations());
}
BENCHMARK(BM_FreehandStroke)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
