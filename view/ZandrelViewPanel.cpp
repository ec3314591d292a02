// The coordinate panel: the size row and position of the last selected shape, shown
// absolutely or relative to the shape as it is, typed in the drawing's units and applied to
// the shape as one undoable resize.

#include "view/ZandrelView.h"

#include "dimensions/QVAngularDim.h"
#include "dimensions/QVDimStr.h"
#include "dimensions/QVRadialDim.h"
#include "document/ChangedShapes.h"
#include "document/Layer.h"
#include "document/ShapeListData.h"
#include "document/ZandrelDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/system/UserInteraction.h"
#include "platform/text/CodePage.h"
#include "platform/text/NumberText.h"
#include "platform/text/StringTable.h"
#include "view/ToolTable.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The panel keeps its own set of absolute values in m_panelValues, filled from the chosen shape,
// changed as fields lose focus and written to the shape only by Apply. Updates pick the shape
// again through ChoosePanelShape and refill the values only when it has changed, so typed values
// last until then. Relative mode affects just the conversion between those values and the text,
// for lengths and angles. Apply works under a pending snapshot, which is committed if the tied
// shapes could follow and the changed ones fit the drawing, and dropped otherwise.
constexpr UINT kPanelAbs = 41174;
constexpr UINT kPanelRel = 41175;
constexpr UINT kPanelTitle = 41176;
constexpr UINT kPanelFirstLabel = 41177;
// The control numbers must stay consecutive, since rows are found by subtraction: 41185 - 41183
// gives value row 2, and 41177 to 41182 are the six labels before it.
constexpr UINT kPanelFirstValue = 41183;
constexpr UINT kCmdPanelX = 41189;
constexpr UINT kCmdPanelY = 41190;
constexpr UINT kPanelSelectPoint = 41191;
constexpr UINT kPanelApply = 41192;
// The size row of shapes whose vertices the panel edits, one picked vertex at a time.
constexpr int kTitleEditCoordinates = 639;
constexpr int kStrBeyondBoundaries = 1028;

Fixed SaturateFixed(std::int64_t v)
{
    // Sums and differences of two 32-bit values are formed in 64 bits and held here to the range,
    // so 2147483647 - (-1) gives 2147483647 rather than wrapping to a negative number.
    return Fixed(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

std::string_view SkipBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

// A number at the start of the text as a user types it ("12.5", "-3", "+4e2"); the rest of
// the text is ignored. Nothing when the text does not start with a finite number.
std::optional<double> ReadNumber(std::string_view text)
{
    text = SkipBlanks(text);
    // from_chars accepts a minus sign but no plus sign, so a leading plus is taken off first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A whole number at the start of the text, held to the 32-bit range.
std::optional<std::int32_t> ReadInteger(std::string_view text)
{
    text = SkipBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits too many even for 64 bits still count as a number and go to the nearer limit by their
    // sign. Smaller excesses are held by the clamp below: 3000000000 becomes 2147483647.
    if (error == std::errc::result_out_of_range)
        return text.front() == '-' ? INT32_MIN : INT32_MAX;
    if (error != std::errc())
        return std::nullopt;
    return std::int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// printf's "%g" in the C locale.
std::string FormatNumber(double value)
{
    char digits[64];
    // Six significant digits are kept, so 1234567 reads "1.23457e+06". to_chars writes no
    // terminating zero, which is why the string is built up to result.ptr.
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
    return std::string(digits, result.ptr);
}

bool IsDimensionText(const CQVShape* shape)
{
    return shape->IsKindOf(RUNTIME_CLASS(CQVDimStr));
}

// The panel's shape when it is still selected: one that left the selection (or the drawing)
// since the panel chose it is not touched.
CQVShape* StillSelected(CQVShape* shape, const std::list<CQVShape*>& selection)
{
    return std::find(selection.begin(), selection.end(), shape) != selection.end() ? shape : nullptr;
}

} // namespace

void CZandrelView::RegisterPanelCommands()
{
    OnCommandRange(kPanelAbs, kPanelApply, [this](UINT id) { OnPanelCommand(id); });
    OnUpdateRange(kPanelAbs, kPanelApply, [this](CCmdUI& ui) { OnUpdatePanel(ui); });
}

CQVShape* CZandrelView::ChoosePanelShape()
{
    CQVShape* chosen = nullptr;
    if (m_document != nullptr && m_pickMode != kPickFillet) {
        // The search runs from the back, so the shape selected last wins, with dimension texts
        // passed over. If that shape is locked or has no size layout the panel stays empty; an
        // earlier one is not tried.
        auto found = std::find_if(m_selection.rbegin(), m_selection.rend(),
                                  [](CQVShape* s) { return !IsDimensionText(s); });
        if (found != m_selection.rend() && !(*found)->locked && (*found)->GetShowSizeLayout() != nullptr)
            chosen = *found;
    }
    // Filling only on a change of shape is what lets typed values survive the frequent updates.
    // The vertex index belonged to the former shape, so it is cleared before the fill.
    if (chosen != nullptr && chosen != m_lastCreatedShape) {
        m_panelVertex = -1;
        chosen->FillShowSize(&m_panelValues, m_panelVertex);
    }
    m_lastCreatedShape = chosen;
    return chosen;
}

std::string CZandrelView::FormatPanelValue(int field, int kind) const
{
    CQVShape* shape = m_lastCreatedShape;
    const ShowSizeEntry& value = m_panelValues.entries[std::size_t(field)];
    // Plain numbers and integers are shown as stored, even in relative mode.
    if (kind == kShowSizeNumber)
        return FormatNumber(value.number);
    if (kind == kShowSizeInteger)
        return FormatInteger(value.integer);
    ShowSizeEntry shown = value;
    if (m_panelRelative && shape != nullptr) {
        // Relative to the shape as it is now: what Apply would add.
        ShowSizeValues present;
        const ShowSizeLayout* layout = shape->GetShowSizeLayout();
        if (layout != nullptr && layout->titleId == kTitleEditCoordinates)
            present.entries[2].integer = m_panelValues.entries[2].integer;
        shape->FillShowSize(&present, m_panelVertex);
        const ShowSizeEntry& now = present.entries[std::size_t(field)];
        // With 500 stored and the shape now at 300, the field shows 200. Right after a fill both
        // are equal and it shows zero.
        shown.angle = SaturateFixed(std::int64_t(value.angle) - now.angle);
        shown.length = SaturateFixed(std::int64_t(value.length) - now.length);
    }
    const CDimUnit& units = m_document->GetDimUnit();
    if (kind == kShowSizeAngle)
        return ToUtf8(units.FormatAngle(shown.angle, false));
    return ToUtf8(
        units.FormatValue(units.FixedToValue(m_document->GetActiveLayerScale(), shown.length), false));
}

void CZandrelView::OnUpdatePanel(CCmdUI& ui)
{
    CQVShape* shape = ChoosePanelShape();
    const ShowSizeLayout* layout = shape != nullptr ? shape->GetShowSizeLayout() : nullptr;
    // The panel has six rows, so the count is held to 0 to 6, and rows at or past it are hidden
    // below.
    const int count = layout != nullptr ? std::clamp(layout->fieldCount, 0, 6) : 0;
    const UINT id = ui.m_nID;
    if (id == kPanelAbs || id == kPanelRel) {
        // One comparison serves both buttons: in absolute mode it is false == false for the first,
        // which lights up, and false == true for the second.
        ui.SetRadio(m_panelRelative == (id == kPanelRel));
    } else if (id == kPanelTitle) {
        ui.SetText(layout != nullptr ? LoadString(UINT(layout->titleId)) : std::string());
    } else if (id >= kPanelFirstLabel && id < kPanelFirstValue) {
        const int i = int(id - kPanelFirstLabel);
        ui.ShowControl(i < count);
        if (i < count)
            ui.SetText(LoadString(UINT(layout->fields[std::size_t(i)].labelId)));
    } else if (id >= kPanelFirstValue && id < kCmdPanelX) {
        const int i = int(id - kPanelFirstValue);
        ui.ShowControl(i < count);
        if (i >= count)
            return;
        // Shapes edited vertex by vertex show nothing until a vertex is picked.
        if (layout->titleId == kTitleEditCoordinates && m_panelVertex == -1)
            ui.SetText(std::string());
        else if (!ui.HasFocus())
            ui.SetText(FormatPanelValue(i, layout->fields[std::size_t(i)].kind));
    } else if (id == kCmdPanelX || id == kCmdPanelY) {
        if (!ui.HasFocus())
            ui.SetText(shape != nullptr
                           ? FormatPanelValue(ShowSizeValues::kDatumX + int(id - kCmdPanelX), kShowSizeLength)
                           : std::string());
    } else if (id == kPanelSelectPoint) {
        ui.Enable(layout != nullptr);
    } else if (id == kPanelApply) {
        ui.Enable(true);
    }
}

void CZandrelView::OnPanelCommand(UINT id)
{
    if (id == kPanelAbs || id == kPanelRel) {
        // Stored values stay absolute, so switching changes only how they are shown from the next
        // update on.
        m_panelRelative = id == kPanelRel;
    } else if (id == kPanelSelectPoint) {
        if (ChoosePanelShape() != nullptr)
            BeginPickMode(kPickVertex, kLabelClickPoint, 1);
    } else if (id == kPanelApply) {
        ApplyPanelValues();
    }
}

// Reads the typed text into m_panelValues and leaves the shape itself alone. Text that cannot be
// read keeps the earlier value, which the next update shows again.
void CZandrelView::OnPanelFieldKillFocus(UINT id, const std::string& text)
{
    // Only the pointer is compared with the selection, so a shape that no longer exists is never
    // followed.
    CQVShape* shape = StillSelected(m_lastCreatedShape, m_selection);
    if (shape == nullptr || m_document == nullptr)
        return;
    const ShowSizeLayout* layout = shape->GetShowSizeLayout();
    if (layout == nullptr)
        return;
    int field = 0;
    int kind = kShowSizeLength;
    if (id == kCmdPanelX || id == kCmdPanelY) {
        field = ShowSizeValues::kDatumX + int(id - kCmdPanelX);
    } else if (id >= kPanelFirstValue && id < kCmdPanelX) {
        field = int(id - kPanelFirstValue);
        if (field >= std::clamp(layout->fieldCount, 0, 6))
            return;
        kind = layout->fields[std::size_t(field)].kind;
    } else {
        return;
    }
    ShowSizeValues present;
    if (m_panelRelative) {
        if (layout->titleId == kTitleEditCoordinates)
            present.entries[2].integer = m_panelValues.entries[2].integer;
        shape->FillShowSize(&present, m_panelVertex);
    }
    // In absolute mode this entry is not used; in relative mode it is the base that typed lengths
    // and angles are added to.
    const ShowSizeEntry& now = present.entries[std::size_t(field)];
    ShowSizeEntry& value = m_panelValues.entries[std::size_t(field)];
    const CDimUnit& units = m_document->GetDimUnit();
    const std::string bytes = FromUtf8(text);
    if (kind == kShowSizeNumber) {
        if (std::optional<double> number = ReadNumber(text))
            value.number = *number;
    } else if (kind == kShowSizeInteger) {
        if (std::optional<std::int32_t> integer = ReadInteger(text))
            value.integer = *integer;
    } else if (kind == kShowSizeAngle) {
        Fixed angle = 0;
        // This reverses FormatPanelValue: 200 typed while the shape stands at 300 is stored as
        // 500.
        if (units.ParseAngle(bytes, angle))
            value.angle = m_panelRelative ? SaturateFixed(std::int64_t(angle) + now.angle) : angle;
    } else {
        double length = 0;
        if (units.ParseLength(bytes, length)) {
            const Fixed typed = units.ValueToFixed(m_document->GetActiveLayerScale(), length);
            value.length = m_panelRelative ? SaturateFixed(std::int64_t(typed) + now.length) : typed;
        }
    }
}

void CZandrelView::ApplyPanelValues()
{
    // If the selection has changed since the last update, this refills the values from the new
    // shape, so numbers typed for the former one are not applied to it.
    CQVShape* shape = ChoosePanelShape();
    if (shape == nullptr)
        return;
    CLinkVertexList* links = GetActiveLinkList();
    // A radius or angle tied to another shape follows that shape: its first two values cannot
    // be typed.
    if ((shape->IsKindOf(RUNTIME_CLASS(CQVRadialDim)) || shape->IsKindOf(RUNTIME_CLASS(CQVAngularDim))) &&
        links != nullptr && links->FindLink(shape, -1)) {
        // The shape's present values replace whatever was typed in these two entries, while the
        // other entries are still applied.
        ShowSizeValues fresh;
        shape->FillShowSize(&fresh, m_panelVertex);
        m_panelValues.entries[0] = fresh.entries[0];
        m_panelValues.entries[1] = fresh.entries[1];
    }
    // The shape, changed or not, its area label, measured again, and the shapes tied to it that
    // the Apply moves must stay inside the drawing, whatever else lies outside it.
    CChangedShapes changes;
    changes.NoteBefore(shape->GetAttachedLabelShape());
    // The snapshot has to be taken before ApplyShowSize alters anything, because a refused Apply
    // is dropped back through it.
    BeginPendingSnapshot();
    // Drawn area is invalidated here at the old extents and after success at the new ones, since
    // the shape may have moved or shrunk.
    InvalidateShape(shape, true);
    shape->ApplyShowSize(&m_panelValues, m_panelVertex);
    if (links != nullptr)
        CQVShape::CopyLinksOfClones(*links);
    shape->RecalcDim(m_mapper);
    shape->UpdateMeasure(this);
    m_document->SetModifiedFlag(true);

    changes.NoteAfter(shape);
    changes.NoteAfter(shape->GetAttachedLabelShape());
    int message = 0;
    // Links go first because this call also notes the tied shapes it moves in changes, and the
    // boundary test that follows must include them.
    if (!PropagateShapeLinks(shape, &changes)) {
        message = kStrTiedToLocked;
    } else if (!m_document->HoldsChangedShapes(changes)) {
        message = kStrBeyondBoundaries;
    } else {
        CommitPendingUndo(kUndoResize);
        InvalidateShape(shape, true);
        const ShowSizeLayout* layout = shape->GetShowSizeLayout();
        if (layout != nullptr && layout->titleId == kTitleEditCoordinates)
            m_panelValues.entries[2].integer = -1;
    }
    // Chosen again, and its values read again, at the next update.
    m_lastCreatedShape = nullptr;
    if (message != 0) {
        // Only a refused Apply gets here with its snapshot still pending. It is dropped before the
        // message is shown.
        DropPendingSnapshot(true);
        m_document->UserInteraction().ShowMessage(UINT(message), LoadString(UINT(message)));
    }
}

bool CZandrelView::PickPanelVertexAt(POINT drawing)
{
    CQVShape* shape = StillSelected(m_lastCreatedShape, m_selection);
    if (shape == nullptr)
        return false;
    // A negative result means no vertex was hit. The return value does not report that; it says
    // only whether the panel's shape was still selected.
    m_panelVertex = shape->HitTestVertex(drawing, m_mapper);
    const ShowSizeLayout* layout = shape->GetShowSizeLayout();
    // Only shapes edited by vertex are read again for the picked one; for others the typed values
    // stay.
    if (m_panelVertex >= 0 && layout != nullptr && layout->titleId == kTitleEditCoordinates)
        shape->FillShowSize(&m_panelValues, m_panelVertex);
    return true;
}
