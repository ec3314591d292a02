// Lookups by place (hit tests, centre, end, midpoint and object snaps) answer what a walk of
// the whole active layer answers, after the edits, undo and layer switches that change it.

#include "ViewTestSupport.h"
#include "support/DrawingShapes.h"

#include "document/Layer.h"
#include "geometry/Edge.h"
#include "platform/commands/KeyState.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVCircle.h"
#include "shapes/QVCubicShape.h"
#include "shapes/QVEllipse.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRndRectangle.h"
#include "support/PlacedShapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using testsupport::NewFilledRect;

namespace viewShapeIndexTest {

using namespace viewtest;
using testsupport::Pen;
using testsupport::Placed;

namespace {

// Compares the layer's and the view's lookups by place with plain walks over the active layer,
// which serve as the reference answers. Each case opens a new drawing, fills it with overlapping
// shapes, makes one lookup so that the index exists, applies a change, and then compares lookups
// over a grid of points. The order matters: a change made before the first lookup would be built
// into the index from the start and show nothing about updating it. Walks run from index 0, the
// front, so on overlaps both sides must agree on which shape wins.
LongPoint P(double x, double y)
{
    return {DoubleToFixed(x), DoubleToFixed(y)};
}

// The walks the lookups replace: every shape of the layer, front to back.
CQVShape* WalkHitTest(const CLayer& layer, POINT pt, const CMapper& mapper, bool intoGroups,
                      const CQVShape* startAfter)
{
    // With `startAfter` the walk begins behind that shape, wraps round and leaves the shape itself
    // out. With 5 shapes and `startAfter` at index 3 it tests 4, 0, 1, 2. In a layer with a single
    // shape the argument is ignored and that shape is tested.
    const int count = int(layer.m_shapes.size());
    int start = 0;
    int tests = count;
    if (startAfter != nullptr && count > 1) {
        start = layer.FindShape(startAfter) + 1;
        tests = count - 1;
    }
    for (int k = 0; k < tests; ++k) {
        CQVShape* shape = layer.m_shapes[std::size_t((start + k) % count)];
        // When groups are entered, the answer is the member found at the point, and a group
        // without one lets the walk go on to the next shape. Otherwise a group is tested as a
        // whole, like other shapes.
        if (auto* group = intoGroups ? dynamic_cast<CQVGroupShape*>(shape) : nullptr)
            shape = group->FindShapeAt(pt, mapper, true);
        else if (!shape->PtInShape(pt, mapper))
            shape = nullptr;
        if (shape != nullptr)
            return shape;
    }
    return nullptr;
}

std::optional<LongPoint> WalkCentre(const CLayer& layer, LongPoint p)
{
    std::optional<LongPoint> best;
    double bestLength = 0;
    for (CQVShape* shape : layer.m_shapes) {
        LongRect box = *shape->GetExtents();
        // Grown by one fixed-point unit on each side, so a point just off the edge still counts.
        // The centre below isn't affected, because the -1 and +1 cancel in the sum.
        box = {box.left - 1, box.top - 1, box.right + 1, box.bottom + 1};
        if (!box.Contains(p))
            continue;
        // Summed in 64 bits so that two large coordinates can't overflow before the halving.
        const LongPoint centre{Fixed((std::int64_t(box.left) + box.right) >> 1),
                               Fixed((std::int64_t(box.top) + box.bottom) >> 1)};
        const double length = VectorLengthDouble(centre - p);
        // The comparison is strict, so of two centres equally far away the one nearer the front is
        // kept.
        if (!best || length < bestLength) {
            best = centre;
            bestLength = length;
        }
    }
    return best;
}

// The first edge under the point (end kind 2, midpoint kind 3 passing over Bezier edges).
std::optional<LongPoint> WalkEdge(const CLayer& layer, LongPoint p, const CMapper& mapper, int kind)
{
    for (CQVShape* shape : layer.m_shapes) {
        std::unique_ptr<CEdge> edge = shape->GetEdgeAtPoint(mapper.PointToView(p), mapper);
        // Passing over an edge means going on to the shapes behind it, so a midpoint can come from
        // a shape that lies beneath a Bezier edge.
        if (edge == nullptr || (kind == 3 && edge->kind == kEdgeBezier))
            continue;
        if (kind == 3)
            return edge->MidPoint();
        // The nearer end wins; at equal distance it is `edge->end`.
        return VectorLengthDouble(edge->start - p) < VectorLengthDouble(edge->end - p) ? edge->start
                                                                                       : edge->end;
    }
    return std::nullopt;
}

std::optional<LongPoint> WalkHandle(const CLayer& layer, LongPoint p, const CMapper& mapper)
{
    // The square is measured in pixels and converted, so its size on the screen is the same at
    // each zoom. It reaches 4 pixels towards the top left and 5 towards the bottom right.
    const LongRect square{p.x - mapper.LengthToDoc(4), p.y - mapper.LengthToDoc(4),
                          p.x + mapper.LengthToDoc(5), p.y + mapper.LengthToDoc(5)};
    for (CQVShape* shape : layer.m_shapes) {
        LongPoint handle;
        if (shape->FindHandleInRect(&handle, square, 0) >= 0)
            return handle;
    }
    return std::nullopt;
}

class ViewShapeIndexTest : public ViewTest {
protected:
    // Looked up on each call, so after a layer switch the helpers work on the layer that is active
    // then.
    CLayer& Layer() { return *doc->GetActiveLayer(); }
    void Add(CLayer& layer, CQVShape* shape) { layer.InsertShape(int(layer.m_shapes.size()), shape); }

    // Overlapping shapes of every outline class in several pens (wide, inside and outside
    // borders, hairline, end marks) and a group holding a nested group.
    void Fill(CLayer& layer, double left, double top)
    {
        // Each pen gets a row of ten shapes 45 points below the last, and the group follows under
        // the three rows, which makes 31 shapes for one call. Neighbours in a row overlap, so the
        // front-to-back order matters at many points.
        const PenModel pens[] = {Pen(129, 0x10), Pen(9, 0x00), Pen(6, 0x25, 0x55)};
        double y = top;
        for (const PenModel& pen : pens) {
            const auto at = [&](double x, double dy) { return P(left + x, y + dy); };
            const auto shape = [&](CQVShape* s) {
                // The pen is set before the extents are computed, so that they are worked out with
                // this pen in place.
                s->SetPenModel(pen);
                s->UpdateExtents();
                Add(layer, s);
            };
            shape(new CQVLineShape(at(0, 0), at(60, 30), 0));
            shape(Placed(new CQVPolygonShape(0, 3, false), {at(30, 0), at(60, 40), at(90, 10)}));
            shape(Placed(new CQVPolygonShape(1, 4, true), {at(70, 0), at(120, 0), at(120, 40), at(70, 40)}));
            shape(Placed(new CQVBezierShape(4), {at(100, 20), at(120, -20), at(150, 60), at(170, 20)}));
            shape(Placed(new CQVCubicShape(4, true), {at(150, 0), at(190, 10), at(180, 50), at(140, 40)}));
            shape(Placed(new CQVRndRectangle(0), {at(170, 0), at(230, 0), at(230, 40), at(170, 40)}));
            shape(Placed(new CQVEllipse(0), {at(210, 0), at(270, 0), at(270, 40), at(210, 40)}));
            shape(Placed(new CQVCircle(0), {at(260, 20), at(290, 20)}));
            shape(Placed(new CQVArcShape(0), {at(280, 20), at(310, 20), at(280, 50)}));
            shape(NewFilledRect(int(left) + 300, int(y), int(left) + 340, int(y) + 30, RGB(0, 128, 0)));
            y += 45;
        }
        // Built from the inside out: the inner group has its extents before the outer group
        // computes its own.
        auto* inner = new CQVGroupShape(std::vector<CQVShape*>{
            Placed(new CQVBezierShape(4), {P(left + 20, y + 10), P(left + 60, y - 30), P(left + 90, y + 60),
                                           P(left + 130, y + 10)})});
        inner->UpdateExtents();
        auto* line = new CQVLineShape(P(left, y + 40), P(left + 150, y + 5), 0);
        line->SetPenModel(Pen(12, 0x10, 0x33));
        line->UpdateExtents();
        auto* group = new CQVGroupShape(std::vector<CQVShape*>{line, inner});
        group->UpdateExtents();
        Add(layer, group);
    }

    // Every lookup at points all over the drawing against the walk (a coarse grid: the walk
    // is slow under the sanitizers, and the shapes' edges fall anywhere between its points).
    void ExpectLikeTheWalk(const std::string& what)
    {
        SCOPED_TRACE(what);
        CLayer& layer = Layer();
        const CMapper& mapper = view->GetMapper();
        int mismatches = 0;
        // The grid step is 15 * 0.9 = 13.5 points. Both loops stop once five mismatches are
        // counted, which keeps a broken index from flooding the output; the point in hand is still
        // finished, so the count can pass five.
        for (int y = 0; y < 430 && mismatches < 5; y += 15)
            for (int x = 0; x < 430 && mismatches < 5; x += 15) {
                // Pixel and drawing point come from the same coordinates, since hit tests take
                // pixels and snaps take drawing points.
                const POINT pt = mapper.PointToView(P(x * 0.9, y * 0.9));
                const LongPoint p = P(x * 0.9, y * 0.9);
                const auto check = [&](auto expected, auto actual, const char* name) {
                    if (expected == actual)
                        return;
                    ++mismatches;
                    ADD_FAILURE() << name << " differs at (" << x * 0.9 << ", " << y * 0.9 << ")";
                };
                CQVShape* top = WalkHitTest(layer, pt, mapper, false, nullptr);
                check(top, layer.HitTest(pt, mapper, false, false, nullptr), "hit test");
                check(WalkHitTest(layer, pt, mapper, true, nullptr),
                      layer.HitTest(pt, mapper, false, true, nullptr), "hit test into groups");
                // Passing the topmost hit as the starting shape asks for the next one beneath it,
                // which needs a first hit to start from.
                if (top != nullptr)
                    check(WalkHitTest(layer, pt, mapper, false, top),
                          layer.HitTest(pt, mapper, false, false, top), "hit test below");
                for (int kind = 1; kind <= 3; ++kind) {
                    // The snap overwrites its argument, so each call gets a new copy of `p`.
                    // Wrapping the result in an optional compares "nothing found" and the exact
                    // position in one step.
                    LongPoint snapped = p;
                    const bool found = view->SnapToShapeFeature(&snapped, kind);
                    const std::optional<LongPoint> walked =
                        kind == 1 ? WalkCentre(layer, p) : WalkEdge(layer, p, mapper, kind);
                    check(walked, found ? std::optional<LongPoint>(snapped) : std::nullopt,
                          kind == 1   ? "centre snap"
                          : kind == 2 ? "end snap"
                                      : "midpoint snap");
                }
                LongPoint snapped = p;
                const bool found = view->SnapToObject(&snapped);
                check(WalkHandle(layer, p, mapper), found ? std::optional<LongPoint>(snapped) : std::nullopt,
                      "object snap");
            }
    }

    void SelectFirst(int count)
    {
        view->DeselectAll();
        // Taking indices 0, 3, 6 and so on mixes shape classes. The largest count used, 6, reaches
        // index 15, well within the 31 shapes of a filled layer.
        for (int i = 0; i < count; ++i)
            view->SelectShape(Layer().m_shapes[std::size_t(i * 3)], true);
    }
};

TEST_F(ViewShapeIndexTest, LookupsAnswerLikeTheWalkAfterEachChange)
{
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The changes are stored as functions because `view`, `doc` and the layer they work on exist
    // only after Open has run for their case.
    const Case cases[] = {
        {"as built", [] {}},
        {"nudged",
         [this] {
             SelectFirst(4);
             view->NudgeSelection(1, 0);
             view->NudgeSelection(0, -1);
         }},
        {"moved across the drawing",
         [this] {
             SelectFirst(6);
             view->MoveSelectionBy(P(150, 170), false);
         }},
        {"many moved",
         [this] {
             view->SelectAll();
             view->MoveSelectionBy(P(-7, 11), false);
         }},
        {"deleted",
         [this] {
             SelectFirst(5);
             view->DeleteSelection();
         }},
        {"inserted in front",
         [this] { Layer().InsertShape(0, NewFilledRect(100, 100, 220, 160, RGB(0, 0, 255))); }},
        {"pen widened, told by the document",
         [this] {
             CQVShape* shape = Layer().m_shapes[3];
             // The field is written directly, so nothing but the hint sent below tells the others
             // that the shape now covers more ground.
             shape->pen.widthCode = 30;
             DocHintPayload payload;
             payload.shape = shape;
             doc->UpdateAllViews(nullptr, kHintShapeChanged, payload);
         }},
        {"move undone",
         [this] {
             SelectFirst(6);
             // Saved before the move, so that the undo has the old places to return to.
             view->SaveUndo(kUndoMove);
             view->MoveSelectionBy(P(40, 90), false);
             view->UndoLastAction();
         }},
        {"move redone",
         [this] {
             SelectFirst(6);
             view->SaveUndo(kUndoMove);
             view->MoveSelectionBy(P(40, 90), false);
             view->UndoLastAction();
             // A lookup between undo and redo brings the index up to date with the undone state,
             // so the redo has to reach it again.
             Layer().HitTest({0, 0}, view->GetMapper(), false, false, nullptr);
             view->Redo();
         }},
        {"another layer made active",
         [this] {
             doc->AddLayer();
             Fill(Layer(), 60, 80);
         }},
        {"back to a layer changed while inactive",
         [this] {
             doc->AddLayer();
             // Makes a lookup on the new layer, so that the index has moved on before the first
             // layer is edited behind its back. Going back to layer 0 must then find the added
             // rectangle.
             Layer().HitTest({0, 0}, view->GetMapper(), false, false, nullptr);
             CLayer& first = doc->GetLayer(0);
             first.InsertShape(2, NewFilledRect(0, 0, 300, 300, RGB(0, 0, 255)));
             doc->SetActiveLayer(0);
         }},
        {"zoomed in",
         [this] {
             // The shift is set in the document and announced by the hint. The shapes stay as they
             // are, but the mapping to pixels changes, and with it the reach of hit tests and
             // handles in drawing units.
             doc->m_zoom.shift = 2;
             doc->UpdateAllViews(nullptr, kHintZoomChanged);
         }},
        {"zoomed out",
         [this] {
             doc->m_zoom.shift = -2;
             doc->UpdateAllViews(nullptr, kHintZoomChanged);
         }},
    };
    for (const Case& c : cases) {
        // A new drawing for each case keeps one change from hiding or causing a mismatch in the
        // next.
        Open(500, 500);
        view->SetSnapGrid(0, 0);
        Fill(Layer(), 0, 0);
        // The index is built before the change, so that the change has to reach it.
        Layer().HitTest({0, 0}, view->GetMapper(), false, false, nullptr);
        c.change();
        ExpectLikeTheWalk(c.name);
    }
}

} // namespace

} // namespace viewShapeIndexTest
