/*
 * Keeps a list of the shapes that matched the Find texts and walks it with one index, m_current. A
 * changed Find input runs Search, which rebuilds the list and puts the index back to -1;
 * StepToNext moves it on and shows the shape in the view, and ReplaceCurrent changes the shape at
 * the index and then steps. The list and the sample hold plain pointers into the drawing, which
 * can change between two calls, so FoundShape and SampleInDrawing look a pointer up in the drawing
 * before it is followed.
 */
#include "reports/FindReplace.h"

#include "document/DocUserInteraction.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "geometry/LongPoint.h"
#include "platform/text/StringTable.h"
#include "shapes/QVShape.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr UINT kReplaceAction = 561;
constexpr UINT kFindNeedsInformation = 645;
constexpr UINT kReplaceNeedsInformation = 646;
constexpr UINT kNoneFound = 1005;
constexpr UINT kSomeFound = 1006;

} // namespace

CFindReplace::CFindReplace() = default;

CFindReplace::~CFindReplace()
{
    // A view still waiting for a click would hand the shape to an object that is gone.
    if (m_pickView != nullptr)
        m_pickView->CancelPick(this);
}

void CFindReplace::SetView(CFindReplaceView* view)
{
    m_view = view;
    if (m_view != nullptr)
        m_undoEnabled = false;
    Search();
}

void CFindReplace::ForgetView(CFindReplaceView* view)
{
    // No CancelPick here: the view is going away, so only the pointer to it is dropped. The pick
    // may be pending in another view than the current one, so the two are checked apart.
    if (m_pickView == view)
        m_pickView = nullptr;
    if (m_view == view) {
        m_view = nullptr;
        Search();
    }
}

void CFindReplace::FillFindFromShape(const CQVShape& shape)
{
    shape.GetValueStrings(m_find);
}

void CFindReplace::SetUseField(int field, bool use)
{
    m_use[std::size_t(field)] = use;
    Search();
}

void CFindReplace::SetFindText(int field, const std::string& text)
{
    m_find[std::size_t(field)] = text;
    Search();
}

void CFindReplace::SetAllLayers(bool allLayers)
{
    m_allLayers = allLayers;
    Search();
}

void CFindReplace::SetReplaceText(int field, const std::string& text)
{
    m_replace[std::size_t(field)] = text;
    LookUpSample();
}

void CFindReplace::SetReplaceMode(int mode)
{
    // An out-of-range value goes to the nearest mode: 5 becomes kDataOnly (2), -1 becomes
    // kObjectAndData (0).
    m_replaceMode = std::clamp(mode, int(kObjectAndData), int(kDataOnly));
}

std::vector<int> CFindReplace::SearchedLayers() const
{
    std::vector<int> layers;
    if (m_view == nullptr)
        return layers;
    const CZandrelDoc& doc = m_view->GetDocument();
    if (m_allLayers) {
        for (int i = 0; i < doc.GetLayerCount(); ++i)
            layers.push_back(i);
    } else if (doc.GetActiveLayer() != nullptr) {
        layers.push_back(doc.GetActiveLayerIndex());
    }
    return layers;
}

void CFindReplace::Search()
{
    m_found.clear();
    m_foundLayers.clear();
    bool anyText = false;
    // At least one used field must have a text. Otherwise nothing is searched, since used fields
    // that are all empty would match each shape that leaves them blank.
    for (int i = 0; i < kFields; ++i)
        anyText = anyText || (m_use[std::size_t(i)] && !m_find[std::size_t(i)].empty());
    if (anyText) {
        for (int index : SearchedLayers()) {
            const CLayer& layer = *m_view->GetDocument().m_layers[std::size_t(index)];
            for (auto it = layer.m_shapes.rbegin(); it != layer.m_shapes.rend(); ++it) {
                CQVShape* shape = *it;
                if (shape->locked)
                    continue;
                bool match = true;
                // A used field must equal its text exactly; an empty text finds empty fields.
                for (int i = 0; i < kFields && match; ++i)
                    match = !m_use[std::size_t(i)] || shape->GetInfo()[std::size_t(i)] == m_find[std::size_t(i)];
                if (match) {
                    m_found.push_back(shape);
                    m_foundLayers.push_back(index);
                }
            }
        }
    }
    // The sample is looked for in the same layers as the search, so a new view or layer choice can
    // change it too.
    m_current = -1;
    LookUpSample();
}

void CFindReplace::LookUpSample()
{
    m_sample = nullptr;
    if (std::all_of(m_replace.begin(), m_replace.end(), [](const std::string& s) { return s.empty(); }))
        return;
    for (int index : SearchedLayers()) {
        const CLayer& layer = *m_view->GetDocument().m_layers[std::size_t(index)];
        // All five fields must equal the Replace With texts, empty ones included; the first match
        // from the end of a layer's list is taken.
        for (auto it = layer.m_shapes.rbegin(); it != layer.m_shapes.rend(); ++it)
            if ((*it)->GetInfo() == m_replace) {
                m_sample = *it;
                return;
            }
    }
}

bool CFindReplace::CanReplaceAtAll() const
{
    return m_replaceMode == kDataOnly || SampleInDrawing();
}

bool CFindReplace::SampleInDrawing() const
{
    // The sample may have been deleted since it was looked up: the pointer is compared, and
    // followed only once a layer holds it.
    return m_sample != nullptr && m_view != nullptr && m_view->GetDocument().FindShapeLayer(m_sample) >= 0 &&
           m_sample->GetInfo() == m_replace;
}

CQVShape* CFindReplace::FoundShape(int i) const
{
    if (m_view == nullptr || i < 0 || std::size_t(i) >= m_found.size())
        return nullptr;
    // The drawing may have changed since the search: the pointer is only compared, never
    // followed, until its layer still holds it.
    const CZandrelDoc& doc = m_view->GetDocument();
    const int layer = m_foundLayers[std::size_t(i)];
    if (layer < 0 || layer >= doc.GetLayerCount())
        return nullptr;
    CQVShape* shape = m_found[std::size_t(i)];
    return doc.m_layers[std::size_t(layer)]->FindShape(shape) >= 0 ? shape : nullptr;
}

int CFindReplace::Remaining() const
{
    const int count = int(m_found.size());
    // The shape at m_current counts as remaining, as it has yet to be replaced: with 5 found, an
    // index of -1 or 0 gives 5, an index of 2 gives 3 and one of 5 gives 0.
    return m_current > 0 ? count - m_current : count;
}

std::string CFindReplace::StatusText() const
{
    const int remaining = Remaining();
    if (remaining == 0)
        return LoadString(kNoneFound);
    std::string text = LoadString(kSomeFound);
    if (const std::size_t mark = text.find("%d"); mark != std::string::npos)
        text.replace(mark, 2, std::to_string(remaining));
    return text;
}

void CFindReplace::StepToNext()
{
    ++m_current;
    // Shapes deleted since the search are passed over.
    while (std::size_t(m_current) < m_found.size() && FoundShape(m_current) == nullptr)
        ++m_current;
    // At the end of the list m_current equals m_found.size(): FoundShape gives null, Remaining
    // gives 0 and the selection stays as it was.
    CQVShape* shape = FoundShape(m_current);
    if (shape == nullptr)
        return;
    m_view->DeselectAll();
    m_view->GetDocument().SetActiveLayer(m_foundLayers[std::size_t(m_current)]);
    m_view->CenterOnShape(shape);
    m_view->SelectShape(shape);
}

void CFindReplace::ReplaceCurrent()
{
    CQVShape* shape = FoundShape(m_current);
    if (shape == nullptr) {
        StepToNext();
        return;
    }
    // Taken before the swap below, after which the old shape may no longer exist.
    Fields fields = shape->GetInfo();
    if (m_replaceMode == kObjectOnly) {
        // The shape is replaced and keeps its data.
    } else {
        // Data Only leaves a field alone when its Replace With text is empty; Object and Data
        // copies all five, so an empty text clears the field.
        for (int i = 0; i < kFields; ++i)
            if (m_replaceMode != kDataOnly || !m_replace[std::size_t(i)].empty())
                fields[std::size_t(i)] = m_replace[std::size_t(i)];
    }

    CZandrelDoc& doc = m_view->GetDocument();
    if (m_replaceMode != kDataOnly && m_sample != shape && SampleInDrawing()) {
        m_view->DeselectAll();
        m_view->InvalidateShape(shape);
        m_view->RemoveAreaLabel(shape);
        std::unique_ptr<CQVShape> copy = m_sample->Clone();
        m_view->RemoveAreaLabel(copy.get());
        LongPoint datum;
        shape->GetDatum(&datum);
        copy->DoShapeMove(datum);
        CLayer& layer = *doc.m_layers[std::size_t(m_foundLayers[std::size_t(m_current)])];
        CQVShape* placed = copy.get();
        if (layer.ReplaceShape(shape, placed)) {
            // The layer has the copy now; had ReplaceShape failed, the unique_ptr would free it.
            // The list entry changes as well, or FoundShape would go on looking for the old shape.
            copy.release();
            m_found[std::size_t(m_current)] = placed;
            shape = placed;
            m_view->SelectShape(shape);
        }
    }
    shape->SetValueStrings(fields);
    StepToNext();
    doc.SetModifiedFlag(true);
}

void CFindReplace::FindNext()
{
    if (!CanFindNext() || m_view == nullptr)
        return;
    m_view->SaveUndo(0);
    // Undo is offered for the latest Replace or Replace All only; a step in between disables it.
    m_undoEnabled = false;
    StepToNext();
}

void CFindReplace::Replace()
{
    if (!CanReplace() || m_view == nullptr)
        return;
    m_view->SaveUndo(kReplaceAction);
    m_undoEnabled = true;
    ReplaceCurrent();
}

void CFindReplace::ReplaceAll()
{
    if (!CanReplaceAll() || m_view == nullptr)
        return;
    m_view->SaveUndo(kReplaceAction);
    m_undoEnabled = true;
    // Nothing is shown yet, so the first shape is stepped to. Otherwise replacing goes on from the
    // current shape, and those before it stay as they are.
    if (m_current == -1)
        StepToNext();
    while (m_current >= 0 && std::size_t(m_current) < m_found.size())
        ReplaceCurrent();
}

void CFindReplace::Undo()
{
    if (!m_undoEnabled || m_view == nullptr)
        return;
    m_view->UndoLastAction();
    // Undoing may put other shape objects into the drawing, so the list is built anew.
    Search();
}

void CFindReplace::UseMouse(PickTarget target)
{
    if (m_view == nullptr)
        return;
    m_pickTarget = target;
    if (m_pickView != nullptr && m_pickView != m_view)
        m_pickView->CancelPick(this);
    m_pickView = m_view;
    m_view->PickShapeFor(this);
}

void CFindReplace::ShapeSelected(CQVShape* shape)
{
    // The view the pick was made in comes first, as the dialog may work on another view or none by
    // now.
    CFindReplaceView* view = m_pickView != nullptr ? m_pickView : m_view;
    m_pickView = nullptr;
    if (shape == nullptr)
        return;
    Fields fields;
    shape->GetValueStrings(fields);
    if (std::all_of(fields.begin(), fields.end(), [](const std::string& s) { return s.empty(); })) {
        const UINT message = m_pickTarget == kPickReplace ? kReplaceNeedsInformation : kFindNeedsInformation;
        if (view != nullptr)
            view->GetDocument().UserInteraction().ShowMessage(message, LoadString(message));
        return;
    }
    if (m_pickTarget == kPickReplace) {
        m_replace = fields;
        LookUpSample();
    } else {
        m_find = fields;
        Search();
    }
}
