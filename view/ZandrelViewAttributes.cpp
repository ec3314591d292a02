// The attribute commands: fill, parallel fill and pen colours and patterns, dash, line width,
// border position, pen style, end marks, dimension end marks, Hide Fills and the picked
// attributes; they change the unlocked selected shapes or, when none takes the change, the
// drawing's current attributes. Their update handlers tick the menu items and push the
// selection's attributes into the palette controls.

#include "view/ZandrelView.h"

#include "dimensions/QVAssocDim.h"
#include "dimensions/QVCenterDim.h"
#include "document/DocObserver.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/commands/CmdUI.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/GdiObject.h"
#include "platform/commands/KeyState.h"
#include "platform/commands/ListCommandIds.h"
#include "platform/commands/ListCommandRegistry.h"
#include "platform/commands/TrackEventSource.h"
#include "platform/system/UserInteraction.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVShape.h"
#include "view/AppServices.h"
#include "view/controls/AttribSettingsDisplay.h"
#include "view/controls/AttributeSwatch.h"
#include "view/controls/ChoiceDisplay.h"
#include "view/controls/EndmarksDisplay.h"
#include "view/controls/LineWidthDisplay.h"
#include "view/MainFrameServices.h"
#include "view/controls/PickerMenu.h"
#include "view/controls/ShowBmpDisplay.h"
#include "view/ToolTable.h"
#include "view/ZandrelViewAttributes.h"

#include <algorithm>
#include <mutex>

namespace {

// These numbers label the undo steps handed to SaveUndo and CommitPendingUndo. Several commands
// share one: pen colour, pen pattern, line width, border position and pen opacity are recorded as
// kUndoPenChange, both end mark commands as kUndoEndmark, and fill opacity under the same number
// as the fill itself.
constexpr int kUndoFillChange = 515;
constexpr int kUndoPenChange = 516;
constexpr int kUndoParallelFill = 524;
constexpr int kUndoEndmark = 528;
constexpr int kUndoLineStyle = 545;
constexpr int kUndoEyeDropper = 564;
constexpr int kUndoPenStyle = 565;
constexpr int kUndoDimFormat = 549;

constexpr int kCursorEyeDropperLocked = 204;
constexpr int kCursorEyeDropperMiss = 206;

constexpr UINT kCmdCopyAttributes = 40202;
constexpr UINT kCmdApplyAttributes = 40203;
constexpr UINT kCmdAttributeOptions = 40205;
constexpr UINT kCmdHideFills = 40407;
constexpr int kToolApplyAttributes = 41102;
constexpr UINT kCmdBlade = 40421;
constexpr UINT kCmdRound = 40422;
constexpr UINT kCmdDimensionFormat = 41118;
// The dimension tools whose default format page Dimension Format opens on.
constexpr int kToolFirstRadialDim = 41108;
// EditDimensionFormat tests the radial tools as a range from first to last, so no other kind of
// tool may get an id between the two. A tool that is neither in the range nor the angular one
// opens the linear page.
constexpr int kToolLastRadialDim = 41109;
constexpr int kToolAngularDim = 41111;

// Kind and value alone decide. Pens that differ in width, dash, border, end marks or opacity still
// count as the same, so SelectionPen can return the first shape's pen although the others differ
// from it in those fields.
bool SamePen(const PenModel& a, const PenModel& b)
{
    return a.kind == b.kind && a.value == b.value;
}

// Every window on the drawing repaints the shapes, not only the one whose selection they are.
void RepaintInEveryView(CZandrelDoc& document, CDocObserver* sender, const std::vector<CQVShape*>& shapes)
{
    if (shapes.empty())
        return;
    // The payload holds only the address of the caller's vector, so the vector must stay alive and
    // unchanged until UpdateAllViews returns.
    DocHintPayload payload;
    payload.shapes = &shapes;
    document.UpdateAllViews(sender, kHintShapesChanged, payload);
}

} // namespace

// Opacity is left out of the comparison. SelectionFill therefore treats two fills of one colour
// but different opacities as common, and SelectionOpacity compares the opacities in a loop of its
// own.
bool SameFill(const FillModel& a, const FillModel& b)
{
    return a.kind == b.kind && a.value == b.value;
}

// The position in this table is the offset of the command id from kCmdWidthFirst, both when a
// width is applied and when its item is ticked. Offset 3, for example, gives code 1. Reordering
// the entries changes what each menu item does, and the id range must not be longer than the
// eleven entries.
const std::array<BYTE, 11> kLineWidthCodes{0x81, 0xA1, 0xC1, 1, 2, 3, 5, 7, 9, 11, 13};

// Turns a picker command id into the attribute it sets. PickerCellOf gives a negative cell for an
// id outside a list; cell 0 is "None" and the later cells count from 1. Cell 5 of a colour list
// thus becomes kPaletteRef + 4, and cell 5 of a pattern list becomes index 4. An id found in none
// of the six lists gives nullopt, which the callers must test.
std::optional<AttributeCommand> DecodeAttributeCommand(UINT id)
{
    struct Range {
        UINT first;
        AttributeTarget target;
        BYTE kind;
    };
    static constexpr Range kRanges[] = {
        {kCmdFillColorFirst, AttributeTarget::Fill, kAttrColor},
        {kCmdFillPatternFirst, AttributeTarget::Fill, kAttrFillIndex},
        {kCmdParallelColorFirst, AttributeTarget::ParallelFill, kAttrColor},
        {kCmdParallelPatternFirst, AttributeTarget::ParallelFill, kAttrFillIndex},
        {kCmdPenColorFirst, AttributeTarget::Pen, kAttrColor},
        {kCmdPenPatternFirst, AttributeTarget::Pen, kAttrFillIndex},
    };
    for (const Range& r : kRanges) {
        const int cell = PickerCellOf(r.first, id);
        if (cell < 0)
            continue;
        // A "None" cell keeps kAttrNone and value 0, which no longer tells a colour list from a
        // pattern list. The first id of the list is therefore kept as well, and
        // UpdateColorOrPatternItem uses it to choose the right limit for enabling.
        AttributeCommand c{r.target, kAttrNone, 0, r.first};
        if (cell > 0) {
            c.kind = r.kind;
            c.value = r.kind == kAttrColor ? kPaletteRef + (cell - 1) : cell - 1;
        }
        return c;
    }
    return std::nullopt;
}

// ---- Applying --------------------------------------------------------------------------------

void CZandrelView::ApplyFillToSelection(const FillModel& fill, bool parallel)
{
    TouchAttributes();
    if (m_document == nullptr)
        return;
    // The undo state is saved before the loop, while the shapes and the drawing's attributes still
    // have their old values.
    SaveUndo(parallel ? kUndoParallelFill : kUndoFillChange);
    std::vector<CQVShape*> changed;
    for (CQVShape* shape : m_selection) {
        // A skipped shape does not enter the changed list. If every selected shape is locked, or
        // none has parallel attributes for a parallel fill, the list stays empty and the change
        // goes to the drawing's current attributes, just as with an empty selection.
        if (shape->locked || (parallel && !shape->IsParallel()))
            continue;
        if (parallel) {
            // The attributes are copied, changed and given back through the setter, so the shape
            // keeps its other parallel attributes. Dereferencing the pointer relies on the
            // IsParallel test above.
            ParallelAttr attr = *shape->GetParallelAttr();
            attr.fill.CopyMasked(fill, 0x01);
            shape->SetParallelAttr(attr);
        } else {
            shape->ApplyFillModel(fill, 0x01);
        }
        changed.push_back(shape);
    }
    RepaintInEveryView(*m_document, this, changed);
    if (changed.empty()) {
        if (parallel) {
            m_document->m_parallel.fill = fill;
        } else {
            m_document->m_fill.CopyMasked(fill, 0x01);
            UpdateFillSwatch();
        }
    }
    m_document->SetModifiedFlag();
}

// Sets the opacity alone and leaves colour and pattern as they are. It picks its targets as
// ApplyFillToSelection does: unlocked shapes, parallel ones only for a parallel fill, and the
// drawing's current attributes when no shape qualifies.
void CZandrelView::ApplyFillOpacityToSelection(int opacity, bool parallel, bool recordUndo)
{
    TouchAttributes();
    if (m_document == nullptr)
        return;
    // Out-of-range input is pulled to the nearest limit, so 300 becomes 255 and -5 becomes 0.
    opacity = std::clamp(opacity, 0, 255);
    // ApplyOpacityFromBar passes true for the first change and false for the following ones, so a
    // run of changes from the bar leaves one undo step instead of one for each value.
    if (recordUndo)
        SaveUndo(parallel ? kUndoParallelFill : kUndoFillChange);
    std::vector<CQVShape*> changed;
    for (CQVShape* shape : m_selection) {
        if (shape->locked || (parallel && !shape->IsParallel()))
            continue;
        if (parallel) {
            ParallelAttr attr = *shape->GetParallelAttr();
            attr.fill.opacity = opacity;
            shape->SetParallelAttr(attr);
        } else {
            shape->SetFillOpacity(opacity);
        }
        changed.push_back(shape);
    }
    RepaintInEveryView(*m_document, this, changed);
    if (changed.empty()) {
        if (parallel) {
            m_document->m_parallel.fill.opacity = opacity;
        } else {
            m_document->m_fill.opacity = opacity;
            UpdateFillSwatch();
        }
    }
    m_document->SetModifiedFlag();
}

// Changes just the pen fields named by the mask, so callers can fill in one field of a default
// PenModel. The callers here use 0x01 for kind and value, 0x02 for dash, 0x04 and 0x08 for the
// start and end marks, 0x10 for border position, 0x20 for width, 0x40 for round or blade and 0x80
// for opacity. It saves no undo step; the caller must do that first. The result is false when
// there is no document or a shape did not accept the pen.
bool CZandrelView::ApplyPenToSelection(const PenModel& pen, int mask)
{
    TouchAttributes();
    if (m_document == nullptr)
        return false;
    bool result = true;
    std::vector<CQVShape*> changed;
    for (CQVShape* shape : m_selection)
        if (!shape->locked)
            changed.push_back(shape);
    // Before and after: a narrower pen leaves less to cover.
    RepaintInEveryView(*m_document, this, changed);
    // ApplyPenModel stands before "&& result" so that it is called for each shape even after one
    // has returned false. With the operands swapped, the first refusal would keep the remaining
    // shapes from getting the pen.
    for (CQVShape* shape : changed)
        result = shape->ApplyPenModel(pen, BYTE(mask)) && result;
    RepaintInEveryView(*m_document, this, changed);
    // With no unlocked shape selected, the drawing's current pen takes the masked fields and keeps
    // its others.
    if (changed.empty())
        m_document->m_pen.CopyMasked(pen, BYTE(mask));
    m_document->SetModifiedFlag();
    return result;
}

// The picker has three columns for each kind of mark: start only, both ends, end only. Index 7 is
// kind 2 in column 1, which gives endMarks 0x22 and mask 0x0C; index 5 is kind 1 in column 2,
// which gives 0x11 and mask 0x08. A negative index changes nothing and saves no undo step.
void CZandrelView::ApplyEndMarkChoice(int index)
{
    if (index < 0 || m_document == nullptr)
        return;
    SaveUndo(kUndoEndmark);
    const int kind = index / 3;
    const int column = index % 3;
    PenModel pen;
    // The kind is written into both halves of the byte, the start mark in the low four bits and
    // the end mark in the high four. The mask then decides which half reaches the shapes, so the
    // unused half does no harm.
    pen.endMarks = BYTE((kind & 0x0F) | ((kind & 0x0F) << 4));
    int mask = 0;
    if (column != 2)
        mask |= 0x04;
    if (column > 0)
        mask |= 0x08;
    if (!ApplyPenToSelection(pen, mask))
        MessageBeep(MB_ICONHAND);
}

// Reads the index in the same three columns as ApplyEndMarkChoice, but dimensions keep their start
// and end marks in two separate fields, so they are set directly instead of through a pen and a
// mask. Selected shapes that are not dimensions are passed over.
void CZandrelView::ApplyDimEndMarkChoice(int index)
{
    if (index < 0 || m_document == nullptr)
        return;
    TouchAttributes();
    const BYTE kind = BYTE(index / 3);
    const int column = index % 3;
    SaveUndo(kUndoEndmark);
    bool changed = false;
    for (CQVShape* shape : m_selection) {
        auto* dim = dynamic_cast<CQVAssocDim*>(shape);
        if (dim == nullptr || shape->locked)
            continue;
        if (column != 2)
            dim->startMark = kind;
        if (column > 0)
            dim->endMark = kind;
        InvalidateShape(shape, true);
        changed = true;
    }
    // No unlocked dimension was selected, so the drawing's defaults change instead. Element 0 is
    // the start mark and element 1 the end mark, the order the display handler also relies on.
    if (!changed) {
        if (column != 2)
            m_document->m_dimEndMarks[0] = kind;
        if (column > 0)
            m_document->m_dimEndMarks[1] = kind;
    }
    m_document->SetModifiedFlag();
}

// Works in two ways. With nothing selected it edits the drawing's default formats; with dimensions
// selected it edits the first one and carries the changed settings over to the others of its type.
// A selection without any dimension that may be edited only beeps.
void CZandrelView::EditDimensionFormat()
{
    if (m_document == nullptr)
        return;
    std::vector<CQVAssocDim*> dimensions;
    for (CQVShape* shape : m_selection) {
        auto* dim = dynamic_cast<CQVAssocDim*>(shape);
        // Centre dimensions are left out even where the first cast accepts them, so a selection of
        // nothing but centre dimensions ends in the beep below.
        if (dim != nullptr && !shape->locked && dynamic_cast<CQVCenterDim*>(shape) == nullptr)
            dimensions.push_back(dim);
    }
    if (dimensions.empty()) {
        if (!m_selection.empty()) {
            MessageBeep(MB_ICONHAND);
            return;
        }
        const int tool = GetCurrentTool();
        const int type = tool >= kToolFirstRadialDim && tool <= kToolLastRadialDim
                             ? DimFormat::kRadial
                             : (tool == kToolAngularDim ? DimFormat::kAngular : DimFormat::kLinear);
        // The defaults are compared with this copy after the dialog closes, because the bool it
        // returns does not tell whether a format really changed. Confirming without a change
        // leaves the modified flag alone.
        const std::array<DimFormat, 3> before = m_document->m_dimFormats;
        if (!m_host.AskDimFormats(type))
            return;
        // The defaults are saved with the drawing: a change must not be lost on closing.
        bool changed = false;
        for (std::size_t i = 0; i < before.size(); ++i)
            changed = changed || before[i].ChangeMask(m_document->m_dimFormats[i]) != 0;
        if (changed)
            m_document->SetModifiedFlag();
        return;
    }
    CQVAssocDim* edited = dimensions.front();
    // The dialog gets references into the dimension itself, so the old state must be captured
    // before it opens. The snapshot becomes an undo step only if the dialog is confirmed with a
    // non-zero mask; otherwise it is dropped and no empty step is left behind.
    BeginPendingSnapshot();
    std::uint16_t mask = 0;
    if (!m_host.AskEditDimFormat(edited->format, edited->standard, mask) || mask == 0) {
        DropPendingSnapshot(false);
        return;
    }
    CommitPendingUndo(kUndoDimFormat);
    TouchAttributes();
    // The dimension is invalidated on both sides of the recalculation because its extent may
    // change: the first call covers the area it used to occupy, the second the new one.
    const auto recalc = [this](CQVAssocDim* dim) {
        InvalidateShape(dim, true);
        dim->RecalcDim(m_mapper);
        dim->UpdateMeasure(this);
        InvalidateShape(dim, true);
    };
    recalc(edited);
    // The others of the same type take the edited settings only when a format field changed,
    // and the standard only when it did.
    const int formatChanges = mask & ~DimFormat::kChangedStandard;
    for (CQVAssocDim* dim : dimensions) {
        // The edited dimension was recalculated above already, and a format of another type has no
        // matching settings. If a linear, a radial and another linear dimension are selected in
        // that order, the third follows the first and the radial one keeps its format.
        if (dim == edited || dim->format.type != edited->format.type)
            continue;
        dim->format.CopySettings(edited->format, formatChanges);
        if ((mask & DimFormat::kChangedStandard) != 0)
            dim->standard = edited->standard;
        recalc(dim);
    }
    m_document->SetModifiedFlag();
}

// Applies the picked parts to one shape without saving an undo step and without testing its lock.
// Both are up to the callers, which save one step before the first call.
void CZandrelView::ApplyPickedAttributes(CQVShape& shape, const PickedAttributes& picked)
{
    TouchAttributes();
    // Only the parts captured and chosen (option above 0) are applied: a part copied from a
    // group is marked as not captured and must not overwrite the shape.
    if (picked.applyFill > 0)
        shape.SetFillModel(picked.fill);
    if (picked.applyPen > 0) {
        // The shape is invalidated with its old pen too, since the new one may be narrower and
        // cover less. The call at the end covers the area drawn with the new pen.
        InvalidateShape(&shape, true);
        shape.SetPenModel(picked.pen);
    }
    if (picked.applyInfo > 0)
        shape.SetValueStrings(picked.info);
    // A picked parallel fill is silently passed over for a shape that has no parallel attributes;
    // the other parts still apply.
    if (picked.applyParallelFill > 0 && shape.IsParallel()) {
        ParallelAttr attr = *shape.GetParallelAttr();
        attr.fill = picked.parallelFill;
        shape.SetParallelAttr(attr);
    }
    InvalidateShape(&shape, true);
    if (m_document != nullptr)
        m_document->SetModifiedFlag();
}

void CZandrelView::EditAttributeOptions()
{
    // The dialog edits the application's record itself.
    m_host.AskAttributeOptions(AppServices().GetPickedAttributes(), 0);
}

void CZandrelView::ApplyAttributesToSelection()
{
    if (m_document == nullptr)
        return;
    // This is a local copy, so the options changed in the dialog that Shift brings up are written
    // to the copy and used for this one command. EditAttributeOptions, in contrast, hands over the
    // application's record.
    PickedAttributes picked = AppServices().GetPickedAttributes();
    if (m_host.GetTrackEvents().IsKeyDown(VK_SHIFT) && !m_host.AskAttributeOptions(picked, 1))
        return;
    // Dropping shapes can empty the selection, so the test comes after it and before SaveUndo.
    // Otherwise an undo step would be recorded for a command that changed nothing.
    DropFromSelection(1);
    if (m_selection.empty())
        return;
    SaveUndo(kUndoEyeDropper);
    for (CQVShape* shape : m_selection)
        ApplyPickedAttributes(*shape, picked);
}

// Alt and the shape under the click decide what happens. On a shape, Alt copies its attributes and
// a plain click applies the picked ones; on an empty spot, Alt goes back to the arrow tool and a
// plain click shows the miss cursor and starts a timer.
void CZandrelView::EyeDropperClick(const ToolClick& click)
{
    if (m_document == nullptr)
        return;
    CLayer* layer = m_document->GetActiveLayer();
    CQVShape* hit =
        layer != nullptr ? layer->HitTest(click.drawing, m_mapper, m_document->m_hideText, false, nullptr) : nullptr;
    CTrackEventSource& events = m_host.GetTrackEvents();
    if (hit == nullptr) {
        if (click.alt) {
            SelectArrowTool();
            return;
        }
        events.SetCursor(kCursorEyeDropperMiss);
        m_host.SetTimer(kEyeDropperTimerId, 300);
        return;
    }
    // Copying comes before the lock test because it leaves the shape unchanged: attributes can be
    // taken from a locked shape but not applied to one.
    if (click.alt) {
        AppServices().CopyAttributes(*hit);
        return;
    }
    if (hit->locked) {
        events.SetCursor(kCursorEyeDropperLocked);
        return;
    }
    PickedAttributes picked = AppServices().GetPickedAttributes();
    if (click.shift && !m_host.AskAttributeOptions(picked, 1))
        return;
    SaveUndo(kUndoEyeDropper);
    ApplyPickedAttributes(*hit, picked);
}

// ---- Sources of the ticks and displays ------------------------------------------------------

const FillModel* CZandrelView::TickFill(bool parallel) const
{
    // Menu ticks follow a stricter rule than the palette displays. An empty selection ticks the
    // current fill and a single shape its own, while several shapes, or a single one without
    // parallel attributes, give null and no tick at all. The caller must have checked that a
    // document exists.
    if (m_selection.empty())
        return parallel ? &m_document->m_parallel.fill : &m_document->m_fill;
    if (m_selection.size() > 1)
        return nullptr;
    CQVShape* shape = m_selection.front();
    if (parallel)
        return shape->IsParallel() ? &shape->GetParallelAttr()->fill : nullptr;
    return shape->GetFillModel();
}

const PenModel* CZandrelView::TickPen() const
{
    if (m_selection.empty())
        return &m_document->m_pen;
    if (m_selection.size() > 1)
        return nullptr;
    return m_selection.front()->GetPenModel();
}

// Returns the fill shared by all selected shapes, or the drawing's current one when they differ or
// nothing is selected. The reference points into a shape, the document or the static default, so
// it should be used at once and not kept beyond a change of selection.
const FillModel& CZandrelView::SelectionFill(bool parallel) const
{
    // A shape without parallel attributes counts with the default ones.
    static const ParallelAttr kDefaultParallel(kAttrColor);
    const FillModel& current = parallel ? m_document->m_parallel.fill : m_document->m_fill;
    const FillModel* common = nullptr;
    for (CQVShape* shape : m_selection) {
        const FillModel* f = parallel ? (shape->IsParallel() ? &shape->GetParallelAttr()->fill : nullptr)
                                      : shape->GetFillModel();
        // The default object is static because a reference to its fill can be what this method
        // returns, when no selected shape has parallel attributes.
        if (f == nullptr)
            f = &kDefaultParallel.fill;
        if (common == nullptr)
            common = f;
        else if (!SameFill(*common, *f))
            return current;
    }
    return common != nullptr ? *common : current;
}

const PenModel& CZandrelView::SelectionPen() const
{
    const PenModel* common = nullptr;
    for (CQVShape* shape : m_selection) {
        const PenModel* p = shape->GetPenModel();
        if (common == nullptr)
            common = p;
        else if (!SamePen(*common, *p))
            return m_document->m_pen;
    }
    return common != nullptr ? *common : m_document->m_pen;
}

// Returns -1 where there is no single opacity to show: when the selected shapes disagree, for
// example 128 and 200, or when the fill or pen in question is "None". With an empty selection the
// loop does nothing and the drawing's current attributes answer.
int CZandrelView::SelectionOpacity(int which) const
{
    // which: 0 fill, 1 parallel fill, 2 pen.
    std::optional<int> common;
    for (CQVShape* shape : m_selection) {
        int opacity = 255;
        if (which == 2)
            opacity = shape->GetPenModel()->opacity;
        else if (which == 1)
            opacity = shape->IsParallel() ? shape->GetParallelAttr()->fill.opacity : 255;
        else
            opacity = shape->GetFillModel()->opacity;
        if (common && *common != opacity)
            return -1;
        common = opacity;
    }
    if (which == 2) {
        const PenModel& pen = SelectionPen();
        return pen.kind == kAttrNone ? -1 : pen.opacity;
    }
    const FillModel& fill = SelectionFill(which == 1);
    return fill.kind == kAttrNone ? -1 : fill.opacity;
}

void CZandrelView::UpdateColorOrPatternItem(CCmdUI& ui)
{
    const std::optional<AttributeCommand> c = DecodeAttributeCommand(ui.m_nID);
    if (m_document == nullptr || !c) {
        ui.Enable(false);
        return;
    }
    const int cell = PickerCellOf(c->first, ui.m_nID);
    // A "None" item carries no kind of its own, so the first id of its list shows whether the
    // palette or the fill list sets the limit.
    if (c->kind == kAttrColor || (c->kind == kAttrNone && (c->first == kCmdFillColorFirst ||
                                                            c->first == kCmdParallelColorFirst ||
                                                            c->first == kCmdPenColorFirst))) {
        const CPalette* palette = m_document->GetColorPalette();
        const int colors = palette != nullptr ? palette->GetEntryCount() : 0;
        // Items beyond the end of the palette are disabled. With 16 colours, cell 16 passes as 15
        // < 16 and cell 17 fails. "None" is cell 0 and compares as -1, so it stays enabled even
        // when there is no palette.
        ui.Enable(cell - 1 < colors);
    } else {
        // The size is cast to int because cell - 1 is -1 for "None". Compared with an unsigned
        // size it would turn into a huge number and the item would be disabled.
        ui.Enable(cell - 1 < int(m_document->GetFillList().size()));
    }
    BYTE kind = kAttrNone;
    std::int32_t value = 0;
    if (c->target == AttributeTarget::Pen) {
        const PenModel* pen = TickPen();
        if (pen != nullptr) {
            kind = pen->kind;
            value = pen->value;
        }
    } else {
        const FillModel* fill = TickFill(c->target == AttributeTarget::ParallelFill);
        if (fill != nullptr) {
            kind = fill->kind;
            value = fill->value;
        }
    }
    // "None" is never ticked: only a colour or pattern matches an item.
    ui.SetCheck(c->kind != kAttrNone && kind == c->kind && value == c->value ? 1 : 0);
}

// The position runs from 0 in the order of the border commands. A single group ticks nothing,
// while several shapes that disagree fall back to the current pen, so with more than one shape
// selected an item can be ticked that does not describe them all.
bool CZandrelView::IsBorderTicked(int position) const
{
    // The border position sits above the lowest four bits of the style byte; the border command
    // shifts it up by the same 4 that is shifted down here, and the two must stay in step.
    const auto border = [](const PenModel& pen) { return (pen.style & kPenBorderMask) >> 4; };
    if (m_selection.empty())
        return border(m_document->m_pen) == position;
    if (m_selection.size() == 1) {
        CQVShape* shape = m_selection.front();
        if (dynamic_cast<CQVGroupShape*>(shape) != nullptr)
            return false;
        return border(*shape->GetPenModel()) == position;
    }
    // The function computes the border common to the selection, or -1 when two pens differ. Since
    // real positions are never negative, the sign alone tells the two cases apart.
    const std::intptr_t common = SelectionAnswer(CSelectionAnswers::kCommonBorder, [this, border] {
        const int first = border(*m_selection.front()->GetPenModel());
        for (CQVShape* shape : m_selection)
            if (border(*shape->GetPenModel()) != first)
                return -1;
        return first;
    });
    return common < 0 ? border(m_document->m_pen) == position : common == position;
}

bool CZandrelView::IsRoundPenShown() const
{
    if (m_selection.empty())
        return m_document->m_pen.IsRoundPen();
    // The answer has three values: 1 when all selected pens are round, 0 when none is, and -1 when
    // they are mixed, in which case the current pen decides.
    const std::intptr_t common = SelectionAnswer(CSelectionAnswers::kCommonRound, [this] {
        const bool first = m_selection.front()->GetPenModel()->IsRoundPen();
        for (CQVShape* shape : m_selection)
            if (shape->GetPenModel()->IsRoundPen() != first)
                return -1;
        return first ? 1 : 0;
    });
    return common < 0 ? m_document->m_pen.IsRoundPen() : common == 1;
}

// ---- Registration ----------------------------------------------------------------------------

void CZandrelView::RegisterAttributeCommands()
{
    // The tool table is shared by the views, while this method binds handlers to one view. The
    // flag keeps the eye dropper row from being added again, and the row's functions take the view
    // as an argument instead of capturing this.
    static std::once_flag once;
    std::call_once(once, [] {
        CToolRow eyeDropper;
        eyeDropper.id = kToolApplyAttributes;
        eyeDropper.stays = true;
        eyeDropper.run = [](CZandrelView& view, const ToolClick& click, CQVShape*) {
            view.EyeDropperClick(click);
            return true;
        };
        // Its options are the Apply Attributes options on the application's own record.
        eyeDropper.options = [](CZandrelView& view) { view.EditAttributeOptions(); };
        CToolTable::Tools().Add(eyeDropper);
    });

    const auto applyColorOrPattern = [this](UINT id) {
        const std::optional<AttributeCommand> c = DecodeAttributeCommand(id);
        if (!c || m_document == nullptr)
            return;
        // Fill and parallel fill go through ApplyFillToSelection, which saves its own undo step.
        // The pen branch below has to save one itself, because ApplyPenToSelection does not.
        if (c->target != AttributeTarget::Pen) {
            ApplyFillToSelection(FillModel(c->kind, c->value), c->target == AttributeTarget::ParallelFill);
            return;
        }
        SaveUndo(kUndoPenChange);
        if (m_editingText) {
            // A colour goes to the edited text's characters; no pen and patterns do nothing.
            if (c->kind != kAttrColor)
                return;
            int start = 0;
            int end = 0;
            m_inplaceEdit.GetSelection(start, end);
            // Without selected characters there is nothing to recolour, so the colour is set for
            // typing instead.
            if (start == end)
                m_inplaceEdit.SetTypingColor(COLORREF(c->value));
            else
                m_inplaceEdit.SetSelectionColor(COLORREF(c->value));
            return;
        }
        PenModel pen;
        pen.kind = c->kind;
        pen.value = c->value;
        ApplyPenToSelection(pen, 0x01);
    };
    const auto update = [this](CCmdUI& ui) { UpdateColorOrPatternItem(ui); };
    // One command handler and one update handler serve all six lists, since DecodeAttributeCommand
    // gets target, kind and value back from the id. A list may be spread over several id blocks,
    // and each block is given both handlers.
    for (UINT first : {kCmdFillColorFirst, kCmdFillPatternFirst, kCmdParallelColorFirst, kCmdParallelPatternFirst,
                       kCmdPenColorFirst, kCmdPenPatternFirst}) {
        ListCommandIds::NoteList(first);
        ListCommandIds::ForEachCommandBlock(first, [&](UINT from, UINT to) {
            OnCommandRange(from, to, applyColorOrPattern);
            OnUpdateRange(from, to, update);
        });
    }

    const auto haveDoc = [this](CCmdUI& ui) { ui.Enable(m_document != nullptr); };

    // Dash styles.
    OnCommandRange(kCmdDashFirst, kCmdDashLast, [this](UINT id) {
        if (m_document == nullptr)
            return;
        SaveUndo(kUndoLineStyle);
        PenModel pen;
        // The offset from kCmdDashFirst is itself the value of the dash bits. The other style bits
        // come from a default pen, and mask 0x02 keeps the command to the dash.
        pen.style = BYTE((pen.style & ~kPenDashMask) | ((id - kCmdDashFirst) & kPenDashMask));
        ApplyPenToSelection(pen, 0x02);
    });
    OnUpdateRange(kCmdDashFirst, kCmdDashLast, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr);
        const PenModel* pen = m_document != nullptr ? TickPen() : nullptr;
        ui.SetCheck(pen != nullptr && UINT(pen->style & kPenDashMask) == ui.m_nID - kCmdDashFirst ? 1 : 0);
    });

    // Line widths.
    OnCommandRange(kCmdWidthFirst, kCmdWidthLast, [this](UINT id) {
        if (m_document == nullptr)
            return;
        SaveUndo(kUndoPenChange);
        PenModel pen;
        pen.widthCode = kLineWidthCodes[id - kCmdWidthFirst];
        ApplyPenToSelection(pen, 0x20);
    });
    OnUpdateRange(kCmdWidthFirst, kCmdWidthLast, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr);
        const PenModel* pen = m_document != nullptr ? TickPen() : nullptr;
        ui.SetCheck(pen != nullptr && pen->widthCode == kLineWidthCodes[ui.m_nID - kCmdWidthFirst] ? 1 : 0);
    });

    // Line Inside, Centered, Outside.
    OnCommandRange(kCmdBorderFirst, kCmdBorderLast, [this](UINT id) {
        if (m_document == nullptr)
            return;
        SaveUndo(kUndoPenChange);
        PenModel pen;
        // The offset is shifted into the border bits, so the third item, offset 2, gives 0x20.
        // Mask 0x10 names the border field in ApplyPenToSelection and is not the style bit itself.
        pen.style = BYTE((pen.style & ~kPenBorderMask) | ((id - kCmdBorderFirst) << 4));
        ApplyPenToSelection(pen, 0x10);
    });
    OnUpdateRange(kCmdBorderFirst, kCmdBorderLast, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr);
        ui.SetCheck(m_document != nullptr && IsBorderTicked(int(ui.m_nID - kCmdBorderFirst)) ? 1 : 0);
    });

    // Pen styles.
    for (UINT id : {kCmdBlade, kCmdRound}) {
        OnCommand(id, [this, id] {
            if (m_document == nullptr)
                return;
            SaveUndo(kUndoPenStyle);
            PenModel pen;
            if (id == kCmdRound)
                pen.SetRoundPen();
            else
                pen.SetBladePen();
            ApplyPenToSelection(pen, 0x40);
        });
        OnUpdate(id, [this, id](CCmdUI& ui) {
            ui.Enable(m_document != nullptr);
            // IsRoundPenShown answers yes or no, so with a document open exactly one of the two
            // items is ticked, even for a mixed selection.
            ui.SetCheck(m_document != nullptr && IsRoundPenShown() == (id == kCmdRound) ? 1 : 0);
        });
    }

    // Hide Fills: a view setting of the drawing, not an edit.
    OnCommand(kCmdHideFills, [this] {
        if (m_document == nullptr)
            return;
        // The setting applies to the whole drawing and is flipped without an undo step, though the
        // drawing is still marked as modified.
        m_document->m_hideFills = !m_document->m_hideFills;
        m_document->UpdateAllViews(nullptr, kHintRepaintAll);
        m_document->SetModifiedFlag();
    });
    OnUpdate(kCmdHideFills, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr);
        ui.SetCheck(m_document != nullptr && m_document->m_hideFills ? 1 : 0);
    });

    // Copy and Apply Attributes.
    OnCommand(kCmdCopyAttributes, [this] {
        // With several shapes selected, the attributes come from the first one only.
        if (!m_selection.empty())
            AppServices().CopyAttributes(*m_selection.front());
    });
    OnUpdate(kCmdCopyAttributes, [this](CCmdUI& ui) { ui.Enable(!m_selection.empty()); });
    OnCommand(kCmdApplyAttributes, [this] { ApplyAttributesToSelection(); });
    OnCommand(kCmdAttributeOptions, [this] { EditAttributeOptions(); });
    OnUpdate(kCmdAttributeOptions, [this](CCmdUI& ui) { ui.Enable(m_host.CanAskAttributeOptions()); });
    OnUpdate(kCmdApplyAttributes, [this](CCmdUI& ui) { ui.Enable(CanEditSelection()); });

    // The palette controls.
    OnUpdate(kCmdLineWidthDisplay, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr);
        auto* display = dynamic_cast<CLineWidthDisplay*>(ui.GetTarget());
        // NeedsAttributePush must be tested last, because it records the current state as already
        // shown. If it ran without a display or a document, that state would count as pushed and
        // the control would not receive it later. The other palette handlers keep the same order.
        if (display == nullptr || m_document == nullptr || !NeedsAttributePush(ui))
            return;
        const PenModel* pen = &m_document->m_pen;
        if (!m_selection.empty()) {
            const BYTE first = m_selection.front()->GetPenModel()->widthCode;
            // The selection's width is shown only if all its pens have the same code; otherwise
            // the display keeps to the drawing's current pen.
            const bool agree = std::all_of(m_selection.begin(), m_selection.end(),
                                           [&](CQVShape* s) { return s->GetPenModel()->widthCode == first; });
            if (agree)
                pen = m_selection.front()->GetPenModel();
        }
        display->SetLineWidth(pen->kind == kAttrNone || pen->value == -1 ? 1 : 0, pen->widthCode);
    });
    OnUpdate(kCmdEndmarksDisplay, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr);
        auto* display = dynamic_cast<CEndmarksDisplay*>(ui.GetTarget());
        if (display == nullptr || m_document == nullptr || !NeedsAttributePush(ui))
            return;
        const BYTE marks = SelectionEndMarks();
        // The packed byte is spread over two 16-bit halves, the end mark high and the start mark
        // low. Marks 0x21 become 0x20001.
        display->SetCaps((std::uint32_t(marks >> 4) << 16) + (marks & 0x0F));
    });
    OnUpdate(kCmdDimEndmarksDisplay, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr);
        auto* display = dynamic_cast<CEndmarksDisplay*>(ui.GetTarget());
        if (display == nullptr || m_document == nullptr || !NeedsAttributePush(ui))
            return;
        // This display shows the drawing's default dimension marks whatever is selected; the marks
        // of selected dimensions are not read.
        display->SetCaps((std::uint32_t(m_document->m_dimEndMarks[1]) << 16) + m_document->m_dimEndMarks[0]);
    });
    const std::pair<UINT, int> opacityControls[] = {
        {kCmdFillOpacityDisplay, 0}, {kCmdParallelOpacityDisplay, 1}, {kCmdPenOpacityDisplay, 2}};
    for (const auto& [id, which] : opacityControls) {
        // The index is copied into a capture of its own because a structured binding cannot be
        // captured portably by name before C++20.
        OnUpdate(id, [this, which = which](CCmdUI& ui) {
            ui.Enable(m_document != nullptr);
            auto* display = dynamic_cast<CAttribSettingsDisplay*>(ui.GetTarget());
            if (display == nullptr || m_document == nullptr || !NeedsAttributePush(ui))
                return;
            // While the user types into the chooser it keeps its text; try again next time.
            if (!display->SetOpacity(SelectionOpacity(which)))
                ForgetAttributePush(ui);
        });
    }
    for (UINT id : {1220u, 1221u, 1222u})
        OnUpdate(id, haveDoc);
    OnUpdate(kCmdDashDisplay, [this](CCmdUI& ui) { PushDashPicture(ui); });
    // The swatch choosers; 1217-1219 are also the buttons that pop their pickers up.
    for (UINT id : {kCmdFillSwatchDisplay, 1217u})
        OnUpdate(id, [this](CCmdUI& ui) { PushFillSwatch(ui, false); });
    for (UINT id : {kCmdParallelSwatchDisplay, 1218u})
        OnUpdate(id, [this](CCmdUI& ui) { PushFillSwatch(ui, true); });
    for (UINT id : {kCmdPenSwatchDisplay, 1219u})
        OnUpdate(id, [this](CCmdUI& ui) { PushPenSwatch(ui); });

    OnCommand(kCmdDimensionFormat, [this] { EditDimensionFormat(); });
    OnUpdate(kCmdDimensionFormat, haveDoc);

    // The dimension palette's type list.
    OnCommand(kCmdDimensionType, [this] {
        const int chosen = MainFrameServices().GetDimensionTypeChoice();
        // A negative choice or the type already set changes nothing, so a running pick mode is not
        // ended for it.
        if (chosen < 0 || chosen == m_dimensionType)
            return;
        // A kept chain of linear dimensions ends with its mode.
        EndPickMode();
        m_dimensionType = chosen;
    });
    OnUpdate(kCmdDimensionType, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr);
        auto* list = dynamic_cast<CChoiceDisplay*>(ui.GetTarget());
        // The list is left alone while the user is choosing in it, and is set only when it shows
        // another type, so repeated updates do not disturb it.
        if (list != nullptr && !list->IsChoosing() && list->GetChoice() != m_dimensionType)
            list->SetChoice(m_dimensionType);
    });

    RegisterPickerCommands();
}

void CZandrelView::RegisterPickerCommands()
{
    const auto held = [this](int key) { return m_host.GetTrackEvents().IsKeyDown(key); };
    // The handlers below capture popup and held by value. They run long after this function has
    // returned, when references to these local lambdas would be dangling.
    const auto popup = [this](AttributePicker::Kind kind, UINT titleId, UINT firstId, UINT patternTitleId = 0,
                              UINT patternFirstId = 0) {
        if (m_document != nullptr)
            m_host.PopupAttributePicker({kind, titleId, firstId, patternTitleId, patternFirstId});
    };
    using K = AttributePicker;
    // With Alt the fill pickers set the parallel fill.
    OnCommand(41121, [popup, held] {
        if (held(VK_MENU))
            popup(K::Color, kStrParallelFillColor, kCmdParallelColorFirst);
        else
            popup(K::Color, kStrFillColor, kCmdFillColorFirst);
    });
    OnCommand(41122, [popup, held] {
        if (held(VK_MENU))
            popup(K::Pattern, kStrParallelFillPattern, kCmdParallelPatternFirst);
        else
            popup(K::Pattern, kStrFillPattern, kCmdFillPatternFirst);
    });
    OnCommand(41125, [popup] { popup(K::Color, kStrParallelFillColor, kCmdParallelColorFirst); });
    OnCommand(41126, [popup] { popup(K::Pattern, kStrParallelFillPattern, kCmdParallelPatternFirst); });
    OnCommand(41129, [popup] { popup(K::Color, kStrPenColor, kCmdPenColorFirst); });
    OnCommand(41130, [popup] { popup(K::Pattern, kStrPenPattern, kCmdPenPatternFirst); });
    OnCommand(1217, [popup, held] {
        if (held(VK_MENU))
            popup(K::ColorPatternGradient, kStrParallelFillColor, kCmdParallelColorFirst, kStrParallelFillPattern,
                  kCmdParallelPatternFirst);
        else
            popup(K::ColorPatternGradient, kStrFillColor, kCmdFillColorFirst, kStrFillPattern, kCmdFillPatternFirst);
    });
    OnCommand(1218, [popup] {
        popup(K::ColorPatternGradient, kStrParallelFillColor, kCmdParallelColorFirst, kStrParallelFillPattern,
              kCmdParallelPatternFirst);
    });
    OnCommand(1219, [popup] {
        popup(K::ColorPatternGradient, kStrPenColor, kCmdPenColorFirst, kStrPenPattern, kCmdPenPatternFirst);
    });
    OnCommand(kCmdDashDisplay, [popup] { popup(K::Dash, 0, kCmdDashFirst); });
    OnCommand(kCmdLineWidthDisplay, [popup] { popup(K::LineWidth, 0, kCmdWidthFirst); });
    OnCommand(kCmdEndmarksDisplay, [this] {
        // The end mark pickers return the chosen index, which is applied right here; the popup
        // helper ignores the return value. A negative index is turned away by ApplyEndMarkChoice.
        if (m_document != nullptr)
            ApplyEndMarkChoice(m_host.PopupAttributePicker({K::Endmarks, 0, kCmdEndmarksDisplay}));
    });
    OnCommand(kCmdDimEndmarksDisplay, [this] {
        if (m_document != nullptr)
            ApplyDimEndMarkChoice(m_host.PopupAttributePicker({K::Endmarks, 0, kCmdDimEndmarksDisplay}));
    });
    // The view's fill swatch: the key held picks the picker.
    OnCommand(kViewFillSwatchId, [popup, held] {
        const bool alt = held(VK_MENU);
        const bool shift = held(VK_SHIFT);
        // Ctrl switches from colours to patterns. Within both branches Shift is tested before Alt,
        // so with both held the pen wins over the parallel fill.
        if (held(VK_CONTROL)) {
            if (shift)
                popup(K::Pattern, kStrPenPattern, kCmdPenPatternFirst);
            else if (alt)
                popup(K::Pattern, kStrParallelFillPattern, kCmdParallelPatternFirst);
            else
                popup(K::Pattern, kStrFillPattern, kCmdFillPatternFirst);
        } else if (shift) {
            popup(K::Color, kStrPenColor, kCmdPenColorFirst);
        } else if (alt) {
            popup(K::Color, kStrParallelFillColor, kCmdParallelColorFirst);
        } else {
            popup(K::Color, kStrFillColor, kCmdFillColorFirst);
        }
    });
    OnCommand(kViewLineStyleSwatchId, [popup, held] {
        if (held(VK_MENU))
            popup(K::Dash, 0, kCmdDashFirst);
        else
            popup(K::LineWidth, 0, kCmdWidthFirst);
    });

    // The opacity choosers and buttons show the opacity bar.
    const std::pair<UINT, int> bars[] = {{kCmdFillOpacityDisplay, 1}, {1220, 1},        {kCmdParallelOpacityDisplay, 2},
                                         {1221, 2},                  {kCmdPenOpacityDisplay, 3}, {1222, 3}};
    for (const auto& [id, kind] : bars) {
        // The chooser and its button share a kind, and both name the chooser as the control for
        // the bar. Button 1221, for example, has kind 2 and passes kCmdParallelOpacityDisplay.
        const UINT control = kind == 1 ? kCmdFillOpacityDisplay
                                       : (kind == 2 ? kCmdParallelOpacityDisplay : kCmdPenOpacityDisplay);
        OnCommand(id, [this, kind = kind, control] {
            if (m_document != nullptr)
                m_host.ShowTransparencyBar(kind, control);
        });
    }
    // The casts give every element the type UINT; a braced list in a range-based for needs one
    // common type.
    for (UINT id : {41121u, 41122u, 41125u, 41126u, 41129u, 41130u, UINT(kViewFillSwatchId),
                    UINT(kViewLineStyleSwatchId)})
        OnUpdate(id, [this](CCmdUI& ui) { ui.Enable(m_document != nullptr); });
}

// Kind 1 is the fill, 2 the parallel fill, and any other value the pen. These numbers are one
// higher than the 0, 1 and 2 that SelectionOpacity takes.
void CZandrelView::ApplyOpacityFromBar(int kind, int opacity, bool firstChange)
{
    if (kind == 1 || kind == 2) {
        ApplyFillOpacityToSelection(opacity, kind == 2, firstChange);
        return;
    }
    if (firstChange)
        SaveUndo(kUndoPenChange);
    PenModel pen;
    // The value is limited here because ApplyPenToSelection takes the pen as it is, whereas
    // ApplyFillOpacityToSelection limits its argument itself.
    pen.opacity = std::clamp(opacity, 0, 255);
    ApplyPenToSelection(pen, 0x80);
}

// Returns the packed start and end marks shared by the selection. If any pen differs in either
// mark, both come from the current pen, never one from each. A document must exist.
BYTE CZandrelView::SelectionEndMarks() const
{
    if (m_selection.empty())
        return m_document->m_pen.endMarks;
    const BYTE first = m_selection.front()->GetPenModel()->endMarks;
    for (CQVShape* shape : m_selection)
        if (shape->GetPenModel()->endMarks != first)
            return m_document->m_pen.endMarks;
    return first;
}

// ---- Pushing into the palette controls -------------------------------------------------------

bool CZandrelView::NeedsAttributePush(const CCmdUI& ui)
{
    const void* target = ui.GetTarget();
    const PushedAttributes now{m_attributeStamp, m_selection.Stamp(), target};
    // try_emplace leaves an existing entry untouched, so the previous state is still there to
    // compare with. A newly added entry means the control was never filled, or was forgotten.
    auto [it, added] = m_pushedAttributes.try_emplace(ui.m_nID, now);
    if (added)
        return true;
    PushedAttributes& last = it->second;
    if (last.stamp == now.stamp && last.selection == now.selection && last.target == now.target)
        return false;
    last = now;
    return true;
}

// With its entry gone, the control looks new to the next NeedsAttributePush, which then returns
// true even if no stamp has changed.
void CZandrelView::ForgetAttributePush(const CCmdUI& ui)
{
    m_pushedAttributes.erase(ui.m_nID);
}

void CZandrelView::PushFillSwatch(CCmdUI& ui, bool parallel)
{
    ui.Enable(m_document != nullptr);
    auto* display = dynamic_cast<CAttribSettingsDisplay*>(ui.GetTarget());
    if (display == nullptr || m_document == nullptr || !NeedsAttributePush(ui))
        return;
    const FillModel& fill = SelectionFill(parallel);
    // A fill of "None" has nothing to draw, so the display gets state 0 and no bitmap. Otherwise
    // the swatch is made at the size of the control's own swatch rectangle.
    if (fill.kind == kAttrNone) {
        display->SetSwatch(0, nullptr);
        return;
    }
    const RECT r = display->GetSwatchRect();
    display->SetSwatch(1, MakeFillSwatch(*m_document, fill, SIZE{r.right - r.left, r.bottom - r.top}));
}

void CZandrelView::PushPenSwatch(CCmdUI& ui)
{
    ui.Enable(m_document != nullptr);
    auto* display = dynamic_cast<CAttribSettingsDisplay*>(ui.GetTarget());
    if (display == nullptr || m_document == nullptr || !NeedsAttributePush(ui))
        return;
    const PenModel& pen = SelectionPen();
    if (pen.kind == kAttrNone) {
        display->SetSwatch(0, nullptr);
        return;
    }
    const RECT r = display->GetSwatchRect();
    // A pen colour is passed with state 1 and a pattern with state 2; a fill swatch uses 1 for
    // both.
    display->SetSwatch(pen.kind == kAttrColor ? 1 : 2,
                       MakePenSwatch(*m_document, pen, SIZE{r.right - r.left, r.bottom - r.top}));
}

void CZandrelView::PushDashPicture(CCmdUI& ui)
{
    ui.Enable(m_document != nullptr);
    auto* display = dynamic_cast<CShowBmpDisplay*>(ui.GetTarget());
    if (display == nullptr || m_document == nullptr || !NeedsAttributePush(ui))
        return;
    // The selection's dash when the selected pens agree on it, else the current pen's.
    BYTE dash = m_document->m_pen.style & kPenDashMask;
    if (!m_selection.empty()) {
        const BYTE first = m_selection.front()->GetPenModel()->style & kPenDashMask;
        if (std::all_of(m_selection.begin(), m_selection.end(),
                        [&](CQVShape* s) { return (s->GetPenModel()->style & kPenDashMask) == first; }))
            dash = first;
    }
    // A white dashed line on black, 32 by 1 pixels.
    CBitmap bitmap;
    if (!bitmap.CreateBitmap(32, 1, 1, 32, nullptr))
        return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(RECT{0, 0, 32, 1}, RGB(0, 0, 0));
    {
        // The inner block ends the drawing context before the bitmap is taken out of the device
        // context it draws on.
        CDrawContext context(&dc, &m_mapper, m_document);
        PenModel pen;
        pen.value = std::int32_t(RGB(255, 255, 255));
        pen.style = BYTE((pen.style & ~kPenDashMask) | dash);
        context.SetPen(pen);
        context.DrawLine(LongPoint{0, 0}, LongPoint{IntToFixed(32), 0});
    }
    // The former bitmap goes back first, so that the new one is no longer selected into this
    // device context when its handle is handed on.
    dc.SelectObject(old);
    // Detach takes the handle away from the local CBitmap, whose destructor would otherwise delete
    // the picture just given to the display.
    display->SetPicture(1, bitmap.Detach());
}
