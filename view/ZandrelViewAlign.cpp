// Aligning the selection to a reference shape, a point or the grid (Align Again, the align
// tools, the two pick modes that finish them) and spreading it evenly (the distribute tools,
// Distribute On Line).

#include "view/ZandrelView.h"

#include "dimensions/QVAssocDim.h"
#include "dimensions/QVDimStr.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/text/StringTable.h"
#include "shapes/QVShape.h"
#include "tools/LineSketcher.h"
#include "view/models/AlignmentSettings.h"
#include "view/ToolTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

namespace {

constexpr int kCmdAlignAgain = 40611;
constexpr int kCmdDistributeOnLine = 40613;
// The offset of an id from this one indexes kToolMasks, so the six ids up to kCmdAlignLast must
// keep the order of that table.
constexpr int kCmdAlignFirst = 41200;
constexpr int kCmdAlignLast = 41205;
constexpr int kCmdDistributeFirst = 41206;
constexpr int kCmdDistributeLast = 41209;
constexpr int kUndoAlign = 541;
constexpr int kUndoDistribute = 542;
constexpr int kStrClickReferencePoint = 685;
constexpr int kStrClickReferenceObject = 687;

// A coordinate the alignment leaves as it is.
constexpr Fixed kNoChange = INT32_MIN;

// The settings in force, shared by all views. During a one-time alignment they hold the temporary
// values, and g_keptAlignment holds the ones to return to.
AlignmentSettings g_alignment;
AlignmentSettings g_keptAlignment;
bool g_alignmentKept = false;

// The difference is taken in 64 bits because high - low can exceed the 32-bit range for far-apart
// coordinates. The shift rounds down: Middle(3, 8) is 3 + 2 = 5.
Fixed Middle(Fixed low, Fixed high)
{
    return Fixed(std::int64_t(low) + ((std::int64_t(high) - low) >> 1));
}

// The point of the shape a side mask names: its datum, or edges and middles of its extents,
// kNoChange on an axis the mask leaves out.
LongPoint AlignPointOf(CQVShape* shape, int mask)
{
    LongPoint p;
    // The datum bit wins over the side bits, which are not looked at when it is set.
    if ((mask & kAlignDatum) != 0) {
        shape->GetDatum(&p);
        return p;
    }
    const LongRect& r = *shape->GetExtents();
    const bool left = (mask & kAlignLeft) != 0;
    const bool right = (mask & kAlignRight) != 0;
    const bool top = (mask & kAlignTop) != 0;
    const bool bottom = (mask & kAlignBottom) != 0;
    // Both bits of an axis together mean its middle. A mask of kAlignTop | kAlignBottom on extents
    // from top 100 to bottom 300 gives y = 200 and x = kNoChange, so the shape moves vertically
    // only.
    p.x = left && right ? Middle(r.left, r.right) : left ? r.left : right ? r.right : kNoChange;
    p.y = top && bottom ? Middle(r.top, r.bottom) : top ? r.top : bottom ? r.bottom : kNoChange;
    return p;
}

// How far a shape moves on one axis: target 500 and own 320 give 180. Either side may be
// kNoChange, since the reference and the selected shapes can use different masks. Without the test
// that marker would enter the subtraction as a huge coordinate.
Fixed AlignOffset(Fixed target, Fixed own)
{
    if (target == kNoChange || own == kNoChange)
        return 0;
    return Fixed(std::int64_t(target) - own);
}

// Tells whether the layer's links hold this dimension. Without a layer the answer is false.
bool IsTiedDimension(const CQVShape* shape, const CLayer* layer)
{
    return shape->IsKindOf(RUNTIME_CLASS(CQVAssocDim)) && layer != nullptr &&
           layer->m_links.FindLink(shape, -1);
}

// Fills the shared pick-mode table. The handlers capture nothing and receive the view with the
// click, so one registration serves all views. A handler returns true when its pick is done and
// false to go on waiting.
void RegisterAlignRows()
{
    CToolTable& picks = CToolTable::PickModes();
    CToolRow object;
    object.id = kPickAlignObject;
    object.run = [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        CZandrelDoc* document = view.GetDocument();
        CLayer* layer = document != nullptr ? document->GetActiveLayer() : nullptr;
        CQVShape* hit = layer != nullptr ? layer->HitTest(click.drawing, view.GetMapper(),
                                                          document->m_hideText, click.alt, nullptr)
                                         : nullptr;
        // A miss keeps the mode.
        if (hit == nullptr)
            return false;
        // The reference mask picks the point on the clicked shape; the selected mask is applied
        // later, to the shapes that move. The reference must be read before the call, which ends
        // by putting the kept settings back.
        view.AlignSelectionToPoint(AlignPointOf(hit, CurrentAlignment().reference));
        return true;
    };
    picks.Add(object);
    CToolRow point;
    point.id = kPickAlignPoint;
    point.run = [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        // Ctrl held at the click takes the point as it is, without snapping. Both coordinates are
        // real here, so the selected mask alone decides which axes move.
        LongPoint p = view.GetMapper().PointToDoc(click.drawing);
        if (!click.ctrl)
            view.SnapPoint(&p, false);
        view.AlignSelectionToPoint(p);
        return true;
    };
    picks.Add(point);
    CToolRow distribute;
    distribute.id = kPickDistribute;
    distribute.run = [](CZandrelView& view, const ToolClick& click, CQVShape*) {
        view.DistributeOnLineClick(click);
        return true;
    };
    picks.Add(distribute);
}

} // namespace

AlignmentSettings& CurrentAlignment()
{
    return g_alignment;
}

// Swaps in settings for one alignment and keeps the present ones. A second call before
// PutBackAlignment would keep the temporary settings and lose the user's, so end a waiting pick
// first.
void UseAlignmentOnce(const AlignmentSettings& once)
{
    g_keptAlignment = g_alignment;
    g_alignmentKept = true;
    g_alignment = once;
}

void PutBackAlignment()
{
    // With nothing kept this does nothing, so an ordinary alignment may call it too. Clearing the
    // flag below stops a later call from overwriting settings changed since.
    if (!g_alignmentKept)
        return;
    g_alignment = g_keptAlignment;
    g_alignmentKept = false;
}

// ---------------------------------------------------------------------------------------------
// Commands

void CZandrelView::RegisterAlignCommands()
{
    // The pick-mode table is shared while the command handlers below belong to one view, so the
    // rows are added once however many views register.
    static std::once_flag once;
    std::call_once(once, RegisterAlignRows);
    const auto editable = [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr && m_currentTool != kToolEditDatum && CanEditSelection());
    };
    OnCommand(kCmdAlignAgain, [this] { AlignAgain(); });
    OnUpdate(kCmdAlignAgain, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr && CurrentAlignment().mode != kAlignNone && CanEditSelection());
    });
    // One mask per align command, in id order: 41202 has index 2 and aligns tops, 41204 has index
    // 4 and aligns the middles between top and bottom.
    static constexpr int kToolMasks[] = {
        kAlignLeft, kAlignRight, kAlignTop, kAlignBottom, kAlignTop | kAlignBottom, kAlignLeft | kAlignRight};
    OnCommandRange(kCmdAlignFirst, kCmdAlignLast, [this](UINT id) {
        const int mask = kToolMasks[id - kCmdAlignFirst];
        // A pick mode armed before puts back what it had kept first.
        EndPickMode();
        // The same mask serves the reference and the selection, so left edges go to a left edge.
        // AlignAgain then waits for the click on the reference object, and AlignSelectionToPoint
        // restores the kept settings.
        UseAlignmentOnce({kAlignToObject, mask, mask});
        AlignAgain();
    });
    OnUpdateRange(kCmdAlignFirst, kCmdAlignLast, editable);

    const auto distributable = [this](CCmdUI& ui) { ui.Enable(CanDistributeSelection()); };
    OnCommand(kCmdDistributeOnLine, [this] {
        if (CanDistributeSelection())
            BeginPickMode(kPickDistribute, 0, 0);
    });
    OnUpdate(kCmdDistributeOnLine, distributable);
    OnCommandRange(kCmdDistributeFirst, kCmdDistributeLast, [this](UINT id) {
        // The offset packs two choices: bit 0 is the direction, and 2 or more spreads by datum
        // instead of by middle. Id 41209 gives k = 3, which is by datum and vertical.
        const int k = int(id) - kCmdDistributeFirst;
        DistributeSelection(k >= 2, (k & 1) != 0);
    });
    OnUpdateRange(kCmdDistributeFirst, kCmdDistributeLast, distributable);
}

void CZandrelView::AlignAgain()
{
    if (m_document == nullptr)
        return;
    // An object or a point must still be clicked, so those modes just arm a pick and the table's
    // handler does the move. The grid needs no click and is aligned to at once, with no target.
    switch (CurrentAlignment().mode) {
    case kAlignToObject:
        BeginPickMode(kPickAlignObject, kStrClickReferenceObject, 0);
        break;
    case kAlignToPoint:
        BeginPickMode(kPickAlignPoint, kStrClickReferencePoint, 2);
        break;
    case kAlignToGrid:
        AlignSelectionToPoint(std::nullopt);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Alignment

void CZandrelView::AlignSelectionToPoint(std::optional<LongPoint> target)
{
    if (m_document == nullptr)
        return;
    // The snapshot has to exist before the selection or a shape changes. One that is already
    // pending is kept, as it holds the earlier state.
    if (!HasPendingSnapshot())
        BeginPendingSnapshot();
    // The loop below makes no lock test of its own, so this has to come first.
    DropFromSelection(1);
    const int mask = CurrentAlignment().selected;
    for (CQVShape* shape : m_selection) {
        const LongPoint own = AlignPointOf(shape, mask);
        LongPoint to = own;
        if (target) {
            to = *target;
        } else {
            // Each coordinate the alignment names goes to its nearest grid line.
            LongPoint snapped{own.x == kNoChange ? 0 : own.x, own.y == kNoChange ? 0 : own.y};
            // An axis the mask leaves out is snapped as 0, so the marker never enters the grid
            // arithmetic, and gets kNoChange back afterwards. An own point of {kNoChange, 230} is
            // snapped as {0, 230} and still moves on y alone.
            SnapToGrid(&snapped);
            to = {own.x == kNoChange ? kNoChange : snapped.x, own.y == kNoChange ? kNoChange : snapped.y};
        }
        const LongPoint offset{AlignOffset(to.x, own.x), AlignOffset(to.y, own.y)};
        // Repaints the old place; the second call, after the move, repaints the new one.
        InvalidateShape(shape, true);
        shape->DoShapeOffset(offset);
        InvalidateShape(shape, true);
    }
    m_document->SetModifiedFlag(true);
    // The undo step is made only if the linked shapes could follow. Otherwise the snapshot is
    // dropped with true, since shapes have already moved, and the user is told why.
    if (PropagateLinks(true)) {
        CommitPendingUndo(kUndoAlign);
        m_lastCreatedShape = nullptr;
    } else {
        DropPendingSnapshot(true);
        m_document->UserInteraction().ShowMessage(kStrTiedToLocked, LoadString(kStrTiedToLocked));
    }
    // Reached after success and failure alike, so a one-time alignment does not outlive this move.
    PutBackAlignment();
}

// ---------------------------------------------------------------------------------------------
// Distribution

bool CZandrelView::CanDistributeSelection() const
{
    const CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return false;
    return SelectionAnswer(CSelectionAnswers::kCanDistribute, [this, layer] {
        // Counts by the same three exclusions as DistributeSelection, and the two must stay in
        // step or the command would be enabled with nothing to spread. Counting stops at the
        // second eligible shape; one free shape beside a locked one gives false.
        int eligible = 0;
        for (CQVShape* shape : m_selection)
            if (!shape->locked && !shape->IsKindOf(RUNTIME_CLASS(CQVDimStr)) && !IsTiedDimension(shape, layer))
                if (++eligible > 1)
                    return true;
        return false;
    });
}

void CZandrelView::DistributeSelection(bool byDatum, bool vertical)
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return;
    // Paired with ShowFeedback at the end, which is why the case of too few shapes runs on to the
    // end instead of returning early.
    HideFeedback();
    if (!HasPendingSnapshot())
        BeginPendingSnapshot();
    // A shape with its reference point, measured for all shapes before the first one moves.
    struct Item {
        CQVShape* shape;
        LongPoint ref;
    };
    std::vector<Item> items;
    for (CQVShape* shape : m_selection) {
        if (shape->locked || shape->IsKindOf(RUNTIME_CLASS(CQVDimStr)) || IsTiedDimension(shape, layer))
            continue;
        LongPoint ref;
        if (byDatum) {
            shape->GetDatum(&ref);
        } else {
            const LongRect& r = *shape->GetExtents();
            ref = {Middle(r.left, r.right), Middle(r.top, r.bottom)};
        }
        items.push_back({shape, ref});
    }
    // With fewer than two shapes there is no line to spread them on.
    if (items.size() >= 2) {
        // Starts from a real point rather than from zero, which would pull the document's zero
        // point into the box.
        LongRect box{items[0].ref.x, items[0].ref.y, items[0].ref.x, items[0].ref.y};
        for (const Item& item : items) {
            box.left = std::min(box.left, item.ref.x);
            box.top = std::min(box.top, item.ref.y);
            box.right = std::max(box.right, item.ref.x);
            box.bottom = std::max(box.bottom, item.ref.y);
        }
        const LongPoint centre{Middle(box.left, box.right), Middle(box.top, box.bottom)};
        // The line runs through the centre of the box of reference points, so a horizontal spread
        // also brings all shapes to one height, and a vertical one to one x.
        const LongPoint start = vertical ? LongPoint{centre.x, box.top} : LongPoint{box.left, centre.y};
        const LongPoint end = vertical ? LongPoint{centre.x, box.bottom} : LongPoint{box.right, centre.y};
        // The number of gaps, at least 1 because two items are required, so the divisions are
        // sound. Three points spanning x from 0 to 400 give a step of 200 and places 0, 200 and
        // 400.
        const double n = double(items.size() - 1);
        const double stepX = (double(end.x) - start.x) / n;
        const double stepY = (double(end.y) - start.y) / n;
        for (std::size_t k = 0; k < items.size(); ++k) {
            // Each place is computed from the start, so rounding does not build up from shape to
            // shape. Places are given out in item order, which is the order of m_selection.
            const std::int64_t x = std::int64_t(start.x) + std::int64_t(double(k) * stepX);
            const std::int64_t y = std::int64_t(start.y) + std::int64_t(double(k) * stepY);
            const LongPoint offset{Fixed(x - items[k].ref.x), Fixed(y - items[k].ref.y)};
            InvalidateShape(items[k].shape, true);
            items[k].shape->DoShapeOffset(offset);
            InvalidateShape(items[k].shape, true);
            // A shown area label stays beside its shape.
            items[k].shape->OffsetAreaLabel(offset, this);
        }
        m_document->SetModifiedFlag(true);
        if (PropagateLinks(false)) {
            CommitPendingUndo(kUndoDistribute);
            m_lastCreatedShape = nullptr;
        } else {
            DropPendingSnapshot(true);
            m_document->UserInteraction().ShowMessage(kStrTiedToLocked, LoadString(kStrTiedToLocked));
        }
    } else {
        // Nothing has moved, so the snapshot goes without an undo step and the document is not
        // marked as modified.
        DropPendingSnapshot(false);
    }
    m_host.UpdateWindow();
    ShowFeedback();
}

void CZandrelView::DistributeOnLineClick(const ToolClick& click)
{
    if (m_document == nullptr)
        return;
    BeginPendingSnapshot();
    DropFromSelection(1);
    m_snapMode = 2;
    CDistributeSketcher tool(m_selection, click.alt, *this);
    // The view can go away while the drag is tracked. The weak token is tested before any member
    // is used again, and that order must stay.
    const std::weak_ptr<int> alive = m_lifeToken;
    const bool finished = tool.Track(*this, click.drawing, 0);
    if (alive.expired() || !finished)
        return;
    if (PropagateLinks(false)) {
        CommitPendingUndo(kUndoDistribute);
        m_lastCreatedShape = nullptr;
        m_document->SetModifiedFlag(true);
    } else {
        DropPendingSnapshot(true);
        m_document->UserInteraction().ShowMessage(kStrTiedToLocked, LoadString(kStrTiedToLocked));
    }
}
