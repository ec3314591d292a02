// The Arrange menu on the selection: the stacking order, Group and Ungroup, Lock and Unlock,
// rotating (the tool, typed angles, back to zero) and flipping, and the selection's origin
// the Move dialog starts from.

#include "view/ZandrelView.h"

#include "dimensions/QVArea.h"
#include "dimensions/QVAssocDim.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/commands/CmdUI.h"
#include "platform/system/UserInteraction.h"
#include "shapes/DimensionServices.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVShape.h"
#include "tools/RotateSketcher.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr int kCmdBringToFront = 40600;
constexpr int kCmdSendToBack = 40601;
constexpr int kCmdMoveForward = 40602;
constexpr int kCmdMoveBack = 40603;
constexpr int kCmdGroup = 40604;
constexpr int kCmdUngroup = 40605;
constexpr int kCmdRotate = 40606;
constexpr int kCmdRotateToZero = 40607;
constexpr int kCmdFlipHorizontal = 40609;
constexpr int kCmdFlipVertical = 40610;
constexpr int kCmdLock = 40614;
constexpr int kCmdUnlock = 40615;

constexpr int kUndoBringToFront = 508;
constexpr int kUndoSendToBack = 509;
constexpr int kUndoMoveForward = 510;
constexpr int kUndoMoveBack = 511;
constexpr int kUndoGroup = 519;
constexpr int kUndoUngroup = 520;
constexpr int kUndoFlip = 525;
constexpr int kUndoRotateToZero = 526;
constexpr int kUndoLock = 543;
constexpr int kUndoUnlock = 544;

using ShapeSet = std::unordered_set<const CQVShape*>;

// Each run of selected shapes trades places with the unselected shape just in front of it
// (the array runs from the front): Move Forward One on the array, Move Back One on its mirror.
template <class It> void StepSelectedForward(It first, It last, const ShapeSet& selected)
{
    std::vector<CQVShape*> out;
    out.reserve(std::size_t(std::distance(first, last)));
    // The unselected shape waiting to go out behind the run of selected ones. With capitals
    // selected, a B C d holds a, writes B and C, then writes a when d arrives, giving B C a d. A
    // run already at the front has nothing held and stays put.
    CQVShape* held = nullptr;
    for (It it = first; it != last; ++it) {
        if (selected.contains(*it)) {
            out.push_back(*it);
            continue;
        }
        if (held != nullptr)
            out.push_back(held);
        held = *it;
    }
    // Writes the last held shape, so the result has exactly as many entries as the range it is
    // copied over.
    if (held != nullptr)
        out.push_back(held);
    // The result is built apart and copied back because the loop still reads the range. Writing
    // through the iterators lets reverse ones work as well.
    std::copy(out.begin(), out.end(), first);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Commands

void CZandrelView::RegisterArrangeCommands()
{
    const auto editable = [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr && m_currentTool != kToolEditDatum && CanEditSelection());
    };
    const std::pair<int, StackMove> stacking[] = {{kCmdBringToFront, StackMove::ToFront},
                                                  {kCmdSendToBack, StackMove::ToBack},
                                                  {kCmdMoveForward, StackMove::ForwardOne},
                                                  {kCmdMoveBack, StackMove::BackOne}};
    // The id and the move are copied into the handler, which outlives this local table.
    for (const auto& [id, move] : stacking) {
        OnCommand(UINT(id), [this, move = move] { RestackSelection(move); });
        OnUpdate(UINT(id), editable);
    }

    OnCommand(kCmdGroup, [this] { GroupSelection(); });
    OnUpdate(kCmdGroup, [this](CCmdUI& ui) {
        // A group on its own cannot be grouped again, which would merely wrap it once more. A
        // single shape that is not a group can.
        const bool singleGroup =
            m_selection.size() == 1 && m_selection.front()->IsKindOf(RUNTIME_CLASS(CQVGroupShape));
        ui.Enable(m_document != nullptr && !m_selection.empty() && !singleGroup && CanEditSelection() &&
                  m_currentTool != kToolEditDatum && m_pickMode == 0);
    });
    OnCommand(kCmdUngroup, [this] { UngroupSelection(); });
    OnUpdate(kCmdUngroup, [this](CCmdUI& ui) {
        // One unlocked candidate is enough: a group, or a shape other than an area that has an
        // area label. The same command takes groups apart and frees labels.
        const bool any = SelectionAnswer(CSelectionAnswers::kAnyUngroupable, [this] {
            return std::any_of(m_selection.begin(), m_selection.end(), [](CQVShape* s) {
                if (s->locked)
                    return false;
                return s->IsKindOf(RUNTIME_CLASS(CQVGroupShape)) ||
                       (!s->IsKindOf(RUNTIME_CLASS(CQVArea)) && s->GetAreaLabel() != nullptr);
            });
        });
        ui.Enable(m_document != nullptr && m_currentTool != kToolEditDatum && m_pickMode == 0 && any);
    });

    OnCommand(kCmdLock, [this] { LockSelection(true); });
    OnUpdate(kCmdLock, [this](CCmdUI& ui) {
        // Needs at least one unlocked shape, as Unlock needs a locked one, so a mixed selection
        // enables both commands.
        ui.Enable(
            m_document != nullptr && m_currentTool != kToolEditDatum && m_pickMode == 0 &&
            SelectionAnswer(CSelectionAnswers::kAnyUnlocked, [this] {
                return std::any_of(m_selection.begin(), m_selection.end(), [](CQVShape* s) { return !s->locked; });
            }));
    });
    OnCommand(kCmdUnlock, [this] { LockSelection(false); });
    OnUpdate(kCmdUnlock, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr && m_currentTool != kToolEditDatum && m_pickMode == 0 &&
                  SelectionAnswer(CSelectionAnswers::kAnyLocked, [this] {
                      return std::any_of(m_selection.begin(), m_selection.end(), [](CQVShape* s) { return s->locked; });
                  }));
    });

    // Rotate chooses the free rotate tool, as its palette button does.
    OnCommand(kCmdRotate, [this] { OnToolCommand(kToolRotate); });
    OnUpdate(kCmdRotate, editable);
    OnCommand(kCmdRotateToZero, [this] { RotateSelectionToZero(); });
    OnUpdate(kCmdRotateToZero, editable);
    OnCommand(kCmdFlipHorizontal, [this] { FlipSelection(false); });
    OnUpdate(kCmdFlipHorizontal, editable);
    OnCommand(kCmdFlipVertical, [this] { FlipSelection(true); });
    OnUpdate(kCmdFlipVertical, editable);
}

// ---------------------------------------------------------------------------------------------
// Stacking order

void CZandrelView::RestackSelection(StackMove move)
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return;
    // Locked shapes are left out, so the reordering treats them like unselected ones, and others
    // may pass them.
    ShapeSet selected;
    for (const CQVShape* shape : m_selection)
        if (!shape->locked)
            selected.insert(shape);
    const auto isSelected = [&selected](const CQVShape* s) { return selected.contains(s); };
    CQVShapeArray& shapes = layer->m_shapes;
    // The new order is worked out on a copy, so it can be compared with the present one before an
    // undo step is saved or anything changes.
    CQVShapeArray after = shapes;
    switch (move) {
    case StackMove::ToFront:
        // The stable partition keeps the order within both halves. With capitals selected, a B c D
        // becomes B D a c here, and a c B D for ToBack.
        std::stable_partition(after.begin(), after.end(), isSelected);
        break;
    case StackMove::ToBack:
        std::stable_partition(after.begin(), after.end(), [&](const CQVShape* s) { return !isSelected(s); });
        break;
    case StackMove::ForwardOne:
        StepSelectedForward(after.begin(), after.end(), selected);
        break;
    case StackMove::BackOne:
        // Reverse iterators make the shape just behind the next one to trade with: a B c is read
        // as c B a, becomes B c a, and stands in the array as a c B.
        StepSelectedForward(after.rbegin(), after.rend(), selected);
        break;
    }
    // An order that stays as it was is no step to undo and no change to save.
    if (after == shapes) {
        DropFromSelection(1);
        return;
    }
    // Indexed by the value of StackMove, so its order must match the enum: to front, to back,
    // forward one, back one.
    static constexpr int kActions[] = {kUndoBringToFront, kUndoSendToBack, kUndoMoveForward, kUndoMoveBack};
    // Saved while the layer still has its old order. The set made above keeps the loop below
    // independent of what leaves the selection next.
    SaveUndo(kActions[int(move)]);
    DropFromSelection(1);
    // Compares the old and new order slot by slot, so it must run before the new array replaces
    // the old one.
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != shapes[i] && isSelected(after[i]))
            InvalidateShape(after[i], true);
    shapes = std::move(after);
    // An index built on the old order no longer fits the array, so this has to follow each change
    // of m_shapes.
    layer->InvalidateShapeIndex();
    m_document->SetModifiedFlag(true);
}

// ---------------------------------------------------------------------------------------------
// Group, Ungroup, Lock, Unlock

void CZandrelView::GroupSelection()
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return;
    // A shape and its own hidden area label are bound again instead of grouped.
    if (m_selection.size() == 2) {
        CQVShape* a = m_selection.front();
        CQVShape* b = m_selection.back();
        // The label may be either of the two selected shapes, so both are tried. The other one
        // must be its owner, or the pair is grouped like any other shapes.
        auto* label = dynamic_cast<CQVArea*>(a);
        CQVShape* owner = b;
        if (label == nullptr) {
            label = dynamic_cast<CQVArea*>(b);
            owner = a;
        }
        if (label != nullptr && label->owner == owner) {
            // Already bound, so there is nothing to change and no undo step to save.
            if (label->shown)
                return;
            SaveUndo(kUndoGroup);
            label->shown = true;
            InvalidateShape(label, true);
            m_document->SetModifiedFlag(true);
            return;
        }
    }
    // The unlocked selected shapes, front to back; with none there is nothing to group and no
    // step to undo.
    ShapeSet selected;
    for (const CQVShape* shape : m_selection)
        if (!shape->locked)
            selected.insert(shape);
    CQVShapeArray& shapes = layer->m_shapes;
    std::vector<CQVShape*> members;
    members.reserve(selected.size());
    // Walks the layer rather than the selection, because the members must come in stacking order,
    // whatever order they were selected in.
    for (CQVShape* shape : shapes)
        if (selected.contains(shape))
            members.push_back(shape);
    if (members.empty()) {
        DropFromSelection(1);
        return;
    }
    SaveUndo(kUndoGroup);
    DropFromSelection(1);
    CQVShapeArray kept;
    kept.reserve(shapes.size() - members.size() + 1);
    // The slot of the frontmost member, where the group goes. With B and D selected in a B c D e,
    // the new array is a, group, c, e and the index is 1. Members are known to exist here, so it
    // is set before it is used.
    int frontIndex = -1;
    for (CQVShape* shape : shapes) {
        if (!selected.contains(shape)) {
            kept.push_back(shape);
            continue;
        }
        InvalidateShape(shape, true);
        // Only the first member met leaves a slot behind. The null holds it until the group is
        // built, and must be filled before the array goes to the layer.
        if (frontIndex < 0) {
            frontIndex = int(kept.size());
            kept.push_back(nullptr); // the group's place
        }
    }
    // The members are now reached through the group, so they leave the selection, and the group is
    // selected in their place at the end.
    m_selection.clear();
    auto* group = new CQVGroupShape(members);
    group->UpdateExtents();
    group->SetDatumType(kDatumDefault);
    kept[std::size_t(frontIndex)] = group;
    shapes = std::move(kept);
    layer->InvalidateShapeIndex();
    DocHintPayload payload;
    payload.shape = group;
    m_document->UpdateAllViews(nullptr, kHintShapeChanged, payload);
    m_document->SetModifiedFlag(true);
    SelectShape(group, false);
}

void CZandrelView::UngroupSelection()
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return;
    SaveUndo(kUndoUngroup);
    DropFromSelection(1);
    // The loop walks a copy, since the selection is emptied before any group is taken apart and so
    // does not hold a group that has been broken up.
    const std::vector<CQVShape*> former(m_selection.begin(), m_selection.end());
    m_selection.clear();
    for (CQVShape* shape : former) {
        if (auto* group = dynamic_cast<CQVGroupShape*>(shape)) {
            InvalidateShape(group, true);
            std::vector<CQVShape*> parts;
            group->Ungroup(parts);
            // The layer takes a list back to front: the members keep their stacking.
            CQVShapeArray list(parts.rbegin(), parts.rend());
            // Brings the extents of the parts up to date before they join the layer as shapes of
            // their own.
            for (CQVShape* part : list)
                part->UpdateExtents();
            m_document->AddShapes(list, group);
        } else if (shape->HasAreaLabel()) {
            // Label and shape are selected and moved on their own from now on.
            CQVDimStr* label = shape->GetAttachedLabel();
            // The reverse of the label case in GroupSelection, which sets the flag again when the
            // shape and its label are grouped.
            label->shown = false;
            InvalidateShape(shape, true);
            InvalidateShape(label, true);
        }
    }
    m_document->SetModifiedFlag(true);
}

void CZandrelView::LockSelection(bool lock)
{
    if (m_document == nullptr)
        return;
    SaveUndo(lock ? kUndoLock : kUndoUnlock);
    // Unlocking has its own routine; what follows is for locking alone.
    if (!lock) {
        UnlockSelection();
        m_document->SetModifiedFlag(true);
        return;
    }
    // Closes a text open for typing before its shape can become locked.
    EndTextEdit();
    for (CQVShape* shape : m_selection) {
        // Shapes already locked need neither the flag nor a repaint.
        if (shape->locked)
            continue;
        shape->locked = true;
        InvalidateShape(shape, true);
    }
    m_document->SetModifiedFlag(true);
}

// ---------------------------------------------------------------------------------------------
// Rotate and flip

bool CZandrelView::RotateSelection(Fixed angle, int pivotKind, const LongPoint& point)
{
    // Having no document counts as success, since no link failed to follow. The result otherwise
    // tells whether the linked shapes could follow; no snapshot is taken or finished here, so that
    // is up to the caller.
    if (m_document == nullptr)
        return true;
    for (CQVShape* shape : m_selection) {
        // Linked dimensions that are not free to rotate stay as they are, and so do locked shapes.
        if (shape->locked || (shape->IsKindOf(RUNTIME_CLASS(CQVAssocDim)) && !IsDimFreeToRotate(shape)))
            continue;
        InvalidateShape(shape, true);
        shape->DoShapeRotate(angle, std::int16_t(pivotKind), &point);
        // Dimension and measure are worked out again after the turn and before the second repaint,
        // so that repaint covers the shape as it now stands.
        shape->RecalcDim(m_mapper);
        shape->UpdateMeasure(this);
        InvalidateShape(shape, true);
    }
    m_document->SetModifiedFlag(true);
    return PropagateLinks(false);
}

void CZandrelView::RotateSelectionByOptions(Fixed angle, bool clockwise, int pivotKind,
                                            const LongPoint& point)
{
    if (m_document == nullptr)
        return;
    // The typing's picture of an open text would stand over the turned text.
    EndTextEdit();
    // One shape ends at the angle given: counted before locked shapes leave the selection.
    CQVShape* only = m_selection.size() == 1 ? m_selection.front() : nullptr;
    if (!HasPendingSnapshot())
        BeginPendingSnapshot();
    DropFromSelection(1);
    // A clockwise angle is negated. A single shape is then turned by the difference from its
    // present rotation: standing at 30 degrees with 90 typed counterclockwise, it turns by 60 and
    // ends at 90. Several shapes all turn by the typed angle itself.
    Fixed turn = NormalizeAngle(clockwise ? -angle : angle);
    if (only != nullptr)
        turn = NormalizeAngle(turn - only->rotation);
    // The rotation runs while the arguments are evaluated, so FinishMove receives its result
    // together with the undo text to use.
    FinishMove(kUndoRotate, RotateSelection(turn, pivotKind, point));
}

bool CZandrelView::IsTiedWithinSelection() const
{
    const CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr || layer->m_links.IsEmpty())
        return false;
    // Every shape a selected shape holds, to the selected shape it belongs to.
    std::unordered_map<const CQVShape*, const CQVShape*> owner;
    for (CQVShape* shape : m_selection) {
        std::vector<CQVShape*> leaves;
        shape->CollectShapes(leaves);
        // Parts of a group map to the group itself, so a link between two parts of one group does
        // not count as a tie. An entry already present is kept by emplace.
        owner.emplace(shape, shape);
        for (CQVShape* leaf : leaves)
            owner.emplace(leaf, shape);
    }
    // Links of one key are adjacent: a key that reaches two selected shapes ties them.
    const CLinkVertexList& links = layer->m_links;
    // The outer loop has no step of its own: the inner one moves i past all links of a key, and
    // runs at least once because the key was read from links[i].
    for (int i = 0; i < links.GetCount();) {
        const int key = links[i].key;
        const CQVShape* first = nullptr;
        for (; i < links.GetCount() && links[i].key == key; ++i) {
            const auto found = owner.find(links[i].shape);
            // Shapes outside the selection do not count, so a link from a selected shape to an
            // unselected one is no tie.
            if (found == owner.end())
                continue;
            // Remembers the first selected shape the key reaches. Two parts of group G and then
            // shape S under one key leave G as first, and S, being different, gives true.
            if (first == nullptr)
                first = found->second;
            else if (found->second != first)
                return true;
        }
    }
    return false;
}

void CZandrelView::RotateSelectionToZero()
{
    if (m_document == nullptr)
        return;
    // A text open for typing stands unturned until its edit ends, which would turn it back.
    EndTextEdit();
    if (!HasPendingSnapshot())
        BeginPendingSnapshot();
    DropFromSelection(1);
    // The shapes below turn by different angles about their own centres, so a point shared by two
    // of them could not follow both. The whole command is refused with a beep before anything
    // turns.
    if (IsTiedWithinSelection()) {
        DropPendingSnapshot(true);
        ::MessageBeep(MB_ICONHAND);
        return;
    }
    for (CQVShape* shape : m_selection) {
        InvalidateShape(shape, true);
        // Turns back by the shape's own rotation, so one standing at 30 degrees turns by -30. The
        // pivot is the shape's centre and no point is passed.
        shape->DoShapeRotate(-shape->rotation, kPivotCentre, nullptr);
        shape->RecalcDim(m_mapper);
        shape->UpdateMeasure(this);
        InvalidateShape(shape, true);
    }
    FinishMove(kUndoRotateToZero, PropagateLinks(true));
}

void CZandrelView::FlipSelection(bool vertical)
{
    if (m_document == nullptr)
        return;
    // A text open for typing stands unturned until its edit ends, which would turn it back.
    EndTextEdit();
    // A waiting pick is ended before the check for a pending snapshot, so the flip starts from
    // what is left after that.
    EndPickMode();
    if (!HasPendingSnapshot())
        BeginPendingSnapshot();
    DropFromSelection(1);
    for (CQVShape* shape : m_selection) {
        InvalidateShape(shape, true);
        shape->DoShapeFlip(vertical, nullptr);
        // The extents are refreshed after the flip and before the dimension and measure are
        // recalculated and the new place is repainted.
        shape->UpdateExtents();
        shape->RecalcDim(m_mapper);
        shape->UpdateMeasure(this);
        InvalidateShape(shape, true);
    }
    FinishMove(kUndoFlip, PropagateLinks(true));
}

// ---------------------------------------------------------------------------------------------
// The selection's origin

std::optional<LongPoint> CZandrelView::GetSelectionOrigin() const
{
    if (m_document == nullptr)
        return std::nullopt;
    // Stays empty when all selected shapes are locked or dimension strings, so the caller must
    // allow for no origin.
    std::optional<LongPoint> origin;
    for (CQVShape* shape : m_selection) {
        if (shape->locked || shape->IsKindOf(RUNTIME_CLASS(CQVDimStr)))
            continue;
        LongPoint datum;
        shape->GetDatum(&datum);
        // A datum replaces the one found so far only if neither coordinate is greater, so the
        // result is the datum of a real shape and not a mix of two. After (100, 100), a datum of
        // (50, 200) is passed over and (50, 80) is taken.
        if (!origin || (datum.x <= origin->x && datum.y <= origin->y))
            origin = datum;
    }
    // Gives the point relative to the document's origin: a datum at x = 500 with the origin at 200
    // is returned as 300.
    if (origin)
        *origin = *origin - m_document->m_origin;
    return origin;
}

void InstallSelectionRotation()
{
    // Gives the rotate tool the function it turns a selection with. The view comes with each call,
    // so nothing here holds on to one. The result tells the tool whether the linked shapes could
    // follow, and the undo snapshot is not handled here.
    CRotateSketcher::SetRotateSelection(
        [](CZandrelView& view, Fixed angle, int pivot, const LongPoint& centre) {
            return view.RotateSelection(angle, pivot, centre);
        });
}
