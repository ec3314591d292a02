// The edge check of an operation that moves one shape of a drawing of a million shapes (1000 x
// 1000 short lines on the page; ZANDREL_EDGE_CHECK_SHAPES changes the count): the check of what
// the operation changed (CChangedShapes, noted before and after the move) against one pass over
// the whole drawing's extents (GrowDrawingSizeToShapes), both on the same drawing in each run,
// taking turns at going first. That pass is the least a check of the whole drawing costs, not
// the check such operations made before, which cost about five times as much: the ratio,
// ratio_to_one_pass_whole_drawing, is the first's time over the pass's. Each run checks a move
// inside the page, which both must let pass, and one past its right edge, which both must refuse.

#include "BenchSize.h"
#include "BenchViewHost.h"
#include "document/ChangedShapes.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/QVLineShape.h"
#include "view/ZandrelView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<CZandrelDoc> MakeShortLines(long count)
{
    auto doc = std::make_unique<CZandrelDoc>();
    doc->OnNewDocument();
    CLayer& layer = doc->GetLayer(0);
    layer.m_shapes.reserve(std::size_t(count));
    for (long i = 0; i < count; ++i) {
        // Half a point apart, a quarter of a point long: 500 x 500 points for a million.
        const LongPoint a{Fixed((i % 1000) * 0x8000 + 0x10000), Fixed((i / 1000) * 0x8000 + 0x10000)};
        auto* line = new CQVLineShape(a, LongPoint{a.x + 0x4000, a.y}, 0);
        line->UpdateExtents();
        layer.m_shapes.push_back(line);
    }
    return doc;
}

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

void BM_EdgeCheckOfOneMovedShape(benchmark::State& state)
{
    const long count = BenchSize("ZANDREL_EDGE_CHECK_SHAPES", 1000000);
    std::unique_ptr<CZandrelDoc> doc = MakeShortLines(count);
    const CQVShapeArray& shapes = doc->GetLayer(0).m_shapes;
    // The whole drawing fits: the memory of every shape is touched once before timing.
    if (!doc->GrowDrawingSizeToShapes(false)) {
        state.SkipWithError("the drawing does not hold its shapes");
        return;
    }
    const LongPoint inside{IntToFixed(3), IntToFixed(2)};
    const LongPoint pastTheEdge{IntToFixed(20000), 0};

    double changedSeconds = 0;
    double onePassSeconds = 0;
    std::size_t next = 0;
    bool changedFirst = false;
    for (auto _ : state) {
        for (const bool expected : {true, false}) {
            const LongPoint offset = expected ? inside : pastTheEdge;
            CQVShape* shape = shapes[next];
            next = (next + 7919) % shapes.size();
            changedFirst = !changedFirst;
            bool changedHolds = false;
            bool onePassHolds = false;
            const auto checkChanged = [&] {
                Clock::time_point start = Clock::now();
                CChangedShapes changes;
                changes.NoteBefore(shape);
                changedSeconds += Seconds(start);
                shape->DoShapeOffset(offset);
                start = Clock::now();
                changes.NoteAfter(shape);
                changedHolds = doc->HoldsChangedShapes(changes);
                changedSeconds += Seconds(start);
            };
            const auto passOverWholeDrawing = [&] {
                shape->DoShapeOffset(offset);
                const Clock::time_point start = Clock::now();
                onePassHolds = doc->GrowDrawingSizeToShapes(false);
                onePassSeconds += Seconds(start);
            };
            if (changedFirst) {
                checkChanged();
                shape->DoShapeOffset({-offset.x, -offset.y});
                passOverWholeDrawing();
            } else {
                passOverWholeDrawing();
                shape->DoShapeOffset({-offset.x, -offset.y});
                checkChanged();
            }
            shape->DoShapeOffset({-offset.x, -offset.y});
            if (changedHolds != expected || onePassHolds != expected) {
                state.SkipWithError(expected ? "a check refused a move inside the page"
                                             : "a check let a move past the page's edge pass");
                return;
            }
        }
    }
    const double checks = 2.0 * double(state.iterations());
    state.counters["changed_check_us"] = changedSeconds / checks * 1e6;
    state.counters["one_pass_whole_drawing_us"] = onePassSeconds / checks * 1e6;
    state.counters["ratio_to_one_pass_whole_drawing"] = changedSeconds / onePassSeconds;
}
BENCHMARK(BM_EdgeCheckOfOneMovedShape)->Iterations(20)->Unit(benchmark::kMillisecond);

// The whole of a move the view refuses at the edge of the same drawing: one selected line moved
// past the page's right edge, the check refusing it and the drawing read back from the snapshot
// taken before the move, with no links (0) or a thousand pairs of tied lines (1).
// ratio_to_memcpy: the refused move's time over copying the drawing's stored bytes into memory
// already touched, interleaved with it in the same run.
void BM_MoveRefusedAtTheEdge(benchmark::State& state)
{
    const long count = BenchSize("ZANDREL_EDGE_CHECK_SHAPES", 1000000);
    std::unique_ptr<CZandrelDoc> doc = MakeShortLines(count);
    CLayer& layer = doc->GetLayer(0);
    if (state.range(0) != 0)
        for (int key = 0; key < 1000 && std::size_t(2 * key + 1) < layer.m_shapes.size(); ++key) {
            layer.m_links.AddTail(key, layer.m_shapes[std::size_t(2 * key)], 1);
            layer.m_links.AddTail(key, layer.m_shapes[std::size_t(2 * key + 1)], 0);
        }
    const int links = layer.m_links.GetCount();
    if (!doc->GrowDrawingSizeToShapes(false)) {
        state.SkipWithError("the drawing does not hold its shapes");
        return;
    }
    CBenchViewHost host({0, 0});
    CZandrelView view(host);
    view.OnSize(800, 600);
    view.OnInitialUpdate(*doc);

    CMemFile stored(0x100000);
    {
        CArchive ar(&stored, CArchive::store);
        doc->Serialize(ar);
        ar.Close();
    }
    std::vector<std::uint8_t> copy(stored.GetLength());
    const LongPoint pastTheEdge{IntToFixed(20000), 0};
    double moveSeconds = 0;
    double copySeconds = 0;
    for (auto _ : state) {
        // The last line: no tie moves it.
        CQVShape* const shape = doc->GetLayer(0).m_shapes.back();
        const LongRect before = *shape->GetExtents();
        view.GetSelection().clear();
        view.GetSelection().push_back(shape);
        const Clock::time_point start = Clock::now();
        const bool moved = view.MoveSelectionToLayer(pastTheEdge, false, 0);
        const Clock::time_point between = Clock::now();
        std::memcpy(copy.data(), stored.GetData(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        copySeconds += Seconds(between);
        moveSeconds += std::chrono::duration<double>(between - start).count();
        const CLayer& read = doc->GetLayer(0);
        if (moved || read.m_shapes.size() != std::size_t(count) || read.m_links.GetCount() != links ||
            std::memcmp(read.m_shapes.back()->GetExtents(), &before, sizeof before) != 0) {
            state.SkipWithError("the move was not refused, or the drawing read back lost shapes or links");
            return;
        }
    }
    state.counters["move_ms"] = moveSeconds * 1000 / double(state.iterations());
    state.counters["ratio_to_memcpy"] = moveSeconds / copySeconds;
}
BENCHMARK(BM_MoveRefusedAtTheEdge)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
