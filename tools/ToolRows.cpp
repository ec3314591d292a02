// What a click does with each tool that runs the tracking loop: the picks before the tool,
// the tool built with its arguments and tracked from the press.

#include "tools/ToolRows.h"

#include "dimensions/units/DimFormat.h"
#include "dimensions/units/DimStandard.h"
#include "document/DocUserInteraction.h"
#include "document/Layer.h"
#include "document/ToolDocument.h"
#include "geometry/ArcEdge.h"
#include "geometry/Edge.h"
#include "geometry/PlaneGeometry.h"
#include "platform/text/StringTable.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVCircle.h"
#include "shapes/QVShape.h"
#include "shapes/QVText.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "tools/AngularDimSketcher.h"
#include "tools/CircleSketcher.h"
#include "tools/CurveSketcher.h"
#include "tools/DimSketchSteps.h"
#include "tools/ExtrudeSketcher.h"
#include "tools/LineDimSketcher.h"
#include "tools/LineSketcher.h"
#include "tools/ParallelSketcher.h"
#include "tools/PolySketcher.h"
#include "tools/RadialDimSketcher.h"
#include "tools/RectSketcher.h"
#include "tools/RotateSketcher.h"
#include "tools/ZoomSketcher.h"
#include "view/models/ParallelLineDlg.h"
#include "view/models/ShapeToolDialogs.h"
#include "view/StringIds.h"
#include "view/ToolTable.h"
#include "view/ZandrelView.h"

#include <memory>

namespace {

constexpr UINT kHintStraightOrCircle = 6101;
constexpr UINT kHintClickCircle = 6108;
constexpr UINT kHintClickArc = 6109;
constexpr UINT kHintLineEdge = 6110;
constexpr UINT kHintRadial = 6105;

// Runs the tool from the click, clipped to the drawing area, with the row's tracking flags.
bool TrackFrom(CSketcher& tool, CZandrelView& view, const ToolClick& click)
{
    return tool.Track(view, click.drawing, click.trackFlags);
}

// Looks in the active layer alone. Null stands both for a miss and for a view without a document
// or active layer, so callers handle the two alike.
CQVShape* PickShape(CZandrelView& view, const ToolClick& click, bool intoGroups)
{
    CToolDocument* document = view.GetToolDocument();
    CLayer* layer = document != nullptr ? document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return nullptr;
    return layer->HitTest(click.drawing, view.GetMapper(), document->GetHideText(), intoGroups, nullptr);
}

// A wrong pick: counted, the tool stays.
bool Mistake(CZandrelView& view, UINT hint)
{
    view.GetMistakeCounter().Mistake(view.GetToolDocument()->UserInteraction(), hint);
    return true;
}

// The edge under the click; a shape of one edge gives that edge wherever it was hit.
std::unique_ptr<CEdge> PickEdge(CZandrelView& view, const CQVShape& shape, const ToolClick& click,
                                bool singleEdgeWhole)
{
    // Without singleEdgeWhole the click has to find an edge itself, and the result is null when it
    // finds none. The caller owns the edge returned.
    if (singleEdgeWhole && shape.GetNumShapeEdges() == 1)
        return shape.CreateShapeEdge(0);
    return shape.GetEdgeAtPoint(click.drawing, view.GetMapper());
}

using Run = std::function<bool(CZandrelView&, const ToolClick&, CQVShape*)>;

// Builds a row from the fields most tools need and moves it into the tool table. A row with
// further fields, such as stays or options, is built directly or copied and added again.
void Add(int id, int trackFlags, int labelAfter, Run run)
{
    CToolRow row;
    row.id = id;
    row.trackFlags = trackFlags;
    row.labelAfter = labelAfter;
    row.run = std::move(run);
    CToolTable::Tools().Add(std::move(row));
}

// A tool built from its arguments and tracked from the press.
template <class Tool, class... Args> void AddTracked(int id, Args... args)
{
    // The arguments are captured by value and a fresh tool is built at each click, so nothing
    // carries over from one gesture to the next. With no arguments the declaration still makes an
    // object: an empty pack does not turn it into a function declaration.
    Add(id, 0, 0, [args...](CZandrelView& view, const ToolClick& click, CQVShape*) {
        Tool tool(args...);
        return TrackFrom(tool, view, click);
    });
}

void RegisterLineRows()
{
    AddTracked<CLineSketcher>(41004);
    // The ids run in step with the array: 41005 gets 90, 41007 gets 30 and 41009 gets 5.
    // Reordering the values would change what the ids do.
    const int steps[] = {90, 45, 30, 15, 5};
    for (int i = 0; i < 5; ++i)
        AddTracked<CConstrLineSketcher>(41005 + i, steps[i]);
    // Perpendicular to a line or radial to a circular arc.
    Add(41010, 0, 691, [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        CQVShape* shape = PickShape(view, click, true);
        if (shape == nullptr)
            return Mistake(view, kHintStraightOrCircle);
        std::unique_ptr<CEdge> edge = PickEdge(view, *shape, click, true);
        if (edge == nullptr)
            return Mistake(view, kHintEdge);
        // The pointer stays null for anything but an arc, so the test below lets through a
        // straight edge or a circular arc and refuses an elliptical arc or a Bezier edge.
        const auto* arc = edge->kind == kEdgeArc ? static_cast<const CArcEdge*>(edge.get()) : nullptr;
        if (edge->kind != kEdgeLine && (arc == nullptr || !arc->IsCircular()))
            return Mistake(view, kHintStraightOrCircle);
        // Reset once the pick has passed its checks and before tracking starts, so a cancelled
        // gesture still clears the earlier mistakes.
        view.GetMistakeCounter().Reset();
        CSpecialLineSketcher tool(*edge, CSpecialLineSketcher::Perpendicular);
        return TrackFrom(tool, view, click);
    });
    // From an edge's midpoint.
    Add(41011, 0, 691, [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        CQVShape* shape = PickShape(view, click, true);
        if (shape == nullptr)
            return Mistake(view, kHintStraightOrCircle);
        std::unique_ptr<CEdge> edge = PickEdge(view, *shape, click, false);
        if (edge == nullptr) {
            // A click on the shape but off its edges shows the hint directly and is not counted as
            // a mistake, unlike a click that hits no shape.
            view.GetToolDocument()->UserInteraction().ShowMessage(kHintEdge, LoadString(kHintEdge));
            return true;
        }
        if (edge->kind == kEdgeBezier)
            return Mistake(view, kHintStraightOrCircle);
        CSpecialLineSketcher tool(edge->MidPoint());
        const bool result = TrackFrom(tool, view, click);
        view.GetMistakeCounter().Reset();
        return result;
    });
    // From the nearer end of an edge.
    Add(41012, 0, 691, [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        CQVShape* shape = PickShape(view, click, true);
        std::unique_ptr<CEdge> edge = shape != nullptr ? PickEdge(view, *shape, click, false) : nullptr;
        if (edge == nullptr)
            return Mistake(view, kHintStraightOrCircle);
        view.GetMistakeCounter().Reset();
        // The edge's ends are document points while the click is in drawing pixels, so the press
        // is converted before the distances are compared. It is not snapped, so the choice follows
        // where the mouse really was.
        const LongPoint press = view.GetMapper().PointToDoc(click.drawing);
        // On a tie the end point rather than the start.
        const bool start = VectorLength(edge->start - press) < VectorLength(edge->end - press);
        CSpecialLineSketcher tool(start ? edge->start : edge->end);
        return TrackFrom(tool, view, click);
    });
    // From a shape's centre.
    Add(41013, 0, 686, [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        CQVShape* shape = PickShape(view, click, false);
        // A miss gives the same answer as a wrong pick, but shows no hint and counts nothing.
        if (shape == nullptr)
            return true;
        LongPoint centre;
        // A radial shape knows its own centre, which for an arc need not be the middle of its
        // extents. Other shapes take the middle of the box.
        if (shape->IsRadial())
            shape->GetCenter(&centre);
        else
            centre = shape->GetExtents()->Center();
        CSpecialLineSketcher tool(centre);
        return TrackFrom(tool, view, click);
    });
    // Tangent from a circle to the pointer.
    Add(41014, 0, 695, [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        CQVShape* shape = PickShape(view, click, true);
        if (shape == nullptr || !CTangentLineSketcher::IsCircle(*shape))
            return Mistake(view, kStrClickCircle);
        view.GetMistakeCounter().Reset();
        LongPoint centre;
        LongPoint radii;
        shape->GetCenter(&centre);
        shape->GetRadii(&radii);
        // IsCircle has passed, so the two radii agree and the x radius stands for both.
        CSpecialLineSketcher tool(centre, radii.x);
        return TrackFrom(tool, view, click);
    });
    // Tangent to two circles.
    Add(41015, kSketchNoAutoScroll | kSketchNoSnap, 696,
        [](CZandrelView& view, const ToolClick& click, CQVShape*) {
            CQVShape* shape = PickShape(view, click, true);
            if (shape == nullptr || !CTangentLineSketcher::IsCircle(*shape))
                return Mistake(view, kStrClickCircle);
            view.GetMistakeCounter().Reset();
            // The shape clicked is the first circle, and the only one checked here.
            CTangentLineSketcher tool(*shape);
            return TrackFrom(tool, view, click);
        });
    // Parallel to an edge.
    Add(41016, 0, 692, [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        CQVShape* shape = PickShape(view, click, true);
        std::unique_ptr<CEdge> edge = shape != nullptr ? PickEdge(view, *shape, click, false) : nullptr;
        if (edge == nullptr || edge->kind != kEdgeLine)
            return Mistake(view, kHintLineEdge);
        CSpecialLineSketcher tool(*edge, CSpecialLineSketcher::Parallel);
        return TrackFrom(tool, view, click);
    });
}

// A tool that copies the shape of its kind under the click; any other pick is a wrong one.
template <class Shape, class Tool> void AddOffsetRow(int id, int labelAfter, UINT hint)
{
    Add(id, 0, labelAfter, [hint](CZandrelView& view, const ToolClick& click, CQVShape*) {
        // dynamic_cast gives null for a miss as well as for another kind of shape, so one test
        // covers both. The centre is fetched just to learn whether there is one; the tool is built
        // from the shape itself.
        const auto* shape = dynamic_cast<const Shape*>(PickShape(view, click, true));
        LongPoint centre;
        if (shape == nullptr || !Tool::CentreOf(*shape, &centre))
            return Mistake(view, hint);
        view.GetMistakeCounter().Reset();
        Tool tool(*shape);
        return TrackFrom(tool, view, click);
    });
}

void RegisterShapeRows()
{
    AddTracked<CRectSketcher>(41017, 1);
    AddTracked<CRectSketcher>(41018, 0);
    AddTracked<CRndRectSketcher>(41023, 2);
    AddTracked<CRndRectSketcher>(41024, 1);
    AddTracked<CRndRectSketcher>(41025, 0);
    AddTracked<CCircleSketcher>(41026, 0);
    AddTracked<CCircleSketcher>(41027, 1);
    AddTracked<CCircleSketcher>(41028, 2);
    AddTracked<CEllipticSketcher>(41029, 1);
    AddTracked<CEllipticSketcher>(41030, 0);
    // The argument does not follow the order of the ids: 41033 passes 2 and 41034 passes 1.
    AddTracked<CArcSketcher>(41032, 0);
    AddTracked<CArcSketcher>(41033, 2);
    AddTracked<CArcSketcher>(41034, 1);
    AddTracked<CPolySketcher>(41036, true);
    AddTracked<CPolySketcher>(41037, false);
    AddTracked<CFreehandSketcher>(41038, false);
    AddTracked<CFreehandSketcher>(41039, true);
    AddTracked<CBezierSketcher>(41040);
    AddTracked<CCubicSketcher>(41041);

    // Regular polygons and stars take the view's settings, which their Tool Options edit.
    for (int mode = 0; mode < 4; ++mode) {
        // The number of sides is read at the click, not at registration, so a change made in the
        // options applies from the next gesture. Mode 0 belongs to 41019 and mode 3 to 41022.
        Add(41019 + mode, 0, 0, [mode](CZandrelView& view, const ToolClick& click, CQVShape*) {
            CRegPolySketcher tool(mode, view.GetShapeToolSettings().polygonSides);
            return TrackFrom(tool, view, click);
        });
    }
    for (int mode = 0; mode < 2; ++mode) {
        Add(41047 + mode, 0, 0, [mode](CZandrelView& view, const ToolClick& click, CQVShape*) {
            const CZandrelView::ShapeToolSettings& settings = view.GetShapeToolSettings();
            CStarSketcher tool(mode, settings.starPoints, settings.starThickness);
            return TrackFrom(tool, view, click);
        });
    }
    // Gives rows already in the table their options: each is copied, completed and passed through
    // Add again under the same id. The two loops above have to run first, since the row found is
    // dereferenced at once.
    for (int id : {41019, 41020, 41021, 41022, 41047, 41048}) {
        CToolRow row = *CToolTable::Tools().Find(id);
        row.options = [id](CZandrelView& view) { EditShapeToolOptions(view, id); };
        CToolTable::Tools().Add(std::move(row));
    }

    // Concentric copies of a circle or a circular arc; three points on one line (from a file)
    // give none.
    AddOffsetRow<CQVCircle, COffsetCircleSketcher>(41031, 690, kHintClickCircle);
    AddOffsetRow<CQVArcShape, COffsetArcSketcher>(41035, 689, kHintClickArc);

    // Text: a press on an unlocked text edits it in place; elsewhere a new text is made.
    Add(kToolText, 0, 0, [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        CToolDocument* document = view.GetToolDocument();
        // While text is hidden the tool neither edits nor creates any.
        if (document->GetHideText())
            return false;
        CQVShape* hit = PickShape(view, click, false);
        // A locked text fails this test and falls through, so pressing on it starts a new text
        // instead.
        if (hit != nullptr && !hit->locked && dynamic_cast<CQVText*>(hit) != nullptr) {
            // The text becomes the sole selection before the edit opens. The same press is then
            // passed on to the edit, so a drag that begins with it can select characters.
            view.DeselectAll();
            view.SelectShape(hit, false);
            view.BeginTextEdit(hit);
            view.GetInplaceEdit().TrackSelection(click.drawing.x, click.drawing.y);
            return true;
        }
        CTextSketcher tool;
        return TrackFrom(tool, view, click);
    });
}

void RegisterViewToolRows()
{
    CToolRow rotate;
    // Built by hand because Add has no parameter for stays.
    rotate.id = kToolRotate;
    rotate.stays = true;
    rotate.trackFlags = kSketchNoAutoScroll | kSketchNoSnap;
    rotate.run = [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        const auto& selection = view.GetSelection();
        // A single selected shape starts from its own rotation. With several there is no common
        // angle to continue from, so the gesture starts at 0, as it does with none selected.
        const Fixed initial = selection.size() == 1 ? selection.front()->rotation : 0;
        CRotateSketcher tool(initial, !click.alt, view.RotateFixedCentre());
        return TrackFrom(tool, view, click);
    };
    CToolTable::Tools().Add(std::move(rotate));
    // Ctrl returns to the arrow tool.
    Add(kToolZoom, kSketchNoAutoScroll | kSketchNoSnap, 0, [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        // Runs no sketcher here: the click goes whole to ZoomToolClick with its Alt and Ctrl
        // states, and that function's answer is the row's.
        return ZoomToolClick(view, click.drawing, click.alt, click.ctrl);
    });
}


// --- Dimension tools -------------------------------------------------------------------------

constexpr int kPickDimChain = 41169;

// After a linear dimension's gesture: a finished one of a chained or baseline run keeps the
// tool for the next press (the chain's pick mode); otherwise the tool goes, and the
// perpendicular tool waits for a line again.
void AfterLineDimGesture(CZandrelView& view, std::unique_ptr<CLineDimSketcher> tool, bool finished)
{
    // The document may have gone while the gesture ran its nested loop. The tool is then destroyed
    // with the parameter and the view's modes are left alone.
    if (view.GetDocument() == nullptr)
        return;
    if (finished && tool->GetType() != CLineDimSketcher::Single) {
        // The first press of a run comes from the tool's own row and has to start the mode. Later
        // presses come through the chain row with the mode already on, so it is not started a
        // second time.
        if (view.GetPickMode() != kPickDimChain)
            view.BeginPickMode(kPickDimChain, kLabelNextPoint, 2);
        view.SetCursorLabel(kLabelNextPoint);
        view.SetSnapMode(2);
        // Ownership passes to the view until the chain row takes the tool back at the next press,
        // so the tool must not be used here after this call.
        view.KeepDimTool(std::move(tool));
        return;
    }
    // Reached by a single dimension, finished or not, and by a run whose gesture was cancelled.
    view.EndPickMode();
    if (tool->GetMode() == CLineDimSketcher::Perpendicular) {
        view.SetSnapMode(0);
        view.SetCursorLabel(kLabelClickLine);
    }
}

// Takes the tool on the heap rather than the stack, because a chained or baseline tool outlives
// this gesture when the view keeps it.
bool RunLineDimTool(CZandrelView& view, const ToolClick& click, std::unique_ptr<CLineDimSketcher> tool)
{
    view.SetCursorLabel(tool->GetType() == CLineDimSketcher::Single ? kLabelSecondPoint : kLabelNextPoint);
    // Tracking runs a nested event loop in which the view can be destroyed. The token is taken
    // beforehand and expires with the view; after that the view must not be touched, and the tool
    // goes when this function returns.
    const std::weak_ptr<int> alive = view.GetLifeToken();
    const bool finished = TrackFrom(*tool, view, click);
    if (!alive.expired())
        AfterLineDimGesture(view, std::move(tool), finished);
    return finished;
}

void RegisterDimensionRows()
{
    // The three modes share one row body and differ in the mode number: 41104 passes 0 and 41106
    // passes 2. They start from bare points, hence the null edge; the perpendicular tool below
    // needs a picked one.
    for (int mode = 0; mode < 3; ++mode) {
        Add(41104 + mode, 0, 0, [mode](CZandrelView& view, const ToolClick& click, CQVShape*) {
            CToolDocument& document = *view.GetToolDocument();
            return RunLineDimTool(view, click,
                                  std::make_unique<CLineDimSketcher>(document.GetDimStandard(), document.GetDimFormat(0),
                                                                     view.GetDimensionType(), mode, nullptr,
                                                                     click.shift, click.alt));
        });
    }
    Add(41107, 0, 0, [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        CQVShape* shape = PickShape(view, click, true);
        std::unique_ptr<CEdge> edge = shape != nullptr ? PickEdge(view, *shape, click, false) : nullptr;
        // The message is the same for a miss, a click off the edges and a curved edge.
        if (edge == nullptr || edge->kind != kEdgeLine)
            return Mistake(view, kHintEdge);
        view.GetMistakeCounter().Reset();
        CToolDocument& document = *view.GetToolDocument();
        return RunLineDimTool(view, click,
                              std::make_unique<CLineDimSketcher>(document.GetDimStandard(), document.GetDimFormat(0),
                                                                 view.GetDimensionType(),
                                                                 CLineDimSketcher::Perpendicular, edge.get(),
                                                                 click.shift, click.alt));
    });

    // The next press of a chained or baseline run: the kept tool tracks again. The answer says
    // whether the mode ends; the gesture's own end has settled that already.
    CToolRow chain;
    // Goes into the pick mode table, not the tool table, under the id that AfterLineDimGesture
    // hands to BeginPickMode.
    chain.id = kPickDimChain;
    chain.run = [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        // Takes the tool out of the view, so the view holds none while this one tracks.
        // AfterLineDimGesture puts it back if the run goes on.
        std::unique_ptr<CSketcher> kept = view.TakeKeptDimTool();
        auto* tool = dynamic_cast<CLineDimSketcher*>(kept.get());
        // With no linear dimension tool kept there is nothing to continue, so the answer ends the
        // mode; a kept tool of another kind is destroyed on return.
        if (tool == nullptr)
            return true;
        // Both pointers name the same object, so the base pointer has to let go before the derived
        // one takes over, or it would be deleted twice.
        kept.release();
        std::unique_ptr<CLineDimSketcher> owned(tool);
        const std::weak_ptr<int> alive = view.GetLifeToken();
        const bool finished = TrackFrom(*owned, view, click);
        // The view has gone: return without reading its pick mode, and let the tool go with this
        // call.
        if (alive.expired())
            return false;
        // A run whose mode ended while it tracked (the type changed) ends with the gesture.
        AfterLineDimGesture(view, std::move(owned), finished && view.GetPickMode() == kPickDimChain);
        return false;
    };
    CToolTable::PickModes().Add(std::move(chain));

    // Diameter (41108) and radius (41109) of a circle, arc or ellipse, snapped to the grid
    // while placed.
    for (int id : {41108, 41109}) {
        Add(id, 0, 0, [id](CZandrelView& view, const ToolClick& click, CQVShape*) {
            CQVShape* shape = PickShape(view, click, true);
            if (shape == nullptr || !shape->IsRadial())
                return Mistake(view, kHintRadial);
            view.GetMistakeCounter().Reset();
            CToolDocument& document = *view.GetToolDocument();
            // One body serves both ids; the comparison is true for the diameter tool and false for
            // the radius tool.
            CRadialDimSketcher tool(document.GetDimStandard(), document.GetDimFormat(1), *shape, id == 41108, click.shift,
                                    click.alt);
            // The snap mode belongs to the view and not to the tool, so it is set for this gesture
            // and put back to 0 afterwards, cancelled or not, provided the view still exists.
            view.SetSnapMode(2);
            const std::weak_ptr<int> alive = view.GetLifeToken();
            const bool result = TrackFrom(tool, view, click);
            if (!alive.expired())
                view.SetSnapMode(0);
            return result;
        });
    }
    // The angle between two straight edges, picked without snapping.
    Add(41111, kSketchNoSnap, 0, [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        CQVShape* shape = PickShape(view, click, true);
        std::unique_ptr<CEdge> edge = shape != nullptr ? PickEdge(view, *shape, click, false) : nullptr;
        if (edge == nullptr || edge->kind != kEdgeLine)
            return Mistake(view, kHintEdge);
        view.GetMistakeCounter().Reset();
        CToolDocument& document = *view.GetToolDocument();
        // This is the first of the two edges, given to the tool at the press. The index 2 selects
        // the angular format, as 0 does for linear and 1 for radial dimensions.
        CAngularDimSketcher tool(document.GetDimStandard(), document.GetDimFormat(2), *edge, click.shift, click.alt);
        return TrackFrom(tool, view, click);
    });
}

constexpr UINT kHintStraightEdges = 6106;
constexpr UINT kHintWallOnEdge = 6107;

// The index of the shape's edge equal to the picked one; -1 when none is.
int EdgeIndexOf(const CQVShape& shape, const CEdge& picked)
{
    for (int i = 0; i < shape.GetNumShapeEdges(); ++i)
        if (std::unique_ptr<CEdge> edge = shape.CreateShapeEdge(i); edge != nullptr && edge->IsEqual(picked))
            return i;
    return -1;
}

// A wall drawn out of the straight edge under the click, once the click has been checked.
bool ExtrudeClick(CZandrelView& view, const ToolClick& click, bool multi)
{
    CToolDocument* document = view.GetToolDocument();
    CQVShape* shape = PickShape(view, click, false);
    if (shape == nullptr || shape->IsRadial())
        return Mistake(view, kHintStraightEdges);
    // A wall is not extruded itself. Whichever answer is given, the click ends here without
    // tracking, so extruding from the broken-up parts takes another click.
    if (shape->IsParallel()) {
        if (AskBreakUpWall()) {
            // BreakUpSelection works on the selection, so the wall has to be the only shape in it.
            view.DeselectAll();
            view.SelectShape(shape, false);
            view.BreakUpSelection();
        }
        return true;
    }
    std::unique_ptr<CEdge> edge = shape->GetEdgeAtPoint(click.drawing, view.GetMapper());
    // The index is -1 for a click off the edges, for a curved edge and for an edge not found again
    // in the shape, so one test refuses all three.
    const int index = edge != nullptr && edge->kind == kEdgeLine ? EdgeIndexOf(*shape, *edge) : -1;
    if (index < 0)
        return Mistake(view, kHintEdge);
    LongPoint p = view.GetMapper().PointToDoc(click.drawing);
    // Ctrl keeps the point exactly where the mouse was pressed. Snapping comes before the foot is
    // computed, so the room test below uses the snapped place.
    if (!click.ctrl)
        view.SnapPoint(&p, false);
    // Starts as the point itself, so it holds a usable value even if the call below leaves it
    // unset.
    LongPoint foot = p;
    PerpendicularFoot(p, edge->start, edge->end, &foot);
    const ParallelAttr& attr = document->GetCurrentParallel();
    // The wall is centred on the foot and needs half its width on either side. With a width of 10,
    // a foot 3 from an end is refused, since 5 > 3, while one exactly 5 away passes.
    const double half = double(attr.width) / 2;
    if (half > VectorLengthDouble(foot - edge->start) || half > VectorLengthDouble(foot - edge->end))
        return Mistake(view, kHintWallOnEdge);
    view.GetMistakeCounter().Reset();
    CExtrudeSketcher tool(attr, multi, edge->start, edge->end, *shape, index);
    return TrackFrom(tool, view, click);
}

// The wall tools and the extrude tools, each with the parallel attributes as its options.
void RegisterWallRows()
{
    Add(41042, 0, 0, [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        // The current wall attributes are read at each click, so edits made through the options
        // reach the next wall drawn.
        CParallelLineSketcher tool(view.GetToolDocument()->GetCurrentParallel());
        return TrackFrom(tool, view, click);
    });
    for (int id : {41043, 41044}) {
        // The flag is worked out from the id at registration and stored in the row: 41043 draws
        // open and 41044 closed.
        Add(id, 0, 0, [closed = id == 41044](CZandrelView& view, const ToolClick& click, CQVShape*) {
            CParallelPolySketcher tool(view.GetToolDocument()->GetCurrentParallel(), closed);
            return TrackFrom(tool, view, click);
        });
    }
    for (int id : {41045, 41046})
        Add(id, 0, 0, [multi = id == 41046](CZandrelView& view, const ToolClick& click, CQVShape*) {
            return ExtrudeClick(view, click, multi);
        });
    // Gives the five wall and extrude rows one shared options handler, again by copying and adding
    // anew. It has to follow the registrations above, since an id without a row is passed over and
    // would be left without options.
    for (int id = 41042; id <= 41046; ++id) {
        const CToolRow* found = CToolTable::Tools().Find(id);
        if (found == nullptr)
            continue;
        CToolRow row = *found;
        row.options = [](CZandrelView& view) { EditParallelOptions(view); };
        CToolTable::Tools().Add(std::move(row));
    }
}

} // namespace

// Fills the tool table and adds the one pick mode row for dimension runs. The order of the five
// calls is free, since a group that looks up rows looks up its own.
void RegisterSketcherRows()
{
    RegisterLineRows();
    RegisterShapeRows();
    RegisterViewToolRows();
    RegisterDimensionRows();
    RegisterWallRows();
}
