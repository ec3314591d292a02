// The view's selection: adding and removing shapes with their area labels, the duplicate
// offset, the fill swatch, Select All, Select None, Select Special, and showing and hiding
// the area labels of the selected shapes.

#include "view/ZandrelView.h"

#include "dimensions/QVAngularDim.h"
#include "dimensions/QVArea.h"
#include "dimensions/QVAssocDim.h"
#include "dimensions/QVCenterDim.h"
#include "dimensions/QVDimStr.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/QVRadialDim.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/system/UserInteraction.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVCircle.h"
#include "shapes/QVEllipse.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVParallelLine.h"
#include "shapes/QVParallelPolygon.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVRndRectangle.h"
#include "shapes/QVText.h"
#include "view/MainFrameServices.h"
#include "view/ZandrelViewAttributes.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

// The shape that goes with this one into and out of the selection: a shape's shown area
// label, or the shape a shown area label measures.
CQVShape* AreaPartner(CQVShape* shape)
{
    if (shape == nullptr)
        return nullptr;
    // The link is followed from either end. A result of null means the shape has no partner, which
    // callers have to expect.
    if (auto* label = dynamic_cast<CQVArea*>(shape))
        return label->GetLabelledShape();
    return shape->GetAreaLabel();
}

bool Exactly(const CQVShape& shape, const CRuntimeClass* runtimeClass)
{
    // An object of a derived class does not match here, whereas IsKindOf would accept it. The
    // finer choices of the dialog rely on this difference.
    return shape.GetRuntimeClass() == runtimeClass;
}

bool MatchesGeneralShape(CQVShape& shape, int subKind)
{
    // Wrapped in a lambda so that the cast runs only after the class test to its left has
    // succeeded.
    const auto polygonKind = [&shape] { return static_cast<CQVPolygonShape&>(shape).GetKind(); };
    switch (subKind) {
    case 0:
        // The general choice accepts derived classes too, unlike most of the single choices below.
        return shape.IsKindOf(RUNTIME_CLASS(CQVLineShape)) || shape.IsKindOf(RUNTIME_CLASS(CQVRectangle)) ||
               shape.IsKindOf(RUNTIME_CLASS(CQVCircle)) || shape.IsKindOf(RUNTIME_CLASS(CQVArcShape)) ||
               shape.IsKindOf(RUNTIME_CLASS(CQVPolygonShape));
    case 1:
        return Exactly(shape, RUNTIME_CLASS(CQVLineShape));
    case 2:
        return Exactly(shape, RUNTIME_CLASS(CQVRectangle));
    case 3:
        return Exactly(shape, RUNTIME_CLASS(CQVRndRectangle));
    case 4:
        return Exactly(shape, RUNTIME_CLASS(CQVCircle));
    case 5:
    case 6:
        // Both sides must agree: choice 6 wants an elliptical arc and choice 5 one that is not. An
        // elliptical arc under choice 5 compares true with false and fails.
        return Exactly(shape, RUNTIME_CLASS(CQVArcShape)) &&
               (static_cast<CQVArcShape&>(shape).kind == CQVArcShape::kElliptical) == (subKind == 6);
    case 7:
        return Exactly(shape, RUNTIME_CLASS(CQVEllipse));
    case 8:
        return Exactly(shape, RUNTIME_CLASS(CQVBezierShape));
    case 9:
        return shape.IsKindOf(RUNTIME_CLASS(CQVPolygonShape)) &&
               (polygonKind() == 2 || polygonKind() == 3 || polygonKind() == 5);
    // Kind 1 is split by its outline: closed ones belong to choice 10 and open ones to choice 11.
    // Kind 0 falls under choice 11 whether closed or not.
    case 10:
        return Exactly(shape, RUNTIME_CLASS(CQVPolygonShape)) && polygonKind() == 1 && shape.IsClosed();
    case 11:
        return Exactly(shape, RUNTIME_CLASS(CQVPolygonShape)) &&
               (polygonKind() == 0 || (polygonKind() == 1 && !shape.IsClosed()));
    case 12:
        return Exactly(shape, RUNTIME_CLASS(CQVParallelLine));
    case 13:
    case 14:
        // Choice 13 takes the closed ones and 14 the open ones.
        return Exactly(shape, RUNTIME_CLASS(CQVParallelPolygon)) && shape.IsClosed() == (subKind == 13);
    default:
        return false;
    }
}

bool MatchesDimension(CQVShape& shape, int subKind)
{
    switch (subKind) {
    case 0:
        return shape.IsKindOf(RUNTIME_CLASS(CQVAssocDim));
    case 1:
    case 2:
    case 3:
    case 4:
        // Choices 1 to 4 stand for the kinds 0 to 3, so choice 3 matches kind 2.
        return Exactly(shape, RUNTIME_CLASS(CQVLineDim)) &&
               static_cast<CQVLineDim&>(shape).kind == subKind - 1;
    case 5:
    case 6:
        // Choice 5 needs the diameter flag set and choice 6 needs it clear.
        return Exactly(shape, RUNTIME_CLASS(CQVRadialDim)) &&
               static_cast<CQVRadialDim&>(shape).diameter == (subKind == 5);
    case 7:
        return Exactly(shape, RUNTIME_CLASS(CQVCenterDim));
    case 8:
        return Exactly(shape, RUNTIME_CLASS(CQVAngularDim));
    default:
        return false;
    }
}

// A pen or fill chosen in the dialog: a palette colour or a fill-list pattern. A pen of no
// kind never matches (the dialog cannot choose the negative value that would let it pass).
bool MatchesAttribute(BYTE kind, std::int32_t value, bool pattern, int chosen)
{
    if (pattern)
        return kind == kAttrFillIndex && value == chosen;
    // A palette colour is stored as an offset from kPaletteRef, while a pattern is stored as its
    // bare index. The kind is compared as well, so that equal numbers of different kinds do not
    // match.
    return kind == kAttrColor && value == kPaletteRef + chosen;
}

} // namespace

// The kind of shape is tested first, then each criterion that is switched on; the first failure
// rejects the shape. Criteria that are off let everything pass, so kind 0 with nothing else on
// accepts all but hidden text.
bool MatchesSelectMatching(CQVShape& shape, const SelectMatchingCriteria& c, bool hideText)
{
    const bool isText = shape.IsKindOf(RUNTIME_CLASS(CQVText));
    switch (c.kind) {
    case 0:
        break;
    case 1:
        if (!isText)
            return false;
        break;
    case 2:
        if (!MatchesGeneralShape(shape, c.subKind))
            return false;
        break;
    case 3:
        if (!MatchesDimension(shape, c.subKind))
            return false;
        break;
    default:
        return false;
    }
    // Text that is hidden in the document must not be selected, even when the kind asked for is
    // text.
    if (isText && hideText)
        return false;
    const bool group = shape.IsKindOf(RUNTIME_CLASS(CQVGroupShape));
    const bool penTests = c.penOn || c.weightOn || c.dashOn;
    // Groups are given no pen here, so a pen, weight or dash criterion rules them out. The return
    // below also guarantees that the later tests never follow a null pen.
    const PenModel* pen = penTests && !group ? shape.GetPenModel() : nullptr;
    if (penTests && pen == nullptr)
        return false;
    if (c.penOn && !MatchesAttribute(pen->kind, pen->value, c.penPattern, c.penValue))
        return false;
    if (c.weightOn && pen->widthCode != c.weightCode)
        return false;
    // The mask leaves just the dash bits, so other bits in the style do not prevent a match.
    if (c.dashOn && (pen->style & kPenDashMask) != c.dashIndex)
        return false;
    if (c.fillOn) {
        const FillModel* fill = group ? nullptr : shape.GetFillModel();
        if (fill == nullptr || !MatchesAttribute(fill->kind, fill->value, c.fillPattern, c.fillValue))
            return false;
    }
    // A switched-on info field must equal the wanted text completely; part of it is not enough.
    for (std::size_t i = 0; i < c.infoOn.size(); ++i)
        if (c.infoOn[i] && shape.GetInfo()[i] != c.infoText[i])
            return false;
    return true;
}

bool CZandrelView::IsShapeSelected(const CQVShape* shape, bool intoGroups) const
{
    if (shape == nullptr)
        return false;
    if (std::find(m_selection.begin(), m_selection.end(), shape) != m_selection.end())
        return true;
    // With intoGroups a shape also counts as selected when a selected group contains it, although
    // it is not in the list itself.
    if (intoGroups)
        for (CQVShape* selected : m_selection)
            if (auto* group = dynamic_cast<CQVGroupShape*>(selected);
                group && group->ContainsShape(shape, true))
                return true;
    return false;
}

void CZandrelView::ClearSelection(bool invalidate)
{
    // The repaint has to be requested while the list still names the shapes.
    if (invalidate)
        InvalidateSelection();
    m_selection.clear();
}

void CZandrelView::SetSnapGrid(std::int64_t numerator, std::int64_t denominator)
{
    m_snapNumerator = numerator;
    m_snapDenominator = denominator;
}

void CZandrelView::ResetDuplicateOffset()
{
    // The step is one unit when no grid is set. Otherwise it is the whole part of the fraction:
    // 7/2 gives 3, stored as 3 shifted left by 16, that is 196608. Limiting it to 32767 either way
    // keeps the shifted value within 32 signed bits.
    std::int64_t g = 1;
    if (m_snapNumerator != 0 && m_snapDenominator != 0)
        g = m_snapNumerator / m_snapDenominator;
    const Fixed step = Fixed(std::clamp<std::int64_t>(g, -0x7FFF, 0x7FFF) << 16);
    m_duplicateOffset = {step, step};
    m_duplicateTracking = false;
}

// Returns false if nothing was added: for null, or when extending with a shape that is already
// selected. Without extend the old selection goes first, so a selected shape is simply selected
// anew.
bool CZandrelView::SelectShape(CQVShape* shape, bool extend)
{
    if (shape == nullptr)
        return false;
    if (!extend)
        DeselectAll();
    else if (IsShapeSelected(shape))
        return false;
    m_selection.push_back(shape);
    InvalidateShape(shape, true);
    // The partner may already be selected on its own, and a second entry for it would break the
    // rule that a shape is in the list once.
    if (CQVShape* partner = AreaPartner(shape); partner != nullptr && !IsShapeSelected(partner)) {
        m_selection.push_back(partner);
        InvalidateShape(partner, true);
    }
    ResetDuplicateOffset();
    UpdateFillSwatch();
    return true;
}

void CZandrelView::AddToSelection(const std::vector<CQVShape*>& shapes)
{
    // A set copy of the selection answers the membership test quickly. Searching the list for each
    // shape would be slow when a large part of a layer is added.
    std::unordered_set<const CQVShape*> selected(m_selection.begin(), m_selection.end());
    const auto add = [&](CQVShape* shape) {
        // The insert tests and marks in one go, so a shape that occurs twice in the input, or
        // comes in first as a partner, is added once.
        if (shape == nullptr || !selected.insert(shape).second)
            return false;
        m_selection.push_back(shape);
        InvalidateShape(shape, true);
        return true;
    };
    bool changed = false;
    for (CQVShape* shape : shapes)
        if (add(shape)) {
            add(AreaPartner(shape));
            changed = true;
        }
    // Done once for the whole batch, and skipped when all the shapes were selected before.
    if (changed) {
        ResetDuplicateOffset();
        UpdateFillSwatch();
    }
}

void CZandrelView::SelectShape(CQVShape* shape, bool keepSelection, bool withoutLabel)
{
    if (!withoutLabel) {
        // The call with two arguments goes to the other overload, which brings the area partner
        // along.
        SelectShape(shape, keepSelection);
        return;
    }
    if (shape == nullptr)
        return;
    if (!keepSelection)
        DeselectAll();
    else if (IsShapeSelected(shape))
        return;
    // The partner is left out on purpose here, so a shape and its label can be selected
    // separately.
    m_selection.push_back(shape);
    InvalidateShape(shape, true);
    ResetDuplicateOffset();
    UpdateFillSwatch();
}

bool CZandrelView::DeselectShapeAndLabel(CQVShape* shape, bool withLabel)
{
    auto it = std::find(m_selection.begin(), m_selection.end(), shape);
    if (shape == nullptr || it == m_selection.end())
        return false;
    m_selection.erase(it);
    InvalidateShape(shape, true);
    // The partner's own partner is this shape, which has already been erased. The inner call
    // therefore finds nothing on its next round, and the recursion ends.
    if (withLabel)
        DeselectShapeAndLabel(AreaPartner(shape), true);
    ResetDuplicateOffset();
    return true;
}

void CZandrelView::DeselectAll()
{
    // The front is read anew each round, so no iterator is held across the call to
    // InvalidateShape.
    while (!m_selection.empty()) {
        CQVShape* shape = m_selection.front();
        m_selection.pop_front();
        InvalidateShape(shape, true);
    }
}

void CZandrelView::UnlockSelection()
{
    // Shapes that were not locked are left alone and cause no repaint.
    for (CQVShape* shape : m_selection)
        if (shape->locked) {
            shape->locked = false;
            InvalidateShape(shape, true);
        }
}

bool CZandrelView::CanEditSelection() const
{
    if (m_pickMode == kPickFillet)
        return false;
    return SelectionAnswer(CSelectionAnswers::kEditable, [this] {
        // One unlocked shape that is not an area label is enough. The selection can still contain
        // locked shapes, so a command that relies on this answer has to expect them.
        return std::any_of(m_selection.begin(), m_selection.end(), [](const CQVShape* shape) {
            return !shape->locked && !shape->IsKindOf(RUNTIME_CLASS(CQVArea));
        });
    });
}

void CZandrelView::UpdateFillSwatch()
{
    TouchAttributes();
    if (m_document == nullptr)
        return;
    // The document's fill is shown unless all selected shapes share one. Two shapes with equal
    // fills show that fill; adding a third with another fill, or with no fill model, brings back
    // the document's.
    const FillModel* fill = &m_document->m_fill;
    if (!m_selection.empty()) {
        const FillModel* first = m_selection.front()->GetFillModel();
        const bool same =
            first != nullptr && std::all_of(m_selection.begin(), m_selection.end(), [&](CQVShape* s) {
                const FillModel* f = s->GetFillModel();
                return f != nullptr && SameFill(*f, *first);
            });
        if (same)
            fill = first;
    }
    MainFrameServices().ShowSelectionFill(*fill, *m_document);
}

void CZandrelView::SelectAll()
{
    // While text is being edited the command applies to the characters in the editor, and the
    // shape selection and the undo history stay untouched.
    if (m_editingText) {
        m_inplaceEdit.SelectAll();
        m_inplaceEdit.UpdateDisplay(false);
        return;
    }
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return;
    // The snapshot is taken before the selection changes, so that it holds the state to go back
    // to.
    SaveUndo(0);
    m_selection.clear();
    // Back to front, so the tail is the front-most shape.
    for (auto it = layer->m_shapes.rbegin(); it != layer->m_shapes.rend(); ++it) {
        CQVShape* shape = *it;
        if (m_document->m_hideText && shape->IsKindOf(RUNTIME_CLASS(CQVText)))
            continue;
        m_selection.push_back(shape);
        InvalidateShape(shape, true);
    }
    ResetDuplicateOffset();
    UpdateFillSwatch();
}

void CZandrelView::SelectNone()
{
    if (m_editingText) {
        // Start, end and caret get the same position, which removes the text selection without
        // moving the caret.
        const int caret = m_inplaceEdit.GetCaret();
        m_inplaceEdit.SetSelection(caret, caret, caret);
        m_inplaceEdit.UpdateDisplay(false);
        return;
    }
    SaveUndo(kUndoReselect);
    DeselectAll();
}

void CZandrelView::SelectMatching(const SelectMatchingCriteria& criteria)
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr)
        return;
    SaveUndo(0);
    DeselectAll();
    // A copy: selecting changes nothing in the layer, but keep the walk independent of it.
    std::vector<CQVShape*> matching;
    for (CQVShape* shape : layer->m_shapes)
        if (MatchesSelectMatching(*shape, criteria, m_document->m_hideText))
            matching.push_back(shape);
    // Partners come along here, so a label can end up selected with its shape although it did not
    // meet the criteria itself.
    AddToSelection(matching);
    if (m_selection.empty())
        MessageBeep(MB_ICONHAND); // the error sound
}

// ---------------------------------------------------------------------------------------------
// Area labels

bool CZandrelView::CanShowArea() const
{
    return SelectionAnswer(CSelectionAnswers::kCanShowArea, [this] {
        // A shape counts when it has an area to show and no label yet. One such shape in a mixed
        // selection is enough.
        return std::any_of(m_selection.begin(), m_selection.end(),
                           [](CQVShape* s) { return s->HasArea() && !s->HasAreaLabel(); });
    });
}

bool CZandrelView::CanHideArea() const
{
    return SelectionAnswer(CSelectionAnswers::kCanHideArea, [this] {
        return std::any_of(m_selection.begin(), m_selection.end(), [](CQVShape* s) { return s->HasAreaLabel(); });
    });
}

void CZandrelView::ShowAreaLabels(bool show)
{
    // Leaving here when there is nothing to show or hide avoids an undo step without effect and
    // keeps the document from being marked as modified.
    if (m_document == nullptr || (show ? !CanShowArea() : !CanHideArea()))
        return;
    SaveUndo(kUndoHideShowArea);
    // Showing and hiding change the selection (labels come and go): walk a copy, and skip a
    // shape that has left the selection (a label deleted with its shape) on the way.
    const std::vector<CQVShape*> shapes(m_selection.begin(), m_selection.end());
    for (CQVShape* shape : shapes) {
        if (!IsShapeSelected(shape))
            continue;
        // The selection may be mixed, so each shape is tested again: those already in the wanted
        // state are skipped.
        if (show && shape->HasArea() && !shape->HasAreaLabel())
            shape->ShowAreaLabel(true, this);
        else if (!show && shape->HasAreaLabel())
            shape->ShowAreaLabel(false, this);
    }
    m_document->SetModifiedFlag(true);
}

void CZandrelView::ToggleAreaLabels()
{
    // Showing goes first. With one labelled and one unlabelled shape, the first call adds the
    // missing label, and the next finds none missing and hides both.
    ShowAreaLabels(CanShowArea());
}
