// Tool clicks that change one shape's marks: the Edit Datum tool, the centre-mark tool and the
// choice among the fillet operation's candidate arcs.

#include "view/ZandrelView.h"

#include "dimensions/QVCenterDim.h"
#include "document/ChangedShapes.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/settings/ApplicationRecord.h"
#include "platform/text/StringTable.h"
#include "shapes/QVShape.h"
#include "view/FilletCandidates.h"
#include "view/ToolTable.h"

#include <algorithm>

namespace {

constexpr int kUndoEditDatum = 3360;
constexpr int kUndoFillet = 553;
constexpr UINT kStrFilletDoesNotFit = 1012;

} // namespace

// Moves the datum of the first selected shape to the click. Clicks outside its box return before
// SaveUndo, so they leave no undo step. The command that starts this tool is EditDatumCommand.
void CZandrelView::EditDatumClick(const ToolClick& click)
{
    if (m_document == nullptr || m_selection.empty())
        return;
    CQVShape* shape = m_selection.front();
    const LongRect& extents = *shape->GetExtents();
    const RECT box = m_mapper.RectToView(extents);
    const POINT at = click.drawing;
    // Right and bottom edges included.
    if (at.x < box.left || at.x > box.right || at.y < box.top || at.y > box.bottom)
        return;
    LongPoint candidate = m_mapper.PointToDoc(at);
    // Going from view units back to document units can land slightly outside the extents, so the
    // point is pulled back in. The min and max put the edges in order, because std::clamp is
    // undefined when its lower bound exceeds the upper.
    candidate.x =
        std::clamp(candidate.x, std::min(extents.left, extents.right), std::max(extents.left, extents.right));
    candidate.y =
        std::clamp(candidate.y, std::min(extents.top, extents.bottom), std::max(extents.top, extents.bottom));
    // The search square reaches 2 view units before the point and 3 after it, 5 across. Converting
    // through the mapper keeps that size the same on the screen at different zooms.
    const Fixed before = m_mapper.LengthToDoc(2);
    const Fixed after = m_mapper.LengthToDoc(3);
    const LongRect square{WrapSub(candidate.x, before), WrapSub(candidate.y, before),
                          WrapAdd(candidate.x, after), WrapAdd(candidate.y, after)};
    // A step of its own, so that Undo takes back only the datum.
    SaveUndo(kUndoEditDatum);
    // The shape is invalidated before and after the change, so that both the old and the new
    // position of the mark are redrawn.
    InvalidateShape(shape, true);
    LongPoint handle;
    const int index = shape->FindHandleInRect(&handle, square, 0);
    // A handle inside the square wins and its index becomes the datum type, so the datum sits on
    // the handle; otherwise it stays at the clamped point.
    if (index >= 0)
        shape->SetDatumType(std::int16_t(index));
    else
        shape->SetDatum(candidate);
    m_lastCreatedShape = nullptr;
    InvalidateShape(shape, true);
    m_document->SetModifiedFlag(true);
}

// Builds the mark from the shape's centre and radii, then adds and selects it alone. It is linked
// to the shape only if the application setting for linked dimensions is on.
void CZandrelView::PlaceCentreMark(CQVShape* shape)
{
    if (m_document == nullptr || shape == nullptr || m_document->GetActiveLayer() == nullptr)
        return;
    SaveUndo(kUndoCreation);
    m_mistakes.Reset();
    LongPoint centre;
    LongPoint radii;
    shape->GetCenter(&centre);
    shape->GetRadii(&radii);
    auto* mark =
        new CQVCenterDim(m_document->m_dimStandard, m_document->m_dimFormats[0], centre, radii.x, radii.y);
    // An ellipse's mark lies along its axes.
    if (radii.x != radii.y)
        mark->rotation = shape->rotation;
    // The rotation has to be set before this, because the mark's geometry and then its extents are
    // worked out from its final values.
    mark->RecalcDim(m_mapper);
    mark->UpdateExtents();
    m_document->AddShape(mark, nullptr);
    DeselectAll();
    SelectShape(mark, false);
    if (AppRecord().app.linkedDimensions != 0)
        LinkDimToShape(shape, mark);
}

void CZandrelView::ChooseFilletCandidate(int index)
{
    auto* fillet = dynamic_cast<IFilletCandidates*>(GetOperationContext(OperationSlot::Fillet));
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (fillet == nullptr || layer == nullptr)
        return;
    // Taking the arc cuts the lines: the snapshot comes first.
    const bool ownSnapshot = !HasPendingSnapshot();
    if (ownSnapshot)
        BeginPendingSnapshot();
    CQVShape* lines[2] = {fillet->GetLine(0), fillet->GetLine(1)};
    CChangedShapes changes;
    // The lines are noted before TakeArc cuts them and again afterwards, so that the final check
    // has both states to judge by.
    changes.NoteAllBefore(lines);
    for (CQVShape* line : lines)
        if (line != nullptr)
            InvalidateShape(line, true);
    std::unique_ptr<CQVShape> arc = fillet->TakeArc(index);
    if (arc == nullptr) {
        if (ownSnapshot)
            DropPendingSnapshot(false);
        return;
    }
    // The links go only after an arc has been obtained, so a choice that yields none leaves them
    // alone.
    for (CQVShape* line : lines)
        if (line != nullptr)
            line->RemoveLinks(layer->m_links);
    CQVShape* added = arc.release();
    m_document->AddShape(added, nullptr);
    SelectShape(added, true);
    changes.NoteAllAfter(lines);
    changes.NoteAfter(added);
    for (int i = 0; i < 2; ++i) {
        if (lines[i] == nullptr)
            continue;
        // The line itself was cut in place; a piece split off it joins the drawing.
        InvalidateShape(lines[i], true);
        if (std::unique_ptr<CQVShape> piece = fillet->TakeTrimmed(i)) {
            CQVShape* p = piece.release();
            m_document->AddShape(p, nullptr);
            SelectShape(p, true);
            changes.NoteAfter(p);
        }
    }
    // The check comes last because it needs the cut lines, the arc and any split-off pieces
    // together. If the drawing cannot hold them, the snapshot is dropped, here with true because
    // shapes have changed, unlike the early exit above.
    if (m_document->HoldsChangedShapes(changes)) {
        CommitPendingUndo(kUndoFillet);
        m_document->SetModifiedFlag(true);
        return;
    }
    DropPendingSnapshot(true);
    m_document->UserInteraction().ShowMessage(kStrFilletDoesNotFit, LoadString(kStrFilletDoesNotFit));
}
