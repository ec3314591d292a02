// Operations that other windows and tools call on the selection: moving or copying it by an
// offset, to another layer (the Move dialog); resizing it about its centre (Expand and
// Contract); tying a dimension handle to the edge it measures; and showing a shape in the
// middle of the window.

#include "view/ZandrelView.h"

#include "dimensions/QVDimStr.h"
#include "document/ChangedShapes.h"
#include "document/Layer.h"
#include "document/ShapeListData.h"
#include "document/ZandrelDoc.h"
#include "geometry/Edge.h"
#include "platform/text/StringTable.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVShape.h"
#include "view/StringIds.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// Changes the geometry of the selection for callers that have already settled the offset, layer or
// factors, and also links a dimension to an edge and scrolls to a shape. Moving and resizing run
// as a transaction: take a snapshot, note the shapes before, change them, note them after, then
// let the links follow and test that the result fits the document. When one of those tests fails,
// the snapshot is dropped, a message is shown and false comes back. Success commits a single undo
// step.
constexpr int kUndoExpand = 567;
constexpr int kUndoContract = 566;
constexpr int kStrResizeBeyond = 1028;

} // namespace

// Must be called with true before a change and with false after it, on the same CChangedShapes. It
// reads the current selection both times, so shapes that leave or join the selection in between
// have to be noted by the caller.
void CZandrelView::NoteSelection(CChangedShapes& changes, bool before)
{
    std::vector<CQVShape*> noted;
    for (CQVShape* shape : m_selection) {
        // Resets the reused list to this one shape; CollectShapes then adds the shapes it is made
        // of.
        noted.assign(1, shape);
        shape->CollectShapes(noted);
        // A shape's area label is measured again when the shape changes.
        noted.push_back(shape->GetAttachedLabelShape());
        if (before)
            changes.NoteAllBefore(noted);
        else
            changes.NoteAllAfter(noted);
    }
}

// Returns true when the move or copy was committed. An index out of range, an empty selection and
// a failed check give false.
bool CZandrelView::MoveSelectionToLayer(const LongPoint& offset, bool copy, int targetIndex)
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr || targetIndex < 0 || targetIndex >= m_document->GetLayerCount())
        return false;
    CLayer& target = m_document->GetLayer(targetIndex);
    const bool otherLayer = &target != layer;
    DropFromSelection(1);
    // Nothing to move: no step either.
    if (m_selection.empty())
        return false;
    if (!HasPendingSnapshot())
        BeginPendingSnapshot();
    CChangedShapes changes;
    NoteSelection(changes, true);

    // The links among the travelling shapes: a group stays only when two of its links remain.
    std::unordered_set<const CQVShape*> travelling;
    // Both the shape and the shapes it is made of go in, because a link may name a part of a group
    // and not the group itself.
    for (CQVShape* shape : m_selection) {
        std::vector<CQVShape*> leaves;
        shape->CollectShapes(leaves);
        travelling.insert(shape);
        travelling.insert(leaves.begin(), leaves.end());
    }
    CLinkVertexList copies;
    for (const auto& link : layer->m_links)
        if (travelling.contains(link->shape))
            copies.AddTail(link->key, link->shape, link->vertex, link->mark);
    copies.RemoveDanglingLinks();
    // A move to another layer loses the links that tie a travelling shape to one left behind.
    bool droppedLinks = false;
    if (!copy && otherLayer) {
        const CLinkVertexList& links = layer->m_links;
        // The outer loop has no increment; the inner one moves past a whole run of equal keys.
        // With keys 5, 5, 7 the first pass reads entries 0 and 1 and the second entry 2. This
        // relies on entries of one key being adjacent. The search stops at the first group with
        // shapes on both sides.
        for (int i = 0; i < links.GetCount() && !droppedLinks;) {
            const int key = links[i].key;
            bool in = false;
            bool out = false;
            for (; i < links.GetCount() && links[i].key == key; ++i)
                (travelling.contains(links[i].shape) ? in : out) = true;
            droppedLinks = in && out;
        }
    }

    // The loop works on a copy of the selection, because a move to another layer deselects shapes
    // as it goes.
    const std::vector<CQVShape*> shapes(m_selection.begin(), m_selection.end());
    std::unordered_set<const CQVShape*> moved;
    for (CQVShape* shape : shapes) {
        // A label that has already travelled with its shape may come up later as a selected shape
        // of its own; it must not be detached a second time.
        if (moved.contains(shape))
            continue;
        CQVShape* mover = shape;
        CQVShape* moverLabel = nullptr; // a label that travels with the shape to another layer
        if (copy) {
            // A shown label is copied with its shape.
            if (auto* label = dynamic_cast<CQVDimStr*>(shape);
                label != nullptr && label->GetLabelledShape() != nullptr &&
                std::find(shapes.begin(), shapes.end(), label->GetLabelledShape()) != shapes.end())
                continue;
            std::unique_ptr<CQVShape> clone = shape->Clone();
            // A copy starts unlocked even when its original is locked.
            clone->locked = false;
            clone->CopyLinks(copies, shape);
            clone->UpdateExtents();
            mover = clone.release();
            target.InsertShape(0, mover);
            // The clone was put at index 0, so index 1 places its label directly after it.
            if ((moverLabel = mover->GetAttachedLabelShape()) != nullptr)
                target.InsertShape(1, moverLabel);
        } else if (otherLayer) {
            DeselectShapeAndLabel(shape, true);
            // The shape's shown label goes with it: a label lives in its shape's layer.
            moverLabel = shape->GetAreaLabel() != nullptr ? shape->GetAttachedLabelShape() : nullptr;
            // Each part is detached just when it is found in the active layer, so an absent label
            // is passed over.
            for (CQVShape* part : {shape, moverLabel}) {
                if (part == nullptr || layer->FindShape(part) < 0)
                    continue;
                // The links worth keeping were gathered in copies earlier, so they can be removed
                // here without being lost.
                part->RemoveLinks(layer->m_links);
                layer->DetachShape(part);
                moved.insert(part);
            }
            // The label goes in first and the shape after it, both at index 0. The shape ends at 0
            // and the label at 1, the same order as for a copy.
            if (moverLabel != nullptr)
                target.InsertShape(0, moverLabel);
            target.InsertShape(0, shape);
        }
        // For a move within the layer the mover is the shape itself and there is no separate
        // label, so this loop is the whole move.
        for (CQVShape* part : {mover, moverLabel}) {
            if (part == nullptr)
                continue;
            // Invalidated before and after the offset, so that both the old and the new place are
            // repainted.
            InvalidateShape(part, true);
            part->DoShapeOffset(offset);
            // Needed besides the NoteSelection below: clones were not added to the selection, and
            // shapes sent to another layer have left it.
            changes.NoteAfter(part);
            InvalidateShape(part, true);
        }
    }
    layer->InvalidateShapeIndex();
    target.InvalidateShapeIndex();
    m_document->SetModifiedFlag(true);

    NoteSelection(changes, false);
    int failure = 0;
    // A copy leaves the originals where they are, so there is no movement to pass along links.
    if (!copy && !PropagateLinks(false, &changes))
        failure = kStrTiedToLocked;
    else if (!m_document->HoldsChangedShapes(changes))
        failure = kStrMoveBeyond;
    if (failure != 0) {
        DropPendingSnapshot(true);
        m_document->UserInteraction().ShowMessage(UINT(failure), LoadString(UINT(failure)));
        return false;
    }
    // Added once the checks have passed. A move within the layer kept its links in place and would
    // get them twice.
    if (copy || otherLayer) {
        for (const auto& link : copies)
            target.m_links.AddTail(link->key, link->shape, link->vertex, link->mark);
    }
    // Links to shapes left behind were dropped: the move stands, the user is told.
    if (droppedLinks) {
        const std::string text = LoadString(kStrLinksLeftBehind);
        m_document->UserInteraction().ShowMessage(kStrLinksLeftBehind, text);
    }
    CommitPendingUndo(kUndoMove);
    m_lastCreatedShape = nullptr;
    InvalidateAll();
    return true;
}

// Scales the unlocked shapes about the centre of their common box. Returns false when there is no
// such shape, a factor is zero or a check fails.
bool CZandrelView::ResizeSelection(double xFactor, double yFactor, bool contract)
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return false;
    std::optional<LongRect> box;
    for (CQVShape* shape : m_selection) {
        // Locked shapes stay as they are, so they do not shift the centre either.
        if (shape->locked)
            continue;
        const LongRect& r = *shape->GetExtents();
        if (!box)
            box = r;
        else
            box = LongRect{std::min(box->left, r.left), std::min(box->top, r.top),
                           std::max(box->right, r.right), std::max(box->bottom, r.bottom)};
    }
    if (!box || xFactor == 0 || yFactor == 0)
        return false;
    if (!HasPendingSnapshot())
        BeginPendingSnapshot();
    CChangedShapes changes;
    NoteSelection(changes, true);
    // Contracting uses the inverse, so a factor of 2 scales by 0.5. The zero test above keeps this
    // division valid.
    const double fx = contract ? 1.0 / xFactor : xFactor;
    const double fy = contract ? 1.0 / yFactor : yFactor;
    // The subtraction is done in 64 bits because the width of a box spanning the coordinate range
    // does not fit in 32. For a box from 0 to 100 the centre is 50.
    const std::int64_t cx = std::int64_t(box->left) + ((std::int64_t(box->right) - box->left) >> 1);
    const std::int64_t cy = std::int64_t(box->top) + ((std::int64_t(box->bottom) - box->top) >> 1);
    bool fits = true;
    // Scales one side's distance from the centre. With centre 50 and factor 1.5, side 100 becomes
    // 50 + 75 = 125 and side 0 becomes -25.
    const auto side = [&fits](std::int64_t c, Fixed v, double f) {
        const double moved = double(c) + std::round((double(v) - double(c)) * f);
        // The test is written as a negation so that a NaN fails it too. It must come before the
        // conversion, which is undefined for a value out of range.
        if (!(moved >= double(INT32_MIN) && moved <= double(INT32_MAX))) {
            fits = false;
            return Fixed(0);
        }
        return Fixed(moved);
    };
    const LongRect to{side(cx, box->left, fx), side(cy, box->top, fy), side(cx, box->right, fx),
                      side(cy, box->bottom, fy)};
    // If one side does not fit, no shape is mapped; the failure is reported below.
    if (fits) {
        for (auto it = m_selection.begin(); it != m_selection.end(); ++it) {
            CQVShape* shape = *it;
            if (shape->locked)
                continue;
            InvalidateShape(shape, true);
            CQVShape* replacement = nullptr;
            shape->DoShapeMap(*box, to, &replacement);
            // Runs after each mapping and before the old shape is replaced in the layer.
            CQVShape::CopyLinksOfClones(layer->m_links);
            if (replacement != nullptr && replacement != shape) {
                // A shape may answer the mapping with another shape. It is swapped in place
                // through the iterator, so the loop can go on, and the layer receives it as well.
                m_selection.replace(it, replacement);
                layer->ReplaceShape(shape, replacement);
                shape = replacement;
            }
            shape->UpdateMeasure(this);
            InvalidateShape(shape, true);
        }
    }
    NoteSelection(changes, false);
    int failure = 0;
    // Tested first, so links are not propagated when nothing was mapped.
    if (!fits)
        failure = kStrResizeBeyond;
    else if (!PropagateLinks(true, &changes))
        failure = kStrTiedToLocked;
    else if (!m_document->HoldsChangedShapes(changes))
        failure = kStrResizeBeyond;
    if (failure != 0) {
        DropPendingSnapshot(true);
        m_document->UserInteraction().ShowMessage(UINT(failure), LoadString(UINT(failure)));
        return false;
    }
    CommitPendingUndo(contract ? kUndoContract : kUndoExpand);
    m_lastCreatedShape = nullptr;
    m_document->SetModifiedFlag(true);
    m_host.InvalidateRect(nullptr, false);
    return true;
}

// Writes three link entries under one key: the dimension's handle, then the two ends of the edge.
// Nothing is linked when no shape of the layer owns the edge.
void CZandrelView::LinkDimToEdge(CQVShape* dimension, int handle, const CEdge& edge, int flag)
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr || dimension == nullptr)
        return;
    CQVShape* owner = nullptr;
    int first = -1;
    int second = -1;
    // The first shape in layer order that has this edge becomes its owner.
    for (CQVShape* shape : layer->m_shapes)
        if ((owner = shape->FindEdgeHandles(edge, &first, &second)) != nullptr)
            break;
    if (owner == nullptr)
        return;
    if (flag != 0)
        std::swap(first, second);
    // The end under the dimension's handle is listed next to it.
    LongPoint at;
    LongPoint last;
    dimension->GetShapeHandle(&at, handle);
    owner->GetShapeHandle(&last, second);
    // If the second end lies under the dimension's handle, the ends change places so that this end
    // follows the dimension in the list.
    if (PointsNearlyEqual(at, last))
        std::swap(first, second);
    // The counter is raised before use and negated, so a counter at 4 gives key -5 and the next
    // call -6.
    const int key = -(++layer->m_nextLinkKey);
    layer->m_links.AddTail(key, dimension, handle, true);
    layer->m_links.AddTail(key, owner, first, true);
    layer->m_links.AddTail(key, owner, second, true);
}

void CZandrelView::CenterOnShape(CQVShape* shape)
{
    if (m_document == nullptr || shape == nullptr)
        return;
    const POINT c = m_mapper.PointToView(shape->GetExtents()->Center());
    const SIZE area = GetDrawingAreaSize();
    const int r = RulerOffset();
    // Takes off the ruler and half the drawing area: a centre at 900 with a ruler of 20 and a
    // width of 600 scrolls to 580. A shape near the top left would give a negative position, which
    // is held at 0.
    ScrollTo(std::max(0, c.x - r - area.cx / 2), std::max(0, c.y - r - area.cy / 2));
}
