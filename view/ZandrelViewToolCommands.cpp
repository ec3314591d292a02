// The commands around the tools: Zoom In 2X and 4X, the free rotate tool, Rotate by 90
// degrees, Break Up, Link, Unlink, Unlink All, Tool Options and the angle-snap entries; and the
// rows of the zoom and rotate tools.

#include "view/ZandrelView.h"

#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/KeyState.h"
#include "platform/commands/TrackEventSource.h"
#include "platform/system/UserInteraction.h"
#include "platform/text/StringTable.h"
#include "shapes/DimensionServices.h"
#include "shapes/QVBitmap.h"
#include "shapes/QVShape.h"
#include "tools/RotateSketcher.h"
#include "tools/ZoomSketcher.h"
#include "view/StringIds.h"
#include "view/ToolTable.h"

namespace {

// Connects menu commands to the view through pairs of handlers: one does the work, the other
// enables or marks the entry. The handlers that change shapes follow one pattern: leave any pick
// mode, record the state for undo, change the shapes, then mark the document modified. Rotation
// works on a pending snapshot, which is committed on success and dropped on failure, while
// breaking up and unlinking save their undo step before the change. Tool Options and the free
// rotate tool share the view's current tool, and the snap entries act on the document's angle
// snap.
constexpr int kCmdRotate90 = 41114;
constexpr int kCmdBreakUp = 41151;
constexpr int kCmdUnlinkAll = 41161;
constexpr int kCmdToolOptions = 40409;
constexpr int kCmdAngleSnapFirst = 40900;
constexpr int kCmdAngleSnapLast = 40999;
constexpr int kUndoBreak = 550;

// The text of the Multiple Unlink warning.
constexpr UINT kUnlinkAllWarning = 12400;

// The update handler stops at the first selected shape that passes, so one breakable shape enables
// Break Up for a mixed selection.
bool IsBreakable(const CQVShape* shape)
{
    return !shape->locked && shape->CanExplode() && shape->GetAreaLabel() == nullptr;
}

} // namespace

// Gives the centre of the extents of the whole selection, but just when the selection holds an
// associative dimension that is free to rotate. An empty selection gives nothing, as the flag
// stays false.
std::optional<LongPoint> CZandrelView::RotateFixedCentre() const
{
    const CDimensionServices* dims = GetDimensionServices();
    bool fixed = false;
    LongRect all = kEmptyBounds;
    for (CQVShape* shape : m_selection) {
        if (dims != nullptr && dims->IsAssociativeDimension(shape) && IsDimFreeToRotate(shape))
            fixed = true;
        // The loop runs on after such a dimension is found, because the centre needs the extents
        // of the other shapes too.
        all.Union(*shape->GetExtents());
    }
    if (!fixed)
        return std::nullopt;
    return all.Center();
}

void CZandrelView::RegisterSketcherCommands()
{
    // Zoom In 4X (Ctrl+1) and 2X (Ctrl+2): a rectangle follows the pointer until a click.
    for (const auto& [id, steps] : {std::pair{40500u, 2}, std::pair{40501u, 1}}) {
        // The step count is copied into the handler, which outlives this loop. Two steps go with a
        // factor of 4 and one step with a factor of 2, so each step doubles the scale.
        OnCommand(id, [this, steps = steps] {
            if (CanZoomIn(steps))
                ZoomInWithRectangle(*this, steps == 2 ? 4.0 : 2.0, steps);
        });
        OnUpdate(id, [this, steps = steps](CCmdUI& ui) { ui.Enable(CanZoomIn(steps)); });
    }

    // Free rotate: chosen like any tool; it needs an editable selection.
    OnCommand(kToolRotate, [this] { OnToolCommand(kToolRotate); });
    OnUpdate(kToolRotate, [this](CCmdUI& ui) {
        const bool editable = m_document != nullptr && CanEditSelection();
        // This handler also changes state: when the selection stops being editable while the
        // rotate tool is current, the view goes back to the arrow. It does so before the radio
        // mark is set, so the mark reflects the new tool.
        if (!editable && m_currentTool == kToolRotate)
            SelectArrowTool();
        ui.Enable(editable && m_currentTool != kToolEditDatum && CRotateSketcher::CanRotateSelection());
        ui.SetRadio(m_currentTool == kToolRotate);
    });

    OnCommand(kCmdRotate90, [this] { RotateSelectionBy90(); });
    OnUpdate(kCmdRotate90, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr && CanEditSelection() && CRotateSketcher::CanRotateSelection());
    });

    OnCommand(kCmdBreakUp, [this] { BreakUpSelection(); });
    OnUpdate(kCmdBreakUp, [this](CCmdUI& ui) {
        ui.Enable(SelectionAnswer(CSelectionAnswers::kAnyBreakable, [this] {
            return std::any_of(m_selection.begin(), m_selection.end(), IsBreakable);
        }));
    });

    // Link and Unlink arm their pick mode; the next click in the drawing joins or parts the
    // vertices under it. Linking needs shapes to join, unlinking links to part.
    OnCommand(kPickLink, [this] { BeginPickMode(kPickLink, 0, 0); });
    OnUpdate(kPickLink, [this](CCmdUI& ui) {
        const CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
        ui.Enable(layer != nullptr && !layer->m_shapes.empty());
    });
    OnCommand(kPickUnlink, [this] { BeginPickMode(kPickUnlink, 0, 0); });
    OnUpdate(kPickUnlink, [this](CCmdUI& ui) {
        const CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
        ui.Enable(layer != nullptr && !layer->m_links.IsEmpty());
    });

    OnCommand(kCmdUnlinkAll, [this] { UnlinkAll(); });
    OnUpdate(kCmdUnlinkAll, [this](CCmdUI& ui) { ui.Enable(m_document != nullptr && !m_selection.empty()); });

    // Tool Options: the current tool's options, for the tools that have them.
    OnCommand(kCmdToolOptions, [this] {
        const CToolRow* row = CToolTable::Tools().Find(m_currentTool);
        // A row may exist without options, so both tests are needed before the call. The update
        // handler applies the same pair of tests.
        if (row != nullptr && row->options)
            row->options(*this);
    });
    OnUpdate(kCmdToolOptions, [this](CCmdUI& ui) {
        const CToolRow* row = CToolTable::Tools().Find(m_currentTool);
        ui.Enable(m_document != nullptr && row != nullptr && bool(row->options));
    });

    // The angle-snap entries: 40901 + i chooses entry i, 40900 none.
    OnCommandRange(kCmdAngleSnapFirst, kCmdAngleSnapLast, [this](UINT id) {
        if (m_document != nullptr)
            m_document->m_angleSnap.Select(std::int32_t(id) - (kCmdAngleSnapFirst + 1));
    });
    OnUpdateRange(kCmdAngleSnapFirst, kCmdAngleSnapLast, [this](CCmdUI& ui) {
        const std::int32_t entry = std::int32_t(ui.m_nID) - (kCmdAngleSnapFirst + 1);
        if (m_document == nullptr) {
            ui.Enable(false);
            return;
        }
        const CAngleSnap& snap = m_document->m_angleSnap;
        // The size is cast to a signed type because entry 40900 gives 40900 - 40901 = -1. Compared
        // as unsigned, -1 would become a huge number and the entry for no snap would be disabled;
        // as signed, it stays enabled even with an empty list.
        ui.Enable(entry < std::int32_t(snap.GetEntryNames().size()));
        ui.SetCheck(snap.GetSelected() == entry ? 1 : 0);
    });
}

void CZandrelView::RotateSelectionBy90()
{
    if (m_document == nullptr)
        return;
    EndTextEdit();
    // A snapshot that is already pending is reused, so the rotation joins it instead of starting
    // another.
    if (!HasPendingSnapshot())
        BeginPendingSnapshot();
    EndPickMode();
    DropFromSelection(1);
    // One shape that is not a bitmap is enough to go on. A selection left empty by the line above
    // fails here as well, because any_of over nothing is false.
    const bool turnable = std::any_of(m_selection.begin(), m_selection.end(),
                                      [](CQVShape* s) { return !s->IsKindOf(RUNTIME_CLASS(CQVBitmap)); });
    if (!turnable || !CRotateSketcher::CanRotateSelection()) {
        DropPendingSnapshot(true);
        m_document->UserInteraction().ShowMessage(kStrIncompatible, LoadString(kStrIncompatible));
        return;
    }
    const CTrackEventSource& keys = m_host.GetTrackEvents();
    // Shift reverses the sign of the quarter turn. Alt is read separately and passed on as 1 or 0,
    // so the two keys can be combined.
    const Fixed angle = keys.IsKeyDown(VK_SHIFT) ? -kAngle90 : kAngle90;
    if (CRotateSketcher::RotateSelection(*this, angle, keys.IsKeyDown(VK_MENU) ? 1 : 0, {0, 0})) {
        CommitPendingUndo(kUndoRotate);
        m_lastCreatedShape = nullptr;
        m_document->SetModifiedFlag(true);
    } else {
        DropPendingSnapshot(true);
        m_document->UserInteraction().ShowMessage(kStrTiedToLocked, LoadString(kStrTiedToLocked));
    }
}

void CZandrelView::BreakUpSelection()
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return;
    EndPickMode();
    // Saved before anything is dropped from the selection or exploded, so the step holds the
    // drawing as it was.
    SaveUndo(kUndoBreak);
    DropFromSelection(1);
    std::vector<CQVShape*> parts;
    // Each pass deselects the front shape first, which is what ends the loop. A shape that cannot
    // be broken up is skipped after that and so ends up deselected.
    while (!m_selection.empty()) {
        CQVShape* shape = m_selection.front();
        DeselectShapeAndLabel(shape, true);
        if (!shape->CanExplode() || shape->GetAreaLabel() != nullptr)
            continue;
        std::vector<std::unique_ptr<CQVShape>> pieces;
        shape->Explode(pieces);
        if (pieces.empty())
            continue;
        // AddShapes takes plain pointers, so the pieces are released from their unique_ptrs here
        // and must reach it in the next step.
        CQVShapeArray list;
        for (auto& piece : pieces)
            list.push_back(piece.release());
        // The group goes, its links with it; the parts take its place.
        m_document->AddShapes(list, shape);
        parts.insert(parts.end(), list.begin(), list.end());
    }
    // The parts are selected after the loop has finished. Selected inside it, they would join the
    // selection being emptied and would be broken up in turn.
    for (CQVShape* part : parts) {
        part->UpdateMeasure(this);
        part->UpdateExtents();
        SelectShape(part, true);
    }
    UpdateFillSwatch();
}

void CZandrelView::UnlinkAll()
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return;
    ::MessageBeep(MB_ICONHAND);
    // Holding Alt skips the question, since the second test is then not evaluated. Cancel returns
    // before anything has changed.
    if (!m_host.GetTrackEvents().IsKeyDown(VK_MENU) &&
        !m_document->UserInteraction().AskOkCancel(LoadString(kUnlinkAllWarning)))
        return;
    // Nothing to undo: the redo history goes too.
    SaveUndo(0);
    EndPickMode();
    // Links are taken from the active layer's list for the selected shapes, so links among
    // unselected shapes remain.
    for (CQVShape* shape : m_selection)
        shape->RemoveLinks(layer->m_links);
    m_document->SetModifiedFlag(true);
}
