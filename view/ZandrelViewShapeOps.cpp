// Attach, Add and Subtract: the selection's shapes joined end to end, united, or cut by the
// front-most one, through the view's operation contexts.

#include "view/ZandrelView.h"

#include "dimensions/QVDimStr.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/KeyState.h"
#include "platform/commands/TrackEventSource.h"
#include "shapes/QVShape.h"
#include "tools/AddContext.h"
#include "tools/AttachContext.h"
#include "tools/SubContext.h"

namespace {

// Ids of the three menu commands. RegisterShapeOperationCommands uses each one twice, once for the
// handler and once for the updater that enables the entry.
constexpr int kCmdAttach = 41150;
constexpr int kCmdAdd = 41152;
constexpr int kCmdSubtract = 41153;
// Attach passes its undo id to SaveUndo just before its first change. Add and Subtract pass theirs
// to CommitPendingUndo, once the operation has succeeded on top of a pending snapshot.
constexpr int kUndoAttach = 557;
constexpr int kUndoAdd = 558;
constexpr int kUndoSubtract = 559;

} // namespace

void CZandrelView::RegisterShapeOperationCommands()
{
    OnCommand(kCmdAttach, [this] { AttachSelection(); });
    OnUpdate(kCmdAttach, [this](CCmdUI& ui) {
        // The cast gives null for an empty slot as well as for a context of another type, so the
        // one test below covers both before the lambda uses the pointer.
        auto* attach = dynamic_cast<CAttachContext*>(GetOperationContext(OperationSlot::Attach));
        ui.Enable(m_document != nullptr && attach != nullptr && SelectionAnswer(CSelectionAnswers::kCanAttach, [&] {
                      return attach->CanAttach(UnlockedSelection());
                  }));
    });

    OnCommand(kCmdAdd, [this] { AddSelection(); });
    OnUpdate(kCmdAdd, [this](CCmdUI& ui) {
        CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
        ui.Enable(GetOperationContext(OperationSlot::Add) != nullptr && layer != nullptr &&
                  SelectionAnswer(CSelectionAnswers::kCanAdd, [this, layer] {
                      CQVShapeArray shapes;
                      for (CQVShape* shape : m_selection)
                          if (!shape->IsKindOf(RUNTIME_CLASS(CQVDimStr)))
                              shapes.push_back(shape);
                      // The result is an index into shapes, not into the layer, and a negative
                      // value means that none was found. AddSelection reads it the same way.
                      const int base = layer->FindFirstShapeInList(shapes);
                      return base >= 0 && CAddContext::CanAdd(*shapes[std::size_t(base)], shapes);
                  }));
    });

    OnCommand(kCmdSubtract, [this] { SubtractSelection(); });
    OnUpdate(kCmdSubtract, [this](CCmdUI& ui) {
        CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
        if (layer == nullptr || GetOperationContext(OperationSlot::Subtract) == nullptr) {
            ui.Enable(false);
            return;
        }
        ui.Enable(SelectionAnswer(CSelectionAnswers::kCanSubtract, [this, layer] {
            CQVShapeArray shapes(m_selection.begin(), m_selection.end());
            // The same sort and the same front() as in SubtractSelection, so the shape tested as
            // cutter is picked by the rule that picks it for the cut. The empty test must stay
            // ahead of front(), which is undefined on an empty array.
            layer->SortShapesInLayerOrder(shapes, true);
            return !shapes.empty() && CSubContext::CanSubtract(*shapes.front(), shapes);
        }));
    });
}

// Returns a separate list of non-owning pointers in selection order. AttachSelection relies on
// this: it deselects the shapes while walking the list.
std::vector<CQVShape*> CZandrelView::UnlockedSelection() const
{
    std::vector<CQVShape*> shapes;
    for (CQVShape* shape : m_selection)
        if (!shape->locked)
            shapes.push_back(shape);
    return shapes;
}

void CZandrelView::AttachSelection()
{
    auto* attach = dynamic_cast<CAttachContext*>(GetOperationContext(OperationSlot::Attach));
    if (m_document == nullptr || m_document->GetActiveLayer() == nullptr || attach == nullptr)
        return;
    EndPickMode();
    // The path of the selection as it is now (it may have changed since the last update),
    // made before anything changes: without one the drawing stays as it is.
    const std::vector<CQVShape*> shapes = UnlockedSelection();
    // More than a test: CreateShape below is not handed the shapes, so it builds from what this
    // call leaves in the context. The two calls belong together, in this order.
    if (!attach->CanAttach(shapes))
        return;
    std::unique_ptr<CQVShape> joined = attach->CreateShape(nullptr, false);
    if (!joined)
        return;
    // Saved only once the joined shape exists, so a failed attempt adds no undo step, and ahead of
    // the first deletion, so the step still holds the old shapes.
    SaveUndo(kUndoAttach);
    DropFromSelection(1);
    for (CQVShape* shape : shapes) {
        // Deselecting and invalidating both need the live shape, so they come before DeleteShape.
        DeselectShapeAndLabel(shape, true);
        InvalidateShape(shape, true);
        m_document->DeleteShape(shape);
    }
    // The joined shape takes the drawing's current pen and fill, not those of the shapes it
    // replaces.
    joined->SetPenModel(m_document->m_pen);
    joined->SetFillModel(m_document->m_fill);
    joined->UpdateExtents();
    CQVShape* added = joined.release();
    m_document->AddShape(added, nullptr);
    SelectShape(added, false);
    m_document->SetModifiedFlag(true);
}

// Works under a pending snapshot, because area labels are hidden before the outcome is known. Past
// that point each exit settles the snapshot: dropped on failure, committed as an undo step on
// success.
void CZandrelView::AddSelection()
{
    auto* add = dynamic_cast<CAddContext*>(GetOperationContext(OperationSlot::Add));
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr || add == nullptr)
        return;
    EndPickMode();
    if (!HasPendingSnapshot())
        BeginPendingSnapshot();
    DropFromSelection(1);
    // A copy is walked, and IsShapeSelected is asked again for each shape, so hiding a label may
    // change m_selection without upsetting the loop.
    const std::vector<CQVShape*> selected(m_selection.begin(), m_selection.end());
    for (CQVShape* shape : selected)
        if (IsShapeSelected(shape) && shape->HasAreaLabel())
            shape->ShowAreaLabel(false, this);

    CQVShapeArray shapes(m_selection.begin(), m_selection.end());
    const int first = layer->FindFirstShapeInList(shapes);
    if (first < 0) {
        DropPendingSnapshot(true);
        return;
    }
    CQVShape* base = shapes[std::size_t(first)];
    std::vector<CQVShape*> candidates(shapes.begin(), shapes.end());
    // The base must not be merged with itself. With shapes A, B, C and first = 1, the base is B
    // and the candidates are A and C.
    candidates.erase(candidates.begin() + first);
    std::vector<std::unique_ptr<CQVShape>> results;
    // Add gets a clone, so the base in the drawing is still there to be kept on failure or passed
    // to AddShapes on success.
    if (!add->Add(base->Clone(), candidates, results)) {
        DropPendingSnapshot(true);
        return;
    }
    CommitPendingUndo(kUndoAdd);
    // Emptied before the deletions, so that m_selection is not left holding pointers to deleted
    // shapes.
    ClearSelection(true);
    for (CQVShape* merged : candidates) {
        merged->RemoveAreaLabel(this);
        InvalidateShape(merged, true);
        m_document->DeleteShape(merged);
    }
    // The base is not deleted in the loop above: AddShapes takes it along with the outlines, so it
    // must still exist there.
    base->RemoveAreaLabel(this);
    CQVShapeArray outlines;
    for (auto& result : results)
        outlines.push_back(result.release());
    m_document->AddShapes(outlines, base);
    for (CQVShape* outline : outlines) {
        outline->UpdateExtents();
        SelectShape(outline, true);
    }
    m_document->SetModifiedFlag(true);
}

// Follows the snapshot scheme of AddSelection. With the sorted shapes A, B, C, A cuts B and C. On
// success C is deleted here, B goes to AddShapes with the pieces, and A stays in the drawing and
// is selected again.
void CZandrelView::SubtractSelection()
{
    auto* subtract = dynamic_cast<CSubContext*>(GetOperationContext(OperationSlot::Subtract));
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr || subtract == nullptr)
        return;
    EndPickMode();
    if (!HasPendingSnapshot())
        BeginPendingSnapshot();
    DropFromSelection(1);
    CQVShapeArray shapes(m_selection.begin(), m_selection.end());
    layer->SortShapesInLayerOrder(shapes, true);
    if (shapes.empty()) {
        DropPendingSnapshot(true);
        return;
    }
    CQVShape* cutter = shapes.front();
    DeselectShapeAndLabel(cutter, true);
    std::vector<CQVShape*> candidates(shapes.begin() + 1, shapes.end());
    std::vector<std::unique_ptr<CQVShape>> results;
    // Ctrl is read when the command runs, not when the menu entry was updated.
    const bool halves = m_host.GetTrackEvents().IsKeyDown(VK_CONTROL);
    // The empty test also protects candidates.front() further down. A lone selected shape leaves
    // no candidates and ends here without an undo step.
    if (!subtract->Subtract(*cutter, candidates, results, halves) || candidates.empty()) {
        DropPendingSnapshot(true);
        return;
    }
    CommitPendingUndo(kUndoSubtract);
    ClearSelection(true);
    CQVShapeArray pieces;
    for (auto& result : results)
        pieces.push_back(result.release());
    // Starts at 1 because the first candidate is handed to AddShapes below and must still be alive
    // then.
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        InvalidateShape(candidates[i], true);
        m_document->DeleteShape(candidates[i]);
    }
    m_document->AddShapes(pieces, candidates.front());
    for (CQVShape* piece : pieces) {
        piece->UpdateExtents();
        SelectShape(piece, true);
    }
    SelectShape(cutter, true);
    m_document->SetModifiedFlag(true);
}
