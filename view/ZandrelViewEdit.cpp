// The Edit menu's commands on the selection: Duplicate (in place, in a row or grid, around a
// circle), Smooth and Unsmooth, Clear, Edit Datum and Edit Object Info.

#include "view/ZandrelView.h"

#include "dimensions/QVArea.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "geometry/Angle.h"
#include "platform/commands/CmdUI.h"
#include "platform/text/StringTable.h"
#include "platform/commands/TrackEventSource.h"
#include "platform/system/UserInteraction.h"
#include "shapes/QVShape.h"
#include "view/CommandIds.h"
#include "view/models/DuplicationValues.h"
#include "view/models/FieldNamesEditor.h"
#include "view/models/ObjectInfoEditor.h"
#include "view/ReferencePointClick.h"
#include "view/StringIds.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kUndoSmooth = 535;
constexpr int kUndoUnsmooth = 536;
constexpr int kStrManyCopies = 1061;
constexpr int kCmdDuplicate = 40206;
constexpr int kCmdLinear = 40207;
constexpr int kCmdCircular = 40208;
constexpr int kCmdSmooth = 40212;
constexpr int kCmdUnsmooth = 40213;
constexpr int kCmdEditDatum = 40214;
constexpr int kCmdFieldNames = 40700;
constexpr int kCmdObjectInfo = 40701;
constexpr int kStrCenterDatum = 1145;
constexpr int kStrEditDatum = 1146;
constexpr int kLabelBlank = 680;
// Copies above this many are made only after the user agrees.
constexpr std::int64_t kConfirmCopies = 10000;

// A Fixed from a double, halves away from zero.
Fixed RoundFixed(double v)
{
    // The clamp keeps the cast within 32 bits, where an out-of-range double would be undefined.
    // 1.5 becomes 98304.
    return Fixed(std::clamp(std::round(v * 65536.0), -2147483648.0, 2147483647.0));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Duplicate

void CZandrelView::DuplicateSelection(bool shift, bool alt)
{
    if (m_document == nullptr || m_document->GetActiveLayer() == nullptr)
        return;
    BeginPendingSnapshot();
    if (alt) {
        DropFromSelection(1);
        if (m_selection.empty()) {
            CommitPendingUndo(kUndoDuplicate);
            MessageBeep(MB_ICONHAND);
            return;
        }
    }
    // The data is made before DeselectAll, because MakeShapeListData reads the selection.
    const std::vector<std::uint8_t> data = MakeShapeListData(false);
    const LongPoint offset = m_duplicateOffset;
    DeselectAll();
    // The offset actually applied lands on whole pixels of the current zoom.
    LongPoint by{0, 0};
    // With Shift the displacement stays zero and the copies lie exactly on their sources.
    // Otherwise PlaceShapeData also rounds it to grid steps.
    if (!shift)
        by = {m_mapper.LengthToDoc(m_mapper.LengthToView(offset.x)),
              m_mapper.LengthToDoc(m_mapper.LengthToView(offset.y))};
    // Source and target are the same layer, so the copy is placed unscaled.
    const bool placed = PlaceShapeData(data, true, Placement::By, by);
    UnlockSelection();
    if (!FinishPlacement(placed, kUndoDuplicate))
        return;
    // Selecting the copies reset the offset: a drag of the copies adds to it from here.
    m_duplicateOffset = offset;
    m_duplicateTracking = true;
}

// Returns a separate list, not a view of the selection. The duplicating loops depend on that,
// since AddDuplicate selects each new copy and would change the selection they walk through.
std::vector<CQVShape*> CZandrelView::SortSelectionInLayerOrder(bool skipLocked) const
{
    CQVShapeArray sorted(m_selection.begin(), m_selection.end());
    if (const CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr)
        layer->SortShapesInLayerOrder(sorted, skipLocked);
    return {sorted.begin(), sorted.end()};
}

// Clones one shape and runs the given move on the clone before the document gets it, so the
// extents are right when it is added. The move is called once, before this returns, so it may
// capture the caller's locals by reference.
bool CZandrelView::AddDuplicate(CQVShape& source, const std::function<void(CQVShape&)>& move)
{
    std::unique_ptr<CQVShape> copy = source.Clone();
    copy->locked = false;
    // A copy carries no links, nor a label of its own.
    copy->DeleteAreaLabel();
    move(*copy);
    copy->UpdateExtents();
    CQVShape* shape = copy.release();
    m_document->AddShape(shape, nullptr);
    SelectShape(shape, true);
    InvalidateShape(shape, true);
    return true;
}

// Exactly 10000 copies go ahead without a question; 10001 ask. The document must not be null, and
// callers ask before they begin a snapshot, so a refusal leaves nothing to take back.
bool CZandrelView::ConfirmCopies(std::int64_t copies)
{
    if (copies <= kConfirmCopies)
        return true;
    std::string text = LoadString(kStrManyCopies);
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, std::to_string(copies));
    return m_document->UserInteraction().AskOkCancel(text);
}

bool CZandrelView::DuplicateLinear(const LinearDupValues& values)
{
    if (m_document == nullptr || m_document->GetActiveLayer() == nullptr)
        return false;
    const int n1 = std::clamp(values.count[0], kMinDuplicateCount, kMaxDuplicateCount);
    const int n2 =
        values.twoDirections ? std::clamp(values.count[1], kMinDuplicateCount, kMaxDuplicateCount) : 1;
    const std::vector<CQVShape*> shapes = SortSelectionInLayerOrder(false);
    // The source fills the first place in the grid and is not counted. Four by three places and
    // two shapes make (12 - 1) * 2 = 22 copies. The total is 0 for a grid of one place or an empty
    // selection, and then nothing is done.
    const std::int64_t total = (std::int64_t(n1) * n2 - 1) * std::int64_t(shapes.size());
    if (total <= 0 || !ConfirmCopies(total))
        return false;
    BeginPendingSnapshot();
    const LongPoint first = values.Step(0);
    const LongPoint second = values.twoDirections ? values.Step(1) : LongPoint{0, 0};
    // Sums beyond the range of Fixed stop at its limit instead of wrapping round to the far side
    // of the drawing.
    const auto along = [](std::int64_t a, std::int64_t b) {
        return Fixed(std::clamp<std::int64_t>(a + b, INT32_MIN, INT32_MAX));
    };
    for (CQVShape* shape : shapes)
        for (int i = 0; i < n2; ++i)
            for (int j = 0; j < n1; ++j) {
                if (i == 0 && j == 0)
                    continue;
                // Displacements are multiplied out from the source, not added up copy by copy, so
                // rounding does not build up. With steps (10, 0) and (0, 20), the copy at j = 2, i
                // = 1 moves by (20, 20).
                const LongPoint by{along(std::int64_t(j) * first.x, std::int64_t(i) * second.x),
                                   along(std::int64_t(j) * first.y, std::int64_t(i) * second.y)};
                AddDuplicate(*shape, [&](CQVShape& copy) { copy.DoShapeOffset(by); });
            }
    return FinishPlacement(true, kUndoDuplicate);
}

// Makes rings of copies around the centre, with the source in the first place of the first ring.
// As in DuplicateLinear, the count is confirmed before the snapshot and FinishPlacement settles
// the result.
bool CZandrelView::DuplicateCircular(const CircularDupValues& values, const LongPoint& centre)
{
    if (m_document == nullptr || m_document->GetActiveLayer() == nullptr)
        return false;
    // No ring at all makes no copy.
    if (values.rings <= 0)
        return false;
    const int b = std::clamp(values.copies, kMinDuplicateCount, kMaxDuplicateCount);
    const int r = std::min(values.rings, kMaxDuplicateCount);
    const std::vector<CQVShape*> shapes = SortSelectionInLayerOrder(false);
    const std::int64_t total = (std::int64_t(r) * b - 1) * std::int64_t(shapes.size());
    if (total <= 0 || !ConfirmCopies(total))
        return false;
    BeginPendingSnapshot();
    // A full turn is shared out so that the last copy does not land on the source.
    Fixed step = values.angle;
    // With 4 copies, an angle of 360 gives steps of 90 and the last copy at 270, while an angle of
    // 90 gives steps of 30 with the last copy right at 90. Testing for more than one copy avoids
    // dividing by zero. Without the option the angle itself is the step.
    if (values.proportional && b > 1)
        step = values.angle == IntToFixed(360) ? values.angle / b : values.angle / (b - 1);
    for (CQVShape* shape : shapes) {
        LongPoint p;
        if (values.byDatum) {
            shape->GetDatum(&p);
        } else {
            p = shape->GetExtents()->Center();
        }
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < b; ++j) {
                if (i == 0 && j == 0)
                    continue;
                // Each ring is turned on by the shift as a whole: with a shift of 15 and a step of
                // 90, the third copy of the second ring stands at 15 + 180 = 195 degrees.
                const Fixed t = Fixed(std::int64_t(i) * values.shift + std::int64_t(j) * step);
                const LongPoint turned = RotatePoint(p, t, centre);
                AddDuplicate(*shape, [&](CQVShape& copy) {
                    copy.DoShapeOffset(turned - p);
                    if (values.rotateCopies) {
                        // The pivot is the same point that was carried round the centre, so
                        // turning the copy leaves that point where the offset put it.
                        copy.DoShapeRotate(t, values.byDatum ? kPivotDatum : kPivotCentre, nullptr);
                        copy.RecalcDim(m_mapper);
                        copy.UpdateMeasure(this);
                    }
                    // Further rings lie further out, unless the point sits on the centre.
                    const double dx = FixedToDouble(turned.x - centre.x);
                    const double dy = FixedToDouble(turned.y - centre.y);
                    const double length = std::hypot(dx, dy);
                    const double out = double(i) * FixedToDouble(values.radius);
                    // The push follows the line from the centre through the turned point. With
                    // that point at (30, 40) from the centre, the length is 50; a radius of 25 at
                    // i = 2 gives 50 outwards, so the copy moves on by (30, 40). The length test
                    // avoids dividing by zero.
                    if (i > 0 && length > 0)
                        copy.DoShapeOffset({RoundFixed(dx * out / length), RoundFixed(dy * out / length)});
                });
            }
    }
    return FinishPlacement(true, kUndoDuplicate);
}

// Asks for the values, then if wanted for a click that replaces the centre entered. Nothing in the
// document changes before DuplicateCircular, so both cancellations simply return.
void CZandrelView::RunCircularDuplication()
{
    if (m_document == nullptr || !CircularDupDialog())
        return;
    const std::optional<CircularDupValues> values = CircularDupDialog()(*m_document);
    if (!values)
        return;
    LongPoint centre = values->centre;
    if (values->nextClick) {
        // Cancelling the click cancels the command.
        const std::optional<LongPoint> clicked = TrackReferencePointClick(*this);
        if (!clicked)
            return;
        centre = *clicked;
    }
    DuplicateCircular(*values, centre);
}

// Direction 0 is the first, and other values mean the second. Each direction chooses for itself
// between a plain offset and a distance with an angle, so the two can be mixed.
LongPoint LinearDupValues::Step(int direction) const
{
    const std::size_t d = direction == 0 ? 0 : 1;
    return byOffset[d] ? offset[d] : OffsetOfDistance(distance[d], angle[d]);
}

LongPoint OffsetOfDistance(Fixed distance, Fixed angle)
{
    // The program's screen sine already turns counter-clockwise on the screen, whose y axis
    // points down.
    const double length = FixedToDouble(distance);
    return {RoundFixed(length * AngleCos(angle)), RoundFixed(length * AngleSin(angle))};
}

// The inverse of OffsetOfDistance. Both results are rounded to Fixed, so going there and back may
// differ in the last digits.
void DistanceOfOffset(const LongPoint& offset, Fixed& distance, Fixed& angle)
{
    distance = VectorLength(offset);
    angle = VectorAngle(offset);
}

// Returned by reference so that a dialog can be assigned from elsewhere. Until then the runner is
// empty and must be tested before it is called; the menu item stays disabled meanwhile.
LinearDupDialogRunner& LinearDupDialog()
{
    static LinearDupDialogRunner runner;
    return runner;
}

CircularDupDialogRunner& CircularDupDialog()
{
    static CircularDupDialogRunner runner;
    return runner;
}

// ---------------------------------------------------------------------------------------------
// Smooth, Clear, Edit Datum

bool CZandrelView::CanSmoothSelection(bool unsmooth) const
{
    // One unlocked shape that can be changed is enough for a yes, which is why SmoothSelection
    // tests every shape again.
    return SelectionAnswer(unsmooth ? CSelectionAnswers::kCanUnsmooth : CSelectionAnswers::kCanSmooth, [this, unsmooth] {
        return std::any_of(m_selection.begin(), m_selection.end(), [unsmooth](CQVShape* s) {
            return !s->locked && (unsmooth ? s->CanUnsmooth() : s->CanSmooth());
        });
    });
}

// The check comes before SaveUndo, so a call with nothing to change leaves no empty undo step.
// Locked and unsuitable shapes in the selection are passed over.
void CZandrelView::SmoothSelection(bool unsmooth)
{
    if (m_document == nullptr || !CanSmoothSelection(unsmooth))
        return;
    SaveUndo(unsmooth ? kUndoUnsmooth : kUndoSmooth);
    for (CQVShape* shape : m_selection) {
        if (shape->locked || !(unsmooth ? shape->CanUnsmooth() : shape->CanSmooth()))
            continue;
        InvalidateShape(shape, true);
        if (unsmooth)
            shape->Unsmooth();
        else
            shape->Smooth();
        // The extents are renewed before the second invalidation, so that it covers the new
        // outline; the first one covered the old.
        shape->UpdateExtents();
        shape->UpdateMeasure(this);
        InvalidateShape(shape, true);
    }
    if (CLayer* layer = m_document->GetActiveLayer())
        layer->InvalidateShapeIndex();
    m_document->SetModifiedFlag(true);
}

void CZandrelView::ClearCommand()
{
    if (m_editingText) {
        // With no text selected this does nothing, as a forward delete would otherwise take the
        // character after the caret. While a text is being edited, shapes are left alone.
        if (m_inplaceEdit.HasSelection())
            m_inplaceEdit.DeleteForward();
        return;
    }
    SaveUndo(kUndoDelete);
    DeleteSelection();
}

// Does one of two things: outside the tool it starts it, and inside it sets datum type -2 on the
// first selected shape. The menu text set in RegisterDuplicateCommands switches along with it.
void CZandrelView::EditDatumCommand()
{
    if (m_currentTool == kToolEditDatum) {
        if (!m_selection.empty()) {
            m_selection.front()->SetDatumType(-2);
            InvalidateShape(m_selection.front(), true);
            m_document->SetModifiedFlag(true);
        }
        return;
    }
    SaveUndo(0);
    OnToolCommand(kToolEditDatum);
    SetCursorLabel(kLabelBlank);
    if (!m_selection.empty())
        InvalidateShape(m_selection.front(), true);
}

// ---------------------------------------------------------------------------------------------
// Commands

void CZandrelView::RegisterDuplicateCommands()
{
    // This lambda is copied into the update handlers below. They run long after this function has
    // returned, so capturing it by reference would leave them with a dead object.
    const auto canDuplicate = [this] {
        return m_document != nullptr && m_currentTool != kToolEditDatum && m_pickMode == 0 &&
               std::any_of(m_selection.begin(), m_selection.end(),
                           [](CQVShape* s) { return !s->IsKindOf(RUNTIME_CLASS(CQVArea)); });
    };
    OnCommand(kCmdDuplicate, [this] {
        // The keys are read when the command runs: Shift duplicates in place, and Alt first takes
        // a shape out of the selection.
        const CTrackEventSource& keys = m_host.GetTrackEvents();
        DuplicateSelection(keys.IsKeyDown(VK_SHIFT), keys.IsKeyDown(VK_MENU));
    });
    OnUpdate(kCmdDuplicate, [canDuplicate](CCmdUI& ui) { ui.Enable(canDuplicate()); });
    OnCommand(kCmdLinear, [this] {
        if (m_document == nullptr || !LinearDupDialog())
            return;
        // An empty result means the dialog was cancelled, and the selection and document stay
        // untouched.
        if (std::optional<LinearDupValues> values = LinearDupDialog()(*m_document))
            DuplicateLinear(*values);
    });
    OnUpdate(kCmdLinear,
             [canDuplicate](CCmdUI& ui) { ui.Enable(bool(LinearDupDialog()) && canDuplicate()); });
    OnCommand(kCmdCircular, [this] { RunCircularDuplication(); });
    OnUpdate(kCmdCircular,
             [canDuplicate](CCmdUI& ui) { ui.Enable(bool(CircularDupDialog()) && canDuplicate()); });

    // Enabled as their menu opens (the main window asks CanSmoothSelection): the ribbon's Reshape
    // drop-down carries Smooth's id and must open whatever the selection.
    OnCommand(kCmdSmooth, [this] { SmoothSelection(false); });
    OnCommand(kCmdUnsmooth, [this] { SmoothSelection(true); });

    OnCommand(kCmdClear, [this] { ClearCommand(); });
    OnUpdate(kCmdClear, [this](CCmdUI& ui) {
        ui.Enable(m_editingText
                      ? m_inplaceEdit.HasSelection()
                      : m_document != nullptr && m_currentTool != kToolEditDatum && CanEditSelection());
    });

    OnCommand(kCmdEditDatum, [this] { EditDatumCommand(); });
    OnUpdate(kCmdEditDatum, [this](CCmdUI& ui) {
        if (m_currentTool == kToolEditDatum) {
            ui.SetText(LoadString(kStrCenterDatum));
            ui.Enable(!m_selection.empty());
            return;
        }
        ui.SetText(LoadString(kStrEditDatum));
        // Starting the tool needs exactly one shape, unlocked and not an area, because the tool
        // works on the front of the selection.
        ui.Enable(m_document != nullptr && m_selection.size() == 1 && !m_selection.front()->locked &&
                  !m_selection.front()->IsKindOf(RUNTIME_CLASS(CQVArea)));
    });

    OnCommand(kCmdFieldNames, [this] {
        if (IFieldNamesEditor* editor = GetFieldNamesEditor(); editor != nullptr && m_document != nullptr)
            editor->Edit(*m_document);
    });
    OnUpdate(kCmdFieldNames,
             [this](CCmdUI& ui) { ui.Enable(m_document != nullptr && GetFieldNamesEditor() != nullptr); });
    OnCommand(kCmdObjectInfo, [this] {
        IObjectInfoEditor* editor = GetObjectInfoEditor();
        // The document is marked as changed only if the editor returns true, so closing it without
        // a change does not ask for a save.
        if (m_document != nullptr && editor != nullptr && editor->Edit(*m_document, m_selection))
            m_document->SetModifiedFlag(true);
    });
    OnUpdate(kCmdObjectInfo, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr && GetObjectInfoEditor() != nullptr &&
                  m_currentTool != kToolEditDatum && CanEditSelection());
    });
}
