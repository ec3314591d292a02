/*
 * Implements the drawing document: its layers, reports and saved views, its unit and scale
 * settings, the defaults of new drawings, and its native file format. Changes reach the views
 * through UpdateAllViews, which first updates the active layer's shape index and then passes the
 * hint to the observers. A drawing is loaded by reading the archive into a separate document,
 * validating that, and moving its contents into this one, so a failed read changes nothing here.
 * StoreRecord and LoadRecord must keep the same field order. Code that changes the active layer
 * calls RehideActiveLayer before the change, and most of it ShowActiveLayer after.
 */
#include "document/ZandrelDoc.h"

#include "platform/drawing/DC.h"

#include "document/BuiltInFills.h"
#include "document/ChangedShapes.h"
#include "document/ForeignFormats.h"
#include "document/QVReport.h"
#include "document/SavedView.h"
#include "document/ScaleTable.h"
#include "document/SnapGridTable.h"
#include "geometry/DrawPrim.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/File.h"
#include "platform/files/FileReplacing.h"
#include "platform/files/MemFile.h"
#include "platform/files/PointerIndex.h"
#include "platform/images/DibUtilities.h"
#include "platform/settings/ApplicationRecord.h"
#include "platform/settings/SettingsStore.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringTable.h"
#include "platform/text/UntitledName.h"
#include "shapes/QVFillShape.h"
#include "shapes/QVShape.h"

// Every class a drawing archive can hold registers itself from its header; with static
// libraries a class whose header no linked file includes cannot be read back. Keep this list
// complete. The dimension classes also install the services the shapes reach them through.
#include "dimensions/DimensionClasses.h"
#include "document/PrinterSettings.h"
#include "document/QVReportRow.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVBitmap.h"
#include "shapes/QVCircle.h"
#include "shapes/QVCubicShape.h"
#include "shapes/QVEllipse.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVMetaPolyShape.h"
#include "shapes/QVParallelLine.h"
#include "shapes/QVParallelPolygon.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVRndRectangle.h"
#include "shapes/QVText.h"
#include "shapes/attributes/StyledText.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace {

// Not owned: whoever sets it must keep the object alive until another one, or null, is set.
CDocUserInteraction* g_appInteraction = nullptr;

constexpr int kMaxPalette = 65535;

// The format comes from the string table and has to take exactly one int. Results longer than 511
// characters are cut.
std::string FormatInt(const std::string& format, int value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    return buffer;
}

// Objects of a collection that the document owns: each must be a new object of the class (a
// null or a reference to an object read before would be owned twice).
template <class T> std::unique_ptr<T> ReadOwnedObject(CArchive& ar, const CRuntimeClass* runtimeClass)
{
    // The archive's map grows when a new object is read but not when a reference to an earlier one
    // is resolved. An unchanged count therefore means that the object already belongs to something
    // else.
    const auto mapCount = ar.GetMapCount();
    CObject* object = ar.ReadObject(runtimeClass);
    if (object == nullptr || ar.GetMapCount() == mapCount)
        throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    return std::unique_ptr<T>(static_cast<T*>(object));
}

// Whether a shape held by the layers (or their groups) takes part in a label tie; most
// drawings have none, and then no table of their shapes is needed to check the ties. Once
// more shapes are met than the archive read objects, some are held twice: the full check
// sorts that out.
bool MayHoldLabelTies(const std::vector<std::unique_ptr<CLayer>>& layers, std::size_t objectsRead)
{
    // An explicit stack instead of recursion, so that deeply nested groups do not use up the call
    // stack.
    std::vector<const CQVShape*> pending;
    std::size_t visited = 0;
    for (const auto& layer : layers) {
        pending.assign(layer->m_shapes.begin(), layer->m_shapes.end());
        while (!pending.empty()) {
            const CQVShape* shape = pending.back();
            pending.pop_back();
            // Counting the visits also ends the walk when damaged groups contain each other,
            // because the number of objects read is finite.
            if (++visited > objectsRead || shape->GetAttachedLabel() != nullptr)
                return true;
            if (shape->IsKindOf(RUNTIME_CLASS(CQVDimStr))) {
                if (static_cast<const CQVDimStr*>(shape)->owner != nullptr)
                    return true;
            } else if (shape->IsKindOf(RUNTIME_CLASS(CQVGroupShape))) {
                const auto& members = static_cast<const CQVGroupShape*>(shape)->GetMembers();
                pending.insert(pending.end(), members.begin(), members.end());
            }
        }
    }
    return false;
}

// Area labels tie two shapes together without either owning the other: a label is a shape
// of a layer (or a group), and it and the shape it labels name each other. A file that ties
// a label to a dimension's own text, to two shapes, or to a shape that no layer holds would
// leave one of them pointing at a freed shape once the other is deleted.
bool LabelsTieHeldShapes(const std::vector<std::unique_ptr<CLayer>>& layers)
{
    // A table and the class records, not a node per shape and a cast: a snapshot of a large
    // drawing passes here on every undo.
    CPointerIndex held;
    std::vector<const CQVShape*> heldShapes;
    std::vector<const CQVShape*> pending;
    std::size_t count = 0;
    for (const auto& layer : layers)
        count += layer->m_shapes.size();
    held.Reserve(count);
    heldShapes.reserve(count);
    pending.reserve(count);
    for (const auto& layer : layers)
        pending.insert(pending.end(), layer->m_shapes.begin(), layer->m_shapes.end());
    // First pass: collects every shape reachable through layers and groups. The ties can be
    // checked only when the table is complete, since a label may come before or after the shape it
    // names.
    while (!pending.empty()) {
        const CQVShape* shape = pending.back();
        pending.pop_back();
        // Insert answers false for a shape already in the table. Such a shape is not walked again,
        // which also ends cycles between groups.
        if (!held.Insert(shape, 0))
            continue;
        heldShapes.push_back(shape);
        if (shape->IsKindOf(RUNTIME_CLASS(CQVGroupShape))) {
            const auto* group = static_cast<const CQVGroupShape*>(shape);
            pending.insert(pending.end(), group->GetMembers().begin(), group->GetMembers().end());
        }
    }
    // Second pass: each tie must be answered from the other side. If shapes A and B both name
    // label L, L can name only one of them as its owner, so the other one fails here.
    for (const CQVShape* shape : heldShapes) {
        const CQVDimStr* label = shape->GetAttachedLabel();
        if (label != nullptr && (!held.Contains(label) || label->owner != shape))
            return false;
        if (!shape->IsKindOf(RUNTIME_CLASS(CQVDimStr)))
            continue;
        const auto* text = static_cast<const CQVDimStr*>(shape);
        // The opposite direction: a text that names an owner must be the very label that owner
        // names.
        if (text->owner != nullptr &&
            (!held.Contains(text->owner) || text->owner->GetAttachedLabel() != text))
            return false;
    }
    return true;
}

template <class T> void StoreCollection(CArchive& ar, const std::vector<std::unique_ptr<T>>& items)
{
    ar.WriteCount(items.size());
    for (const auto& item : items)
        ar.WriteOwnedObject(item.get());
}

template <class T>
void LoadCollection(CArchive& ar, std::vector<std::unique_ptr<T>>& items, const CRuntimeClass* runtimeClass)
{
    const std::uint64_t count = ar.ReadCount();
    // An empty collection needs no class, but objects cannot be read without one to check them
    // against.
    if (count != 0 && runtimeClass == nullptr)
        throw CArchiveException(CArchiveException::badClass, ar.m_strFileName);
    // The vector grows object by object instead of being reserved from the count, so a false count
    // fails at the first missing object and not in a huge allocation.
    for (std::uint64_t i = 0; i < count; ++i)
        items.push_back(ReadOwnedObject<T>(ar, runtimeClass));
}

// Called before a run of raw reads or before memory is sized from a stored count, so that a
// shortened file fails with an end-of-file error first.
void RequireRaw(CArchive& ar, std::uint64_t bytes)
{
    if (ar.GetBytesLeft() < bytes)
        throw CArchiveException(CArchiveException::endOfFile, "Serialize");
}

// A scale of the table (the custom sentinel after the last scale is none).
bool IsScaleIndex(bool english, std::int32_t index)
{
    // Scale numbers begin at 1. Both 0 and the custom scale's -1 answer false here, so callers
    // that accept a custom scale test for -1 themselves.
    return index >= 1 && index < CScaleTable::GetCount(english);
}

} // namespace

CDocUserInteraction& AppUserInteraction()
{
    // With nothing installed, questions go to the silent object, so callers always get a usable
    // reference.
    static CSilentUserInteraction silent;
    return g_appInteraction != nullptr ? *g_appInteraction : silent;
}

void SetAppUserInteraction(CDocUserInteraction* interaction)
{
    g_appInteraction = interaction;
}

// ---- CZandrelDoc: framework -----------------------------------------------------------

CZandrelDoc::CZandrelDoc() = default;

// Empties the document while all its members still exist, so the layers go in the order
// DeleteContents keeps.
CZandrelDoc::~CZandrelDoc()
{
    DeleteContents();
}

// Removes the contents but keeps the settings, the fill slots and the fill list. No hint is sent,
// so callers that have views open must tell them.
void CZandrelDoc::DeleteContents()
{
    // Top layer first; each layer removes its links before it deletes its shapes.
    while (!m_layers.empty())
        m_layers.pop_back();
    // With -1, GetActiveLayer answers null until a layer is chosen again.
    m_activeLayer = -1;
    m_savedViews.clear();
    m_reports.clear();
    m_palette.DeleteObject();
}

void CZandrelDoc::AddObserver(CDocObserver* observer)
{
    // Adding an observer twice has no effect, so each hint reaches it once. Observers are not
    // owned and must remove themselves before they are destroyed.
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CZandrelDoc::RemoveObserver(CDocObserver* observer)
{
    std::erase(m_observers, observer);
}

void CZandrelDoc::UpdateAllViews(CDocObserver* sender, int hint, const DocHintPayload& payload)
{
    // The count rises with every hint, whether or not there are observers. The shape index is
    // brought up to date before the observers run, so that what they look up matches the change.
    ++m_changeCount;
    NoteHintForShapeIndex(hint, payload);
    // A copy: an observer may go away while it handles the hint.
    const std::vector<CDocObserver*> observers = m_observers;
    // Each observer is looked up again in the live list before it is called. One removed during
    // the hint is skipped, and one added during it is not told. The sender is called too and has
    // to recognise itself.
    for (CDocObserver* observer : observers)
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            observer->OnDocumentUpdate(*this, sender, hint, payload);
}

void CZandrelDoc::NoteHintForShapeIndex(int hint, const DocHintPayload& payload)
{
    CLayer* active = GetActiveLayer();
    switch (hint) {
    case kHintShapeChanged:
        // Only the active layer is told, as it is the only one that keeps an index.
        if (active != nullptr)
            active->NoteShapeChanged(payload.shape);
        break;
    case kHintShapesChanged:
        if (active != nullptr && payload.shapes != nullptr)
            for (CQVShape* shape : *payload.shapes)
                active->NoteShapeChanged(shape);
        break;
    case kHintActiveLayer:
        // Only the active layer keeps an index; the new one may have changed meanwhile.
        for (const auto& layer : m_layers)
            if (layer.get() != active)
                layer->ReleaseShapeIndex();
        if (active != nullptr)
            active->InvalidateShapeIndex();
        break;
    // These hints do not say which shapes changed, so the whole index is dropped instead of being
    // adjusted shape by shape.
    case kHintRecompute:
    case kHintRepaintAll:
    case kHintDrawingSize:
    case kHintAfterRestore:
        if (active != nullptr)
            active->InvalidateShapeIndex();
        break;
    default:
        break;
    }
}

CDocUserInteraction& CZandrelDoc::UserInteraction() const
{
    // The document's own object goes before the application-wide one.
    return m_interaction != nullptr ? *m_interaction : AppUserInteraction();
}

const CPalette* CZandrelDoc::GetColorPalette() const
{
    // Null as long as no palette has been made; callers must be ready for that.
    return m_palette.GetSafeHandle() != nullptr ? &m_palette : nullptr;
}

const DimFormat& CZandrelDoc::GetDimFormat(int kind) const
{
    if (kind < 0 || kind >= int(m_dimFormats.size()))
        throw CInvalidArgException();
    return m_dimFormats[std::size_t(kind)];
}

// ---- layers ---------------------------------------------------------------------------

CLayer& CZandrelDoc::GetLayer(int i) const
{
    // Throws for a bad index, and several methods call it just for this check before they change
    // anything.
    if (i < 0 || i >= int(m_layers.size()))
        throw CInvalidArgException();
    return *m_layers[std::size_t(i)];
}

// Answers null instead of throwing when no layer is active, unlike GetLayer.
CLayer* CZandrelDoc::GetActiveLayer() const
{
    return m_activeLayer >= 0 && m_activeLayer < int(m_layers.size())
               ? m_layers[std::size_t(m_activeLayer)].get()
               : nullptr;
}

int CZandrelDoc::FindLayer(const CLayer* layer) const
{
    for (std::size_t i = 0; i < m_layers.size(); ++i)
        if (m_layers[i].get() == layer)
            return int(i);
    return -1;
}

int CZandrelDoc::FindShapeLayer(const CQVShape* shape) const
{
    for (std::size_t i = 0; i < m_layers.size(); ++i)
        if (m_layers[i]->FindShape(shape) >= 0)
            return int(i);
    return -1;
}

// Undoes ShowActiveLayer. It must run while m_activeLayer still names the layer that was shown;
// after the index has changed, the wrong layer would be hidden.
void CZandrelDoc::RehideActiveLayer()
{
    if (m_activeLayerWasHidden) {
        if (CLayer* active = GetActiveLayer())
            active->m_hidden = true;
        m_activeLayerWasHidden = false;
    }
}

// A hidden layer is made visible while it is active, and the flag remembers to hide it again.
// Calling this twice without RehideActiveLayer in between would find the layer visible and forget
// that it had been hidden.
void CZandrelDoc::ShowActiveLayer()
{
    CLayer* active = GetActiveLayer();
    m_activeLayerWasHidden = active != nullptr && active->m_hidden;
    if (m_activeLayerWasHidden)
        active->m_hidden = false;
}

bool CZandrelDoc::SetActiveLayer(int i)
{
    if (i == m_activeLayer)
        return false;
    // Called for its range check: a bad index throws before the old layer is hidden again.
    GetLayer(i);
    RehideActiveLayer();
    m_activeLayer = i;
    ShowActiveLayer();
    DocHintPayload payload;
    payload.layer = GetActiveLayer();
    UpdateAllViews(nullptr, kHintActiveLayer, payload);
    SetModifiedFlag(true);
    return true;
}

void CZandrelDoc::ActivateNextLayer()
{
    // With no visible layer this is -1 and the loop does not run. There is no wrap to the first
    // layer at the end.
    const int last = GetLastVisibleLayer();
    for (int i = m_activeLayer + 1; i <= last; ++i)
        if (!m_layers[std::size_t(i)]->m_hidden) {
            SetActiveLayer(i);
            return;
        }
}

void CZandrelDoc::ActivatePreviousLayer()
{
    const int first = GetFirstVisibleLayer();
    if (first < 0)
        return;
    for (int i = m_activeLayer - 1; i >= first; --i)
        if (!m_layers[std::size_t(i)]->m_hidden) {
            SetActiveLayer(i);
            return;
        }
}

int CZandrelDoc::GetFirstVisibleLayer() const
{
    for (std::size_t i = 0; i < m_layers.size(); ++i)
        if (!m_layers[i]->m_hidden)
            return int(i);
    // Reached when no layer is shown; a layer hidden before it became active then still counts.
    return m_activeLayerWasHidden ? m_activeLayer : -1;
}

int CZandrelDoc::GetLastVisibleLayer() const
{
    for (std::size_t i = m_layers.size(); i-- > 0;)
        if (!m_layers[i]->m_hidden)
            return int(i);
    return m_activeLayerWasHidden ? m_activeLayer : -1;
}

int CZandrelDoc::CountVisibleLayers() const
{
    return int(std::count_if(m_layers.begin(), m_layers.end(), [](const auto& l) { return !l->m_hidden; }));
}

bool CZandrelDoc::IsLayerNameUnique(const std::string& name) const
{
    // Compares the bytes exactly, so names that differ only in case are both allowed.
    return std::none_of(m_layers.begin(), m_layers.end(), [&](const auto& l) { return l->m_name == name; });
}

// Only makes the layer, with the document's default scale. The caller puts it into the list and
// sends the hint.
std::unique_ptr<CLayer> CZandrelDoc::NewLayer(const std::string& name) const
{
    auto layer = std::make_unique<CLayer>();
    layer->m_name = name;
    layer->m_scaleIndex = m_defaultScaleIndex;
    layer->m_kind = 3;
    return layer;
}

CLayer* CZandrelDoc::AddLayer(const std::string* name)
{
    RehideActiveLayer();
    std::string layerName;
    if (name != nullptr) {
        // A name already in use is sent back to the user until it is unique. Cancelling answers
        // null and adds no layer.
        layerName = *name;
        while (!IsLayerNameUnique(layerName)) {
            std::optional<std::string> typed = UserInteraction().AskRename(layerName, 1160);
            if (!typed)
                return nullptr;
            layerName = *typed;
        }
    } else {
        const std::string format = LoadString(1152);
        // Numbering starts one above the current layer count and goes up past names in use. With
        // three layers, the first name tried has the number 4, even if a lower number is free.
        for (int n = GetLayerCount() + 1;; ++n) {
            layerName = FormatInt(format, n);
            if (IsLayerNameUnique(layerName))
                break;
        }
    }
    m_layers.push_back(NewLayer(layerName));
    // The new layer goes on top and becomes active. RehideActiveLayer has already cleared the
    // hidden flag, and a new layer needs no ShowActiveLayer.
    m_activeLayer = GetLayerCount() - 1;
    DocHintPayload payload;
    payload.layer = m_layers.back().get();
    UpdateAllViews(nullptr, kHintActiveLayer, payload);
    SetModifiedFlag(true);
    return payload.layer;
}

CLayer* CZandrelDoc::AddLayerSorted(const std::string& name)
{
    RehideActiveLayer();
    auto layer = NewLayer(name);
    CLayer* added = layer.get();
    // Goes in front of the first layer whose name is not smaller: between A and C, a new B gets
    // index 1. The order holds only if the list was already sorted.
    auto at = std::find_if(m_layers.begin(), m_layers.end(),
                           [&](const auto& l) { return MbsCompare(l->m_name, name) >= 0; });
    // The active index stays as it is (importers rely on it).
    m_layers.insert(at, std::move(layer));
    DocHintPayload payload;
    payload.layer = added;
    UpdateAllViews(nullptr, kHintActiveLayer, payload);
    SetModifiedFlag(true);
    return added;
}

// Takes ownership and nothing more: the active layer stays, no hint is sent and the document is
// not marked modified. That is left to the caller.
CLayer& CZandrelDoc::AppendLayer(std::unique_ptr<CLayer> layer)
{
    m_layers.push_back(std::move(layer));
    return *m_layers.back();
}

void CZandrelDoc::DeleteLayer(int i)
{
    GetLayer(i);
    // Sent while the layer still exists, so that an open text edit can finish with its shape
    // before the erase destroys it.
    UpdateAllViews(nullptr, kHintEndTextEdit);
    m_layers.erase(m_layers.begin() + i);
    // A deleted layer below the active one moves the active one down by a place: deleting layer 1
    // while 3 is active makes it 2, which is the same layer.
    if (i < m_activeLayer) {
        --m_activeLayer;
    } else if (i == m_activeLayer) {
        // The layer above the deleted one has moved into its index, so the index stays unless the
        // topmost layer went. Deleting the only layer gives a count of 0 and an active index of
        // -1.
        if (m_activeLayer >= GetLayerCount())
            m_activeLayer = GetLayerCount() - 1;
        // The flag spoke of the deleted layer. It is cleared, and ShowActiveLayer sets it anew for
        // the layer that takes over.
        m_activeLayerWasHidden = false;
        ShowActiveLayer();
        DocHintPayload payload;
        payload.layer = GetActiveLayer();
        UpdateAllViews(nullptr, kHintActiveLayer, payload);
    }
    SetModifiedFlag(true);
}

// ---- reports -------------------------------------------------------------------------

CQVReport* CZandrelDoc::AddReport(const std::string* name)
{
    // The report joins the document only once its title is settled. Cancelling the rename question
    // discards it and leaves the document unmodified.
    auto report = std::make_unique<CQVReport>();
    std::string title;
    if (name != nullptr) {
        title = *name;
        while (!IsReportNameUnique(title)) {
            // Report titles are held in the code page; the dialog speaks UTF-8.
            std::optional<std::string> typed = UserInteraction().AskRename(ToUtf8(title), 1161);
            if (!typed)
                return nullptr;
            title = FromUtf8(*typed);
        }
    } else {
        const std::string format = LoadString(1151);
        // Starts one above the number of reports and goes up past titles in use, as AddLayer does
        // for layers.
        for (int n = int(m_reports.size()) + 1;; ++n) {
            title = FormatInt(format, n);
            if (IsReportNameUnique(title))
                break;
        }
    }
    report->title = title;
    m_reports.push_back(std::move(report));
    SetModifiedFlag(true);
    return m_reports.back().get();
}

std::unique_ptr<CQVReport> CZandrelDoc::DeleteReport(int i)
{
    if (i < 0 || i >= int(m_reports.size()))
        throw CInvalidArgException();
    DocHintPayload payload;
    payload.report = m_reports[std::size_t(i)].get();
    // The hint goes out while the report is still in the list, so views can let go of it by its
    // pointer.
    UpdateAllViews(nullptr, kHintReportRemoved, payload);
    // Ownership passes to the caller, who may keep the report or let it go.
    std::unique_ptr<CQVReport> report = std::move(m_reports[std::size_t(i)]);
    m_reports.erase(m_reports.begin() + i);
    SetModifiedFlag(true);
    return report;
}

bool CZandrelDoc::IsReportNameUnique(const std::string& name) const
{
    return std::none_of(m_reports.begin(), m_reports.end(), [&](const auto& r) { return r->title == name; });
}

CQVReport* CZandrelDoc::FindReport(std::int32_t id) const
{
    for (const auto& report : m_reports)
        if (report->id == id)
            return report.get();
    return nullptr;
}

// ---- layer order ----------------------------------------------------------------------

namespace {

std::int32_t LargestLinkKey(const CLayer& layer)
{
    // Keys can be negative, and it is their magnitude that counts: a next key of 5 with links 3
    // and -9 gives 9. The 64-bit type is needed because the smallest int32 cannot be negated in 32
    // bits.
    std::int64_t largest = std::max(layer.m_nextLinkKey, 0);
    for (const auto& link : layer.m_links)
        largest = std::max<std::int64_t>(largest, link->key < 0 ? -std::int64_t(link->key) : link->key);
    // The limit of half the range lets MergeLayers add two of these results without overflowing an
    // int32.
    return std::int32_t(std::min<std::int64_t>(largest, INT32_MAX / 2));
}

} // namespace

void CZandrelDoc::MergeLayers(int count, const int* indexes)
{
    if (count < 1 || indexes == nullptr)
        throw CInvalidArgException();
    // Pointers are collected before anything changes, because removing layers shifts the indexes.
    // An index given twice counts once, and the first one names the layer that stays.
    std::vector<CLayer*> merged;
    for (int k = 0; k < count; ++k) {
        CLayer* layer = &GetLayer(indexes[k]);
        if (std::find(merged.begin(), merged.end(), layer) == merged.end())
            merged.push_back(layer);
    }
    RehideActiveLayer();
    CLayer* target = merged[0];
    m_activeLayer = FindLayer(target);
    // Runs from the last layer down to the second and leaves out the target at 0. Merging a, b and
    // c therefore gives the shapes of a, then those of c, then those of b.
    for (std::size_t k = merged.size(); k-- > 1;) {
        CLayer* source = merged[k];
        // The shapes go behind the target's own, in their order. Their links go with them, so
        // that vertex groups and dimensions keep following, under keys the target does not use.
        for (CQVShape* shape : source->m_shapes)
            target->m_shapes.push_back(shape);
        // The target owns the shapes now. The source's list must be empty before the source is
        // erased, or both layers would delete them.
        source->m_shapes.clear();
        target->InvalidateShapeIndex();
        source->InvalidateShapeIndex();
        // The source's keys are moved beyond the largest key of the target. With a base of 10, key
        // 3 becomes 13 and -3 becomes -13, so signs and pairs survive and no key meets one of the
        // target's.
        const std::int32_t base = LargestLinkKey(*target);
        const std::int32_t sourceLargest = LargestLinkKey(*source);
        // The marks select what TakeMarkedFrom moves, here every link. They are cleared in the
        // target afterwards, so that its next use of marks starts clean.
        source->m_links.SetAllMarks(true);
        for (const auto& link : source->m_links)
            link->key = link->key > 0 ? link->key + base : link->key - base;
        target->m_links.TakeMarkedFrom(source->m_links);
        target->m_links.SetAllMarks(false);
        // Not below any key now in the target, so the next merge into it starts past them.
        target->m_nextLinkKey = base + sourceLargest;
        m_layers.erase(m_layers.begin() + FindLayer(source));
    }
    // Looked up again, since layers below the target may have gone. The new name takes its number
    // from this final position, counted from 1.
    m_activeLayer = FindLayer(target);
    ShowActiveLayer();
    target->m_name = FormatInt(LoadString(1158), m_activeLayer + 1);
    DocHintPayload payload;
    payload.layer = target;
    UpdateAllViews(nullptr, kHintActiveLayer, payload);
    SetModifiedFlag(true);
}

// The destination is a gap counted before anything is taken out, from 0 to the layer count. The
// index list is rewritten with the new positions.
void CZandrelDoc::MoveLayers(std::vector<int>& indexes, int destination)
{
    if (destination < 0 || destination > GetLayerCount())
        throw CInvalidArgException();
    CLayer* active = GetActiveLayer();
    std::vector<CLayer*> moved;
    for (int i : indexes) {
        CLayer* layer = &GetLayer(i);
        // Checked for all indexes before the first layer is taken, so a layer given twice throws
        // with the order untouched.
        if (std::find(moved.begin(), moved.end(), layer) != moved.end())
            throw CInvalidArgException();
        moved.push_back(layer);
    }
    std::vector<std::unique_ptr<CLayer>> taken;
    for (CLayer* layer : moved) {
        const int at = FindLayer(layer);
        // Taking a layer from below the gap moves the gap down. With A B C D, moving A and B to 3
        // lowers it to 2 and then 1, and inserting there gives C A B D.
        if (at < destination)
            --destination;
        taken.push_back(std::move(m_layers[std::size_t(at)]));
        m_layers.erase(m_layers.begin() + at);
    }
    for (std::size_t k = 0; k < taken.size(); ++k)
        m_layers.insert(m_layers.begin() + destination + std::ptrdiff_t(k), std::move(taken[k]));
    // Found by pointer, so the same layer stays active wherever it ended up.
    m_activeLayer = FindLayer(active);
    // The new positions come back in the order the layers were given, which lets the caller keep
    // its selection.
    indexes.clear();
    for (CLayer* layer : moved)
        indexes.push_back(FindLayer(layer));
    DocHintPayload payload;
    payload.layer = active;
    UpdateAllViews(nullptr, kHintActiveLayer, payload);
    SetModifiedFlag(true);
}

void CZandrelDoc::MoveLayer(int from, int to)
{
    // Both calls are range checks and throw before anything moves.
    GetLayer(from);
    GetLayer(to);
    // Works out where the active layer ends up, with `to` as the final index of the moved one. If
    // 2 is active, moving 0 to 3 makes it 1, and moving 4 to 1 makes it 3.
    int active = m_activeLayer;
    if (from == active)
        active = to;
    else if (from < active && to >= active)
        --active;
    else if (from > active && active >= to)
        ++active;
    const bool changed = active != m_activeLayer;
    auto layer = std::move(m_layers[std::size_t(from)]);
    m_layers.erase(m_layers.begin() + from);
    m_layers.insert(m_layers.begin() + to, std::move(layer));
    m_activeLayer = active;
    // No hint is sent when the active index stays the same; callers that show the layer order must
    // then refresh it themselves.
    if (changed) {
        DocHintPayload payload;
        payload.layer = GetActiveLayer();
        UpdateAllViews(nullptr, kHintActiveLayer, payload);
    }
    SetModifiedFlag(true);
}

void CZandrelDoc::NotifyLayersChanged()
{
    UpdateMaxZoom();
    UpdateAllViews(nullptr, kHintRepaintAll);
    SetModifiedFlag(true);
}

// Moves the top-level shapes of all layers without sending a hint, so the caller has to tell the
// views.
void CZandrelDoc::OffsetAllShapes(const LongPoint& offset)
{
    for (const auto& layer : m_layers)
        for (CQVShape* shape : layer->m_shapes)
            shape->DoShapeOffset(offset);
    SetModifiedFlag(true);
}

// ---- shapes ---------------------------------------------------------------------------

void CZandrelDoc::AddShape(CQVShape* shape, CQVShape* replaced)
{
    CLayer* layer = GetActiveLayer();
    // Without an active layer there is nobody to own the shape, so the call throws and the shape
    // stays with the caller.
    if (layer == nullptr || shape == nullptr)
        throw CInvalidArgException();
    if (replaced != nullptr) {
        DocHintPayload old;
        old.shape = replaced;
        // Sent while the old shape still exists, as the views need its place to repaint it. If the
        // active layer does not hold that shape, the new one goes to the front instead.
        UpdateAllViews(nullptr, kHintShapeChanged, old);
        if (!layer->ReplaceShape(replaced, shape))
            layer->InsertShape(0, shape);
    } else {
        layer->InsertShape(0, shape);
    }
    // The second hint covers the place of the new shape, once the layer holds it.
    DocHintPayload payload;
    payload.shape = shape;
    UpdateAllViews(nullptr, kHintShapeChanged, payload);
    SetModifiedFlag(true);
}

void CZandrelDoc::AddShapes(const CQVShapeArray& list, CQVShape* replaced)
{
    CLayer* layer = GetActiveLayer();
    if (layer == nullptr)
        throw CInvalidArgException();
    if (replaced != nullptr) {
        DocHintPayload old;
        old.shape = replaced;
        UpdateAllViews(nullptr, kHintShapeChanged, old);
        // Inserting each shape at position 0 reverses the run: a list of a, b and c ends as c, b,
        // a at the front. Replacing hands the list over whole.
        if (!layer->ReplaceShapeByList(replaced, list))
            for (CQVShape* shape : list)
                layer->InsertShape(0, shape);
    } else {
        for (CQVShape* shape : list)
            layer->InsertShape(0, shape);
    }
    DocHintPayload payload;
    // Points at the caller's list, so observers may use it only during the call.
    payload.shapes = &list;
    UpdateAllViews(nullptr, kHintShapesChanged, payload);
    SetModifiedFlag(true);
}

void CZandrelDoc::DeleteShape(CQVShape* shape)
{
    CLayer* layer = GetActiveLayer();
    if (layer != nullptr && layer->FindShape(shape) >= 0) {
        // The links go first, because they refer to the shape. After DetachShape the layer no
        // longer owns it, so it is deleted here.
        shape->RemoveLinks(layer->m_links);
        layer->DetachShape(shape);
        delete shape;
    }
    SetModifiedFlag(true);
}

int CZandrelDoc::CountActiveLayerShapes(bool deep) const
{
    const CLayer* layer = GetActiveLayer();
    return layer ? layer->GetShapeCount(deep) : 0;
}

void CZandrelDoc::GetExtents(LongRect& out, bool withoutPen) const
{
    // Starts inside out, with the left edge at the maximum and the right edge near the minimum, so
    // that the first box replaces every side. A drawing without shapes hands this inverted
    // rectangle back.
    out = LongRect{0x7FFFFFFF, 0x7FFFFFFF, std::int32_t(0x80000001), std::int32_t(0x80000001)};
    for (const auto& layer : m_layers) {
        LongRect box;
        layer->GetExtents(box, withoutPen);
        // One side in order is enough for the box to count.
        if (box.right >= box.left || box.bottom >= box.top) {
            out.left = std::min(out.left, box.left);
            out.top = std::min(out.top, box.top);
            out.right = std::max(out.right, box.right);
            out.bottom = std::max(out.bottom, box.bottom);
        }
    }
}

// ---- other services -------------------------------------------------------------------

// In UTF-8, as the title, the layer's name and the scale's name all are.
std::string CZandrelDoc::GetFrameTitle() const
{
    const CLayer* layer = GetActiveLayer();
    if (layer == nullptr)
        return {};
    std::string scale;
    // -1 stands for the custom scale, which has no name in the table and is shown as its two
    // numbers, such as 1 : 50.
    if (layer->m_scaleIndex == -1) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%d : %d", m_customScale.first, m_customScale.second);
        scale = buffer;
    } else {
        scale = LoadString(CScaleTable::GetScaleNameId(m_englishUnits, layer->m_scaleIndex));
    }
    return m_title + " - " + layer->m_name + " - " + scale;
}

void CZandrelDoc::AttachFillBitmap(int index, CBitmap& bitmap, int opacity)
{
    CVersionDoc::AttachFillBitmap(index, bitmap, opacity);
}

ScaleRatio CZandrelDoc::GetScale(int index) const
{
    if (index == -1)
        return m_customScale;
    return CScaleTable::GetTableScale(m_englishUnits, index);
}

ScaleRatio CZandrelDoc::GetActiveLayerScale() const
{
    const CLayer* layer = GetActiveLayer();
    // Without an active layer the default scale answers.
    return GetScale(layer ? layer->m_scaleIndex : m_defaultScaleIndex);
}

bool CZandrelDoc::FitsDrawingLimit(const LongPoint& point) const
{
    return m_size.FitsDrawingLimit(point);
}

void CZandrelDoc::UpdateMaxZoom()
{
    // The views hear of it only when the zoom state reports a change.
    if (m_zoom.UpdateMaxZoom(m_size.GetDrawingWidth()))
        UpdateAllViews(nullptr, kHintZoomChanged);
}

// ---- new drawings and saved defaults --------------------------------------------------

namespace {

constexpr const char* kDefaultsSection = "DocumentDefaults";
constexpr UINT kIdsDamagedDefaults = 1044;
constexpr UINT kIdsDamagedDrawingSettings = 1045;

// Ties a settings group to the method that reads and writes it. Under its name the store holds a
// flag saying whether the group is used; the bytes lie under the name with "Data" added.
struct DefaultsGroup {
    const char* name;
    CZandrelDoc::DefaultsCallback callback;
};

constexpr DefaultsGroup kDefaultsGroups[] = {
    {"DimEndMarks", &CZandrelDoc::SerializeDimEndMarks},
    {"DimFormats", &CZandrelDoc::SerializeDimFormats},
    {"DimStandards", &CZandrelDoc::SerializeDimStandards},
    {"DrawAndPageSetup", &CZandrelDoc::SerializeDrawAndPageSetup},
    {"FieldNames", &CZandrelDoc::SerializeFieldNames},
    {"FillPatternsColors", &CZandrelDoc::SerializeFillPatternsColors},
    {"LineSettings", &CZandrelDoc::SerializeLineSettings},
    {"ScaleAndLayerSetup", &CZandrelDoc::SerializeScaleAndLayerSetup},
    {"TextSettings", &CZandrelDoc::SerializeTextSettings},
};

void StorePalette(CArchive& ar, const CPalette& palette)
{
    const int entries = palette.GetSafeHandle() != nullptr ? palette.GetEntryCount() : 0;
    ar << std::int32_t(entries);
    // Entries are stored from the last to the first, and LoadPalette fills its array in the same
    // direction.
    for (int i = entries; i-- > 0;) {
        PALETTEENTRY entry{};
        palette.GetPaletteEntries(UINT(i), 1, &entry);
        ar << entry.peRed << entry.peGreen << entry.peBlue << entry.peFlags;
    }
}

void LoadPalette(CArchive& ar, CPalette& palette)
{
    std::int32_t entries = 0;
    ar >> entries;
    if (entries < 0 || entries > kMaxPalette)
        throw CArchiveException(CArchiveException::genericException, "Serialize");
    // Four bytes per entry must be there before the array is sized from the stored count.
    RequireRaw(ar, std::uint64_t(entries) * 4);
    std::vector<PALETTEENTRY> colours(static_cast<std::size_t>(entries));
    for (std::int32_t i = entries; i-- > 0;) {
        PALETTEENTRY& entry = colours[std::size_t(i)];
        ar >> entry.peRed >> entry.peGreen >> entry.peBlue >> entry.peFlags;
    }
    // The old palette goes only after all entries have been read. A count of 0 leaves the document
    // without one.
    palette.DeleteObject();
    if (entries > 0)
        palette.CreatePalette(colours);
}

// The fill list as (kind, slot number) pairs: an int32 count, then two int32 values per entry.
// An entry that names no slot is written as an empty one (kind 0, slot -1).
void WriteFillListPairs(CArchive& ar, CZandrelDoc& doc)
{
    ar << std::int32_t(doc.m_fillList.size());
    for (const CPackedItem& item : doc.m_fillList) {
        // The slot number is looked up in the document, since an item points at a slot and that
        // means nothing in a file.
        const int index = item.GetIndex(doc);
        ar << std::int32_t(index < 0 ? CPackedItem::kEmpty : item.GetKind()) << std::int32_t(index);
    }
}

// Reads what WriteFillListPairs wrote, each entry checked against the slots in use it names;
// empty entries are refused unless allowed.
std::vector<std::pair<std::int32_t, std::int32_t>> ReadFillListPairs(CArchive& ar, std::int32_t patternCount,
                                                                     std::int32_t gradientCount, bool allowEmpty)
{
    std::int32_t entries = 0;
    ar >> entries;
    // No list can be longer than all slots together, which bounds the memory taken for a damaged
    // count.
    if (entries < 0 || entries > CFillDocument::kPatternSlots + CFillDocument::kGradientSlots)
        throw CArchiveException(CArchiveException::genericException, "Serialize");
    RequireRaw(ar, std::uint64_t(entries) * 8);
    std::vector<std::pair<std::int32_t, std::int32_t>> list(static_cast<std::size_t>(entries));
    for (auto& [kind, index] : list) {
        ar >> kind >> index;
        // For an allowed empty entry the slot number is not checked, as it names no slot.
        if (allowEmpty && kind == CPackedItem::kEmpty)
            continue;
        // Only slots in use may be named. A kind that is neither pattern nor gradient gets a limit
        // of 0, so every index fails the test below.
        const std::int32_t limit = kind == CPackedItem::kPattern    ? patternCount
                                   : kind == CPackedItem::kGradient ? gradientCount
                                                                    : 0;
        if (index < 0 || index >= limit)
            throw CArchiveException(CArchiveException::genericException, "Serialize");
    }
    return list;
}

// Marks the fill list written after the end of the drawing record. Readers that stop at the
// printer settings (older builds, the sister product) never see it.
constexpr std::int32_t kFillListTrailerTag = 0x4C4C4946; // "FILL"
// Marks the settings written behind the fill list that an undo step leaves as they are (snap
// to object, registration marks), so the record proper has no field for them: a file keeps
// them. An int32 length follows the tag; a later build appends fields and keeps these.
constexpr std::int32_t kSettingsTrailerTag = 0x54455344; // "DSET"
// One byte for the snap flag and four for the registration marks.
constexpr std::int32_t kSettingsTrailerLength = 5;

std::int32_t ReadSlotCount(CArchive& ar, int limit)
{
    std::int32_t count = 0;
    ar >> count;
    if (count < 0 || count > limit)
        throw CArchiveException(CArchiveException::genericException, "Serialize");
    return count;
}

} // namespace

// Like the other Serialize methods for defaults, it works in both directions and answers whether
// the values were taken.
bool CZandrelDoc::SerializeDimEndMarks(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_dimEndMarks[0] << m_dimEndMarks[1];
    else
        ar >> m_dimEndMarks[0] >> m_dimEndMarks[1];
    return true;
}

bool CZandrelDoc::SerializeDimFormats(CArchive& ar)
{
    if (ar.IsStoring()) {
        for (const DimFormat& format : m_dimFormats)
            WriteDimFormat(ar, format);
        return true;
    }
    // Read into a local array first: if the archive ends too early, the exception leaves the
    // document's formats whole.
    std::array<DimFormat, 3> formats;
    for (DimFormat& format : formats)
        ReadDimFormat(ar, format);
    m_dimFormats = formats;
    return true;
}

bool CZandrelDoc::SerializeDimStandards(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteDimStandard(ar, m_dimStandard);
        return true;
    }
    // The comparison below needs the drawing's unit system, so the scale and layer group has to be
    // settled before this one is loaded.
    DimStandard standard;
    ReadDimStandard(ar, standard);
    // A standard of the other unit system does not fit this drawing.
    if ((standard.units == DimStandard::kEnglish) != m_englishUnits)
        return false;
    m_dimStandard = standard;
    return true;
}

bool CZandrelDoc::SerializeDrawAndPageSetup(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::int32_t(m_size.pageWidth) << std::int32_t(m_size.pageHeight);
        ar << std::int32_t(m_size.pagesAcross) << std::int32_t(m_size.pagesDown);
        ar << std::int32_t(m_size.printOrder) << std::int32_t(m_size.lastPageFirst);
        m_printerSettings.Serialize(ar);
        return true;
    }
    // Works on a copy, so fields that are not stored keep their values and a failed read changes
    // nothing. MakeSafe corrects the numbers before they are taken over.
    CDrawingSize size = m_size;
    RequireRaw(ar, 16);
    ar >> size.pageWidth >> size.pageHeight >> size.pagesAcross >> size.pagesDown;
    ar >> size.printOrder >> size.lastPageFirst;
    CPrinterSettings printer;
    printer.Serialize(ar);
    size.MakeSafe();
    m_size = size;
    m_printerSettings.SetBlocks(printer.GetBlocks());
    return true;
}

bool CZandrelDoc::SerializeFieldNames(CArchive& ar)
{
    if (ar.IsStoring()) {
        for (const std::string& name : m_fieldNames)
            ar << name;
        return true;
    }
    // All names are read before any is replaced, so a shortened value does not leave a mix of old
    // and new.
    std::array<std::string, 5> names;
    for (std::string& name : names)
        ar >> name;
    m_fieldNames = names;
    return true;
}

bool CZandrelDoc::SerializeFillPatternsColors(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteFillModel(ar, m_fill);
        StorePalette(ar, m_palette);
        ar << std::int32_t(m_patternCount);
        // Only the slots in use are written; the count in front tells the reader how many follow.
        for (int i = 0; i < m_patternCount; ++i)
            ar << GetPatternSlots()[std::size_t(i)];
        ar << std::int32_t(m_gradientCount);
        for (int i = 0; i < m_gradientCount; ++i)
            ar << GetGradientSlots()[std::size_t(i)];
        WriteFillListPairs(ar, *this);
        return true;
    }
    // Everything is read before anything is taken, and the fill list is checked against the
    // slots it names.
    FillModel fill;
    ReadFillModel(ar, fill);
    CPalette palette;
    LoadPalette(ar, palette);
    // The patterns go into a local vector first, so a failure further on leaves the document's
    // slots alone.
    const std::int32_t patternCount = ReadSlotCount(ar, kPatternSlots);
    std::vector<CPackedDIB> patterns(static_cast<std::size_t>(patternCount));
    for (CPackedDIB& pattern : patterns)
        ar >> pattern;
    const std::int32_t gradientCount = ReadSlotCount(ar, kGradientSlots);
    std::vector<CGradientPack> gradients(static_cast<std::size_t>(gradientCount));
    for (CGradientPack& gradient : gradients)
        ar >> gradient;
    // Empty entries are refused here, while a drawing record may hold them.
    const auto list = ReadFillListPairs(ar, patternCount, gradientCount, false);

    m_fill = fill;
    // The old palette is deleted before the new handle is attached. Detach keeps the local object
    // from freeing that handle at the end of the function.
    m_palette.DeleteObject();
    m_palette.Attach(palette.Detach());
    m_patternCount = patternCount;
    for (int i = 0; i < patternCount; ++i) {
        GetPatternSlots()[std::size_t(i)] = std::move(patterns[std::size_t(i)]);
        // The hash belongs to the bitmap in the slot, so it has to be recomputed after each
        // replacement.
        UpdatePatternHash(i);
    }
    m_gradientCount = gradientCount;
    for (int i = 0; i < gradientCount; ++i)
        GetGradientSlots()[std::size_t(i)] = gradients[std::size_t(i)];
    // Rebuilt last, when the slots and counts are in place, because SetIndex ties each item to a
    // slot of this document.
    m_fillList.clear();
    for (const auto& [kind, index] : list) {
        m_fillList.emplace_back(kind);
        m_fillList.back().SetIndex(*this, index);
    }
    return true;
}

bool CZandrelDoc::SerializeLineSettings(CArchive& ar)
{
    if (ar.IsStoring()) {
        WritePenModel(ar, m_pen);
        ar.Write(m_dashStyles.data(), m_dashStyles.size());
        return true;
    }
    PenModel pen;
    ReadPenModel(ar, pen);
    std::array<BYTE, 256> dashes{};
    // Checked first because Read fills a raw buffer of fixed size, and a short one would leave
    // part of the table at 0.
    RequireRaw(ar, dashes.size());
    ar.Read(dashes.data(), dashes.size());
    m_pen = pen;
    m_dashStyles = dashes;
    return true;
}

bool CZandrelDoc::SerializeScaleAndLayerSetup(CArchive& ar)
{
    // Lives until the method returns, so both storing and loading the layers run within it.
    CLayersOnlyScope layersOnly;
    if (ar.IsStoring()) {
        // The 1 after the units code is this group's own version number, separate from the version
        // of a drawing record.
        ar << std::int16_t(m_unitsCode) << std::int16_t(1) << m_hideMetricUnits << std::int32_t(m_places)
           << std::int32_t(m_angleSnap.GetAngleDisplay()) << std::int32_t(m_angleSnap.GetSelected())
           << std::int32_t(m_anglePlaces) << m_englishUnits << std::int32_t(m_resolutionCode)
           << std::int32_t(m_defaultScaleIndex) << std::int32_t(m_activeLayer) << m_activeLayerWasHidden;
        StoreCollection(ar, m_layers);
        return true;
    }
    std::int16_t units = 0;
    std::int16_t version = 0;
    ar >> units >> version;
    // A later version is not understood: the group is not taken, and the new drawing gets its
    // default layer instead of none.
    if (version > 1)
        return false;
    bool hideMetric = false, english = false, wasHidden = false;
    std::int32_t places = 0, angleDisplay = 0, selected = -1, anglePlaces = 0, resolution = 0,
                 defaultIndex = 0, active = -1;
    ar >> hideMetric >> places >> angleDisplay;
    // Version 0 has no selected angle snap; reading one would shift all the fields after it.
    if (version >= 1)
        ar >> selected;
    ar >> anglePlaces >> english >> resolution >> defaultIndex >> active >> wasHidden;
    std::vector<std::unique_ptr<CLayer>> layers;
    LoadCollection(ar, layers, RUNTIME_CLASS(CLayer));

    // From here on nothing is read, so the document takes either the whole group or, after an
    // exception, none of it.
    m_unitsCode = units;
    m_hideMetricUnits = hideMetric;
    m_places = places;
    m_angleSnap.SetAngleDisplay(angleDisplay);
    if (version >= 1)
        m_angleSnap.Select(selected);
    m_anglePlaces = anglePlaces;
    m_englishUnits = english;
    m_resolutionCode = resolution;
    m_defaultScaleIndex = defaultIndex;
    m_layers = std::move(layers);
    m_activeLayer = active;
    m_activeLayerWasHidden = wasHidden;
    // Brings the scale numbers and the active layer into range, since the stored values were taken
    // as they were.
    ValidateLoaded();
    return true;
}

bool CZandrelDoc::SerializeTextSettings(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteTextParams(ar, m_textParams);
        return true;
    }
    TextParams params;
    ReadTextParams(ar, params);
    m_textParams = params;
    return true;
}

// Answers false when nothing is stored or the group declines its data. Damaged data throws, which
// OnNewDocument catches. The group name stands in for a file name in archive errors.
bool CZandrelDoc::LoadDocumentDefaults(const char* group, DefaultsCallback callback)
{
    std::optional<std::vector<unsigned char>> bytes =
        AppSettings().GetProfileBinary(kDefaultsSection, std::string(group) + "Data");
    if (!bytes)
        return false;
    CMemFile file(bytes->data(), bytes->size());
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = this;
    ar.m_strFileName = group;
    return (this->*callback)(ar);
}

void CZandrelDoc::StoreDocumentDefaults()
{
    CSettingsStore& store = AppSettings();
    for (const DefaultsGroup& group : kDefaultsGroups) {
        // Only groups the user has switched on are stored; the others keep whatever value the
        // store has.
        if (store.GetProfileInt(kDefaultsSection, group.name, 0) == 0)
            continue;
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            ar.m_pDocument = this;
            (this->*group.callback)(ar);
            // The archive is closed and gone before the bytes are taken, so nothing remains in its
            // buffer when Detach runs.
            ar.Close();
        }
        const std::vector<std::uint8_t> bytes = file.Detach();
        store.WriteProfileBinary(kDefaultsSection, std::string(group.name) + "Data",
                                 std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
}

bool CZandrelDoc::OnNewDocument()
{
    CDocUserInteraction& user = UserInteraction();
    // Asked before anything is deleted, so a refusal leaves the current document as it was.
    if (!user.CheckResources())
        return false;
    DeleteContents();
    // The counter symbol libraries number from too: no two new documents share a title.
    SetTitle(LoadString(61443) + "-" + std::to_string(NextUntitledNumber()));

    // Holding Alt starts the drawing with the built-in settings and passes over every stored
    // default.
    const bool alt = user.IsAltKeyDown();
    CSettingsStore& store = AppSettings();
    auto flag = [&](const char* name, int fallback) {
        return store.GetProfileInt(kDefaultsSection, name, fallback) != 0;
    };
    bool warned = false;
    // False means that nothing was taken, whether for Alt, a flag that is off, a missing value or
    // a damaged one. The caller then sets the built-in values itself.
    auto loadGroup = [&](const char* name, DefaultsCallback callback) {
        if (alt || !flag(name, 0))
            return false;
        try {
            return LoadDocumentDefaults(name, callback);
        } catch (const CException&) {
            // A damaged stored value would break every new drawing: it goes, the built-in
            // settings are used, and the user hears of it once.
            store.DeleteProfileEntry(kDefaultsSection, std::string(name) + "Data");
            if (!warned)
                user.ShowMessage(kIdsDamagedDefaults, LoadString(kIdsDamagedDefaults));
            warned = true;
            return false;
        }
    };

    // Scale and layers.
    if (loadGroup("ScaleAndLayerSetup", &CZandrelDoc::SerializeScaleAndLayerSetup)) {
        // The loaded settings are applied once more through SetScaleAndUnits, which derives the
        // dimension unit, standard and formats from them. The custom scale is passed as a copy
        // because that call writes to the member.
        ScaleUnitsSettings settings = GetScaleUnitsSettings();
        const ScaleRatio custom = m_customScale;
        settings.customScale = &custom;
        SetScaleAndUnits(settings);
    } else {
        MakeDefaultLayerAndUnits();
    }

    if (!loadGroup("FieldNames", &CZandrelDoc::SerializeFieldNames))
        SetBuiltInFieldNames();

    if (alt) {
        m_dimEndMarks = {6, 6};
    } else {
        // Must follow SetScaleAndUnits, which resets the standard and the formats and would wipe
        // out what is loaded here. The built-in values it set remain when a group does not load.
        loadGroup("DimStandards", &CZandrelDoc::SerializeDimStandards);
        loadGroup("DimFormats", &CZandrelDoc::SerializeDimFormats);
        if (!loadGroup("DimEndMarks", &CZandrelDoc::SerializeDimEndMarks))
            m_dimEndMarks = {6, 6};
    }

    m_fillList.clear();
    if (!loadGroup("FillPatternsColors", &CZandrelDoc::SerializeFillPatternsColors)) {
        m_fillList.clear(); // what a damaged value left
        // The palette is made first, since the fill set on the next line refers to its entry 0.
        BuildBuiltInPalette();
        m_fill = FillModel(kAttrColor, kPaletteRef | 0);
        BuildBuiltInFills();
    }

    if (!loadGroup("LineSettings", &CZandrelDoc::SerializeLineSettings))
        SetBuiltInDashStyles();

    m_hideFills = false;
    m_hideText = false;
    // The second argument is the value used when nothing is stored. For these flags it is the same
    // value that holding Alt gives.
    m_hidePageBreaks = !alt && flag("HidePageBreaks", 0);
    m_hideGridLines = !alt && flag("HideGridLines", 0);
    m_showRulers = alt || flag("ShowRulers", 1);
    m_standardRulers = false;
    m_snapToObject = alt || flag("SnapToObject", 1);
    m_zoom.shift = m_zoom.prevShift = 0;
    m_zoom.factor = m_zoom.prevFactor = 0;
    m_zoom.prevScrollX = m_zoom.prevScrollY = 0;

    if (!loadGroup("DrawAndPageSetup", &CZandrelDoc::SerializeDrawAndPageSetup)) {
        if (m_size.pageSizeFromPrinter) {
            // The printer is loaded before its printable page is asked for, as that page becomes
            // the drawing's page size.
            m_printerSettings.LoadDefaultPrinter();
            const SIZE page = GetPrintablePageSize();
            m_size.pageWidth = page.cx;
            m_size.pageHeight = page.cy;
        } else {
            m_size.pageWidth = CDrawingSize::kDefaultPageWidth;
            m_size.pageHeight = CDrawingSize::kDefaultPageHeight;
        }
        m_size.pagesAcross = m_size.pagesDown = 1;
        m_size.printOrder = 0;
        m_size.lastPageFirst = 0;
        m_size.MakeSafe();
    }
    m_origin = LongPoint{0, 0};
    loadGroup("TextSettings", &CZandrelDoc::SerializeTextSettings);

    m_saveByExtension = true;
    // Comes last, because steps above such as SetScaleAndUnits mark the document as modified, and
    // a new drawing must start unmodified.
    SetModifiedFlag(false);
    return true;
}

void CZandrelDoc::SetBuiltInFieldNames()
{
    // The names have consecutive string numbers, so field i takes string 674 + i.
    for (std::size_t i = 0; i < m_fieldNames.size(); ++i)
        m_fieldNames[i] = LoadString(UINT(674 + i));
}

void CZandrelDoc::SetBuiltInDashStyles()
{
    m_dashStyles = kDefaultDashTable;
}

void CZandrelDoc::MakeDefaultLayerAndUnits()
{
    m_activeLayer = -1;
    m_activeLayerWasHidden = false;
    m_defaultScaleIndex = 14;
    auto layer = NewLayer(FormatInt(LoadString(1152), 1));
    layer->m_scaleIndex = 14;
    m_layers.push_back(std::move(layer));
    // Set before SetScaleAndUnits runs, which takes the scale of the dimension unit from the
    // active layer.
    m_activeLayer = 0;
    ScaleUnitsSettings settings;
    settings.unitsCode = 1;
    settings.hideMetricUnits = true;
    settings.angleDisplay = 0;
    settings.places = 2;
    settings.anglePlaces = 1;
    settings.defaultScaleIndex = 14;
    SetScaleAndUnits(settings);
}

// ---- units, scales and snap grids ----------------------------------------------------

void CZandrelDoc::SetDefaultScaleForSize(std::int32_t size)
{
    std::int32_t count = 0;
    const std::span<const ScaleRatio> table = CScaleTable::GetScaleTable(m_unitsCode, count);
    // The one-to-one scale stays the answer when no scale of the table fits the limit.
    std::int32_t best = CScaleTable::IsEnglishUnits(m_unitsCode) ? CScaleTable::kEnglishOneToOne
                                                                 : CScaleTable::kMetricOneToOne;
    double bestSize = -1;
    for (std::int32_t i = 1; i < count && std::size_t(i) < table.size(); ++i) {
        const ScaleRatio& scale = table[std::size_t(i)];
        // Also skips a scale whose second term is 0, which would divide by zero below.
        if (scale.second == 0)
            continue;
        const double shown = double(scale.first) * size / scale.second;
        // Looks for the scale that shows the size as large as possible within the limit. If the
        // limit were 1500, a size of 1000 would take 1:1, because 2:1 gives 2000 and 1:2 only 500.
        // Of equal results the first in the table wins.
        if (shown <= CScaleTable::kScaleLimit && shown > bestSize) {
            bestSize = shown;
            best = i;
        }
    }
    m_defaultScaleIndex = best;
    // Only the scale number changes; the shapes of the layer are not rescaled.
    if (CLayer* active = GetActiveLayer())
        active->m_scaleIndex = best;
    m_dimUnit.m_scaleIndex = best;
}

ScaleUnitsSettings CZandrelDoc::GetScaleUnitsSettings() const
{
    ScaleUnitsSettings settings;
    settings.unitsCode = m_unitsCode;
    settings.hideMetricUnits = m_hideMetricUnits;
    settings.angleDisplay = m_angleSnap.GetAngleDisplay();
    settings.places = m_places;
    settings.anglePlaces = m_anglePlaces;
    settings.defaultScaleIndex = m_defaultScaleIndex;
    return settings;
}

// Changes units and scales together and rescales the layers where needed. False means that at
// least one layer could not follow; the new settings are in force all the same.
bool CZandrelDoc::SetScaleAndUnits(const ScaleUnitsSettings& settings)
{
    bool ok = true;
    bool toldLimit = false;
    // Several layers can run into the limit, but the message is shown only once per call.
    auto tellLimit = [&] {
        ok = false;
        if (!toldLimit)
            UserInteraction().ShowMessage(1035, LoadString(1035));
        toldLimit = true;
    };
    const std::int32_t newCode = settings.unitsCode;
    const bool newEnglish = CScaleTable::IsEnglishUnits(newCode);
    const std::int32_t newResolution = CScaleTable::ResolutionCodeForUnits(newCode);
    const std::int32_t newDefault = settings.defaultScaleIndex;

    // Taken before the custom scale is overwritten below; otherwise a change from one custom scale
    // to another would look like no change.
    const ScaleRatio oldDefaultPair = GetScale(m_defaultScaleIndex);
    ScaleRatio newDefaultPair;
    if (newDefault == -1) {
        // Terms of 0 or below would divide by zero later on.
        if (settings.customScale != nullptr)
            m_customScale = settings.customScale->first > 0 && settings.customScale->second > 0
                                ? *settings.customScale
                                : ScaleRatio{1, 1};
        newDefaultPair = m_customScale;
    } else {
        newDefaultPair = CScaleTable::GetTableScale(newEnglish, newDefault);
    }

    // With the same resolution the coordinates keep their meaning, so only layers on the old
    // default scale follow the new one. Layers with another scale are left alone.
    if (newResolution == m_resolutionCode) {
        if (newDefault >= -1 && !(oldDefaultPair == newDefaultPair)) {
            for (const auto& layer : m_layers) {
                if (layer->m_scaleIndex != m_defaultScaleIndex)
                    continue;
                bool done;
                // The custom scale has no table entry, so a change to or from it goes by the two
                // ratios. Between table scales the index is enough.
                if (layer->m_scaleIndex == -1 || newDefault == -1)
                    done = layer->Rescale(newDefault, *this, oldDefaultPair, newDefaultPair, 0);
                else
                    done = layer->SetScaleIndex(newDefault, *this);
                if (!done)
                    tellLimit();
            }
        }
    } else {
        // A new resolution concerns every layer, since the stored coordinates have to be converted
        // by this ratio.
        const double ratio = GetResolutionRatio(newResolution);
        for (const auto& layer : m_layers) {
            const ScaleRatio oldPair = GetScale(layer->m_scaleIndex);
            const bool onDefault = newDefault >= 0 && layer->m_scaleIndex == m_defaultScaleIndex;
            // A layer on the custom scale has no table entry to start from, so an equivalent is
            // looked for as if it were 1:1.
            const ScaleRatio tablePair =
                layer->m_scaleIndex < 1 ? ScaleRatio{1, 1}
                                        : CScaleTable::GetTableScale(m_englishUnits, layer->m_scaleIndex);
            std::int32_t mapped = 0;
            // When the layers follow the default, the search is skipped and `mapped` stays 0,
            // which does no harm because the new default is used in that case.
            if ((onDefault && settings.layersFollowDefault) ||
                CScaleTable::FindScaleIndexForUnits(mapped, newCode, tablePair)) {
                // A layer on the old default takes the new default even when the search found
                // another scale for it.
                const std::int32_t index = onDefault ? newDefault : mapped;
                if (!layer->Rescale(index, *this, oldPair, CScaleTable::GetTableScale(newEnglish, index),
                                    ratio))
                    tellLimit();
                continue;
            }
            // No equivalent scale: the layer stays unscaled. It keeps its index when the new
            // table has it, else it takes the nearest scale there; every such layer is named.
            ok = false;
            if (layer->m_scaleIndex != -1 && !IsScaleIndex(newEnglish, layer->m_scaleIndex)) {
                const std::int32_t nearest = CScaleTable::FindScaleIndex(newEnglish, oldPair);
                layer->m_scaleIndex = nearest > 0 ? nearest : mapped;
            }
            if (settings.failureMessageId != 0) {
                const std::string format = LoadString(settings.failureMessageId);
                char text[1024];
                // The layer name is converted to the code page before it goes into the message,
                // and the text is cut at 1023 characters.
                std::snprintf(text, sizeof text, format.c_str(), FromUtf8(layer->m_name).c_str());
                UserInteraction().ShowMessage(settings.failureMessageId, text);
            }
        }
        m_resolutionCode = newResolution;
    }

    // The old unit system has to stay in the member until the loop above is done, because the
    // layers' old scales are looked up with it.
    m_englishUnits = newEnglish;
    m_unitsCode = newCode;
    m_hideMetricUnits = settings.hideMetricUnits;
    m_places = settings.places;
    m_angleSnap.SetAngleDisplay(settings.angleDisplay);
    m_anglePlaces = settings.anglePlaces;
    m_defaultScaleIndex = newDefault;
    // Without a standard from the caller the document gets the built-in one of the new unit
    // system, so earlier changes to the standard are lost.
    if (settings.standard != nullptr)
        m_dimStandard = *settings.standard;
    else
        m_dimStandard.Init(newEnglish ? DimStandard::kEnglish : DimStandard::kMetric);
    // The dimension unit follows the active layer's scale, or the default scale when there is no
    // layer.
    const CLayer* active = GetActiveLayer();
    m_dimUnit.m_scaleIndex = active ? active->m_scaleIndex : m_defaultScaleIndex;
    m_dimUnit.SetUnits(m_unitsCode, m_hideMetricUnits, std::int16_t(m_places), m_resolutionCode,
                       std::int16_t(m_angleSnap.GetAngleDisplay()), std::int16_t(m_anglePlaces));
    // Every call resets the formats, so formats of one's own must be set after this method and not
    // before.
    for (int i = 0; i < int(m_dimFormats.size()); ++i)
        m_dimFormats[std::size_t(i)].Init(std::int16_t(i), m_dimStandard.units == DimStandard::kMetric);
    SetModifiedFlag(true);
    return ok;
}

bool CZandrelDoc::GetSnapGridNames(std::vector<std::string>& names) const
{
    const CLayer* active = GetActiveLayer();
    const SnapGridRow* row = CSnapGridTable::FindRow(
        m_unitsCode, active ? active->m_scaleIndex : m_defaultScaleIndex, m_customScale);
    if (row == nullptr)
        return false;
    const std::vector<std::string> found =
        CSnapGridTable::GetNames(CSnapGridTable::ForUnits(m_unitsCode), *row);
    // Appends to the caller's list without clearing it; when no grid row fits, the list stays
    // untouched and the answer is false.
    names.insert(names.end(), found.begin(), found.end());
    return true;
}

void CZandrelDoc::GetSnapGridStep(std::int32_t choice, std::int64_t& num, std::int64_t& den) const
{
    const CLayer* active = GetActiveLayer();
    CSnapGridTable::GetStep(m_unitsCode, active ? active->m_scaleIndex : m_defaultScaleIndex, m_customScale,
                            m_resolutionCode, choice, num, den);
}

void CZandrelDoc::GetAngleSnapNames(std::vector<std::string>& names) const
{
    const auto& entries = m_angleSnap.GetEntryNames();
    names.insert(names.end(), entries.begin(), entries.end());
}

// ---- drawing size and zoom ------------------------------------------------------------

bool CZandrelDoc::GrowDrawingSizeToShapes(bool apply)
{
    LongRect extents;
    GetExtents(extents, true);
    return GrowDrawingSizeToExtents(extents, apply);
}

bool CZandrelDoc::GrowDrawingSizeToExtents(const LongRect& extents, bool apply)
{
    bool changed = false;
    // The result says whether the drawing holds the extents, and `changed` whether its size was
    // altered. The views hear only of the second.
    const bool holds = m_size.GrowToExtents(extents, apply, changed);
    if (changed) {
        UpdateMaxZoom();
        UpdateAllViews(nullptr, kHintDrawingSize);
        SetModifiedFlag(true);
    }
    return holds;
}

bool CZandrelDoc::HoldsChangedShapes(const CChangedShapes& changes)
{
    const std::optional<LongRect> changed = changes.ChangedExtents();
    // No changed shapes means that nothing can stick out. Otherwise only the changed extents are
    // tested, which spares a walk over all shapes.
    return !changed || GrowDrawingSizeToExtents(*changed, false);
}

void CZandrelDoc::GrowDrawingSizeToRect(const LongRect& rect)
{
    if (m_size.GrowToRect(rect)) {
        UpdateMaxZoom();
        UpdateAllViews(nullptr, kHintDrawingSize);
        SetModifiedFlag(true);
    }
}

double CZandrelDoc::GetFitScale(SIZE size) const
{
    LongRect extents;
    GetExtents(extents, true);
    return CDrawingSize::GetFitScale(extents, size);
}

void CZandrelDoc::ZoomBy(double multiplier, std::int32_t steps, std::int32_t scrollX, std::int32_t scrollY)
{
    if (m_zoom.ZoomBy(multiplier, steps, scrollX, scrollY)) {
        UpdateAllViews(nullptr, kHintZoomChanged);
        SetModifiedFlag(true);
    }
}

// ---- files ---------------------------------------------------------------------------

void CZandrelDoc::LoadNativeFile(const std::string& path)
{
    // Opens the file, reads the record into a document of its own and takes it over only when the
    // whole read has succeeded. Errors leave as exceptions, with this drawing unchanged.
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead, &error))
        throw error;
    CArchive ar(&file, CArchive::load);
    ar.m_strFileName = path;
    const std::unique_ptr<CZandrelDoc> incoming = ReadIncoming(ar);
    TakeIncoming(*incoming);
    // What the file keeps beside the record proper, which undo steps do not take.
    if (incoming->m_settingsInRecord)
        TakeSettingsBesideRecord(*incoming);
    // Asked last, so the user is told about lost settings only when the drawing itself has been
    // taken over.
    if (incoming->m_settingsDamaged)
        UserInteraction().ShowMessage(kIdsDamagedDrawingSettings, LoadString(kIdsDamagedDrawingSettings));
}

void CZandrelDoc::TakeSettingsBesideRecord(const CZandrelDoc& other)
{
    m_snapToObject = other.m_snapToObject;
    m_size.registrationMarks = other.m_size.registrationMarks;
}


bool CZandrelDoc::OnOpenDocument(const std::string& path)
{
    // Starts from a complete new drawing, because older records lack some parts, such as gradients
    // or the fill list, which then keep the values set there.
    if (!OnNewDocument())
        return false;
    LoadNativeFile(path);
    if (AppRecord().app.removeLinks != 0)
        for (auto& layer : m_layers)
            layer->m_links.DeleteAll();
    return true;
}

namespace {

// Reads the file through the installed reader of the sister product's version (6.0, 7.0).
bool LoadThroughForeignReader(const CForeignFormats::LoadFunction& load, const char* version, CZandrelDoc& doc,
                              const std::string& path, int flag)
{
    // The readers are installed from outside, and an empty function means there is none for this
    // version.
    if (!load)
        throw CUnsupportedFileException(std::string("Drawings of version ") + version +
                                        " of the sister product cannot be opened yet.");
    return load(doc, path, flag);
}

} // namespace

bool CZandrelDoc::LoadQV60(const std::string& path, int flag)
{
    return LoadThroughForeignReader(ForeignFormats().loadQV60, "6.0", *this, path, flag);
}

bool CZandrelDoc::LoadQV70(const std::string& path, int flag)
{
    return LoadThroughForeignReader(ForeignFormats().loadQV70, "7.0", *this, path, flag);
}

bool CZandrelDoc::WriteFileReported(const std::string& path, const std::function<void(CFile&)>& write)
{
    // Turns true once the file has been opened and handed to the writer. A path error after that
    // point comes from the writing and is not blamed on the file name.
    bool created = false;
    try {
        WriteFileReplacing(path, [&](CFile& file) {
            created = true;
            write(file);
        });
        return true;
    } catch (const std::exception& e) {
        // "Incorrect filename" only when the name is at fault (a folder on the way missing, a
        // name too long); a folder that takes no file fails the save with its cause.
        const auto* fileError = dynamic_cast<const CFileException*>(&e);
        const bool badName = fileError != nullptr && (fileError->m_cause == CFileException::fileNotFound ||
                                                      fileError->m_cause == CFileException::badPath);
        const UINT id = !created && badName ? 61696 : 61698;
        std::string text = LoadString(id);
        // Says what the format could not hold, or why the file failed.
        if (e.what() != nullptr && *e.what() != 0)
            text += "\n" + std::string(e.what());
        UserInteraction().ShowMessage(id, text);
        // Failures derived from std::exception end here as a message and false; others pass
        // through to the caller.
        return false;
    }
}

void CZandrelDoc::StoreNativeFile(const std::string& path)
{
    WriteFileReplacing(path, [&](CFile& file) {
        CArchive ar(&file, CArchive::store);
        ar.m_strFileName = path;
        Serialize(ar);
        // Closed inside the callback, so an error while the last bytes are written still counts as
        // a failed write for WriteFileReplacing.
        ar.Close();
    });
}

namespace {

std::function<void(const std::string&)>& RecentFileHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

} // namespace

void CZandrelDoc::SetRecentFileHook(std::function<void(const std::string&)> hook)
{
    RecentFileHook() = std::move(hook);
}

void CZandrelDoc::SetPathName(const std::string& path, bool addToRecent)
{
    m_pathName = path;
    // ChangedOnDisk compares against this stamp, so the path must be set after the file has been
    // read or written, not before.
    m_diskStamp = ReadFileStamp(path);
    std::string title = std::filesystem::path(path).filename().string();
    // Compared before the title is moved into the member; the views are told only about a real
    // change.
    const bool retitled = title != m_title;
    m_title = std::move(title);
    if (addToRecent && RecentFileHook())
        RecentFileHook()(path);
    // The views show the title too (the label at their bottom left).
    if (retitled)
        UpdateAllViews(nullptr, kHintTitleChanged);
}

bool CZandrelDoc::ChangedOnDisk() const
{
    // Without a stamp there is nothing to compare with, and the answer is false.
    return m_diskStamp && ReadFileStamp(m_pathName) != m_diskStamp;
}

// ---- archive --------------------------------------------------------------------------

void CZandrelDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Records are always written in the current version, whatever version was loaded.
        m_version = kCurrentVersion;
        ar.m_pDocument = this;
        StoreRecord(ar);
        return;
    }
    // Reads into a separate document and takes that over, so an exception while reading leaves
    // this one as it was.
    TakeIncoming(*ReadIncoming(ar));
}

std::unique_ptr<CZandrelDoc> CZandrelDoc::ReadIncoming(CArchive& ar)
{
    // Read into a document of its own so that a damaged archive leaves this one untouched.
    auto incoming = std::make_unique<CZandrelDoc>();
    // The new document gets the kinds of this one's fill list, so that it has a list of the same
    // shape when the record carries none.
    CPackedItemArray kinds;
    for (const CPackedItem& item : m_fillList)
        kinds.emplace_back(item.GetKind());
    // Objects that ask the archive for their document must find the one being loaded. The pointer
    // is set back on both ways out, since on failure the incoming document is destroyed.
    ar.m_pDocument = incoming.get();
    try {
        incoming->LoadRecord(ar, kinds);
    } catch (...) {
        ar.m_pDocument = this;
        throw;
    }
    ar.m_pDocument = this;
    return incoming;
}

void CZandrelDoc::TakeIncoming(CZandrelDoc& incoming)
{
    // Records before version 2 carry no gradients, so this document keeps its own. The dimension
    // unit is not part of the record and is rebuilt from the units just taken.
    TakeRecordFrom(incoming, incoming.m_version >= 2);
    m_dimUnit.SetUnits(m_unitsCode, m_hideMetricUnits, std::int16_t(m_places), m_resolutionCode,
                       std::int16_t(m_angleSnap.GetAngleDisplay()), std::int16_t(m_anglePlaces));
}

// The order and width of these fields are the file format, and LoadRecord has to read them in
// exactly this sequence. A new field in the middle would shift everything after it for existing
// readers.
void CZandrelDoc::StoreRecord(CArchive& ar)
{
    ar << std::int16_t(m_unitsCode) << std::int16_t(m_version) << m_hideMetricUnits << std::int32_t(m_places)
       << std::int32_t(m_angleSnap.GetAngleDisplay()) << std::int32_t(m_angleSnap.GetSelected())
       << std::int32_t(m_anglePlaces);
    ar << m_hidePageBreaks << m_hideGridLines << m_showRulers << m_standardRulers << m_englishUnits;
    ar << std::int32_t(m_resolutionCode);
    ar << std::int32_t(m_zoom.GetZoomCode()) << std::int32_t(m_zoom.GetPrevZoomCode());
    ar << std::int32_t(m_zoom.prevScrollX) << std::int32_t(m_zoom.prevScrollY);
    ar << std::int32_t(m_size.pageWidth) << std::int32_t(m_size.pageHeight);
    ar << std::int32_t(m_size.pagesAcross) << std::int32_t(m_size.pagesDown);
    ar << std::int32_t(m_size.printOrder) << std::int32_t(m_size.lastPageFirst);
    ar << std::int32_t(m_origin.x) << std::int32_t(m_origin.y);
    ar << std::int32_t(m_defaultScaleIndex);
    // The custom scale is stored only when the default scale is a custom one, with the second term
    // first; LoadRecord reads it back under the same condition and in the same order.
    if (m_defaultScaleIndex < 0)
        ar << std::int32_t(m_customScale.second) << std::int32_t(m_customScale.first);
    ar << m_hideFills << m_hideText << std::int32_t(m_activeLayer) << m_activeLayerWasHidden;

    StoreCollection(ar, m_layers);
    StoreCollection(ar, m_reports);
    StoreCollection(ar, m_savedViews);

    WritePenModel(ar, m_pen);
    WriteFillModel(ar, m_fill);
    WriteParallelAttr(ar, m_parallel);
    WriteTextParams(ar, m_textParams);
    WriteDimStandard(ar, m_dimStandard);
    for (const DimFormat& format : m_dimFormats)
        WriteDimFormat(ar, format);
    ar << m_dimEndMarks[0] << m_dimEndMarks[1];
    for (const std::string& name : m_fieldNames)
        ar << name;

    const int entries = m_palette.GetSafeHandle() != nullptr ? m_palette.GetEntryCount() : 0;
    ar << std::int32_t(entries);
    // Written from the last entry to the first, the direction in which LoadRecord fills its array.
    for (int i = entries; i-- > 0;) {
        PALETTEENTRY entry{};
        m_palette.GetPaletteEntries(UINT(i), 1, &entry);
        ar << entry.peRed << entry.peGreen << entry.peBlue << entry.peFlags;
    }

    ar << std::int32_t(m_patternCount);
    for (int i = 0; i < m_patternCount; ++i)
        ar << GetPatternSlots()[std::size_t(i)];
    ar << std::int32_t(m_gradientCount);
    for (int i = 0; i < m_gradientCount; ++i)
        ar << GetGradientSlots()[std::size_t(i)];

    ar.Write(m_dashStyles.data(), m_dashStyles.size());
    m_printerSettings.Serialize(ar);

    // The fill list last, so that a reader which ends at the printer settings reads the rest
    // as before; without it a drawing's own patterns and gradients would lose their entries.
    ar << kFillListTrailerTag;
    WriteFillListPairs(ar, *this);
    ar << kSettingsTrailerTag << kSettingsTrailerLength << m_snapToObject
       << std::int32_t(m_size.registrationMarks);
}

// Fills this document directly and can stop half way with an exception. It is meant for a document
// that is thrown away on failure, as ReadIncoming does.
void CZandrelDoc::LoadRecord(CArchive& ar, const CPackedItemArray& fillListKinds)
{
    for (const CPackedItem& item : fillListKinds)
        m_fillList.emplace_back(item.GetKind());

    std::int16_t units = 0;
    std::int16_t version = 0;
    ar >> units >> version;
    // A later version may order its fields differently, so it is refused before anything else is
    // read.
    if (version > kCurrentVersion)
        throw CArchiveException(CArchiveException::genericException, "Serialize");
    m_unitsCode = units;
    m_version = version;
    std::int32_t places = 0, angleDisplay = 0, selected = -1, anglePlaces = 0;
    ar >> m_hideMetricUnits >> places >> angleDisplay;
    // Version 0 records have no selected angle snap.
    if (m_version >= 1)
        ar >> selected;
    ar >> anglePlaces;
    m_places = places;
    m_anglePlaces = anglePlaces;
    m_angleSnap.SetAngleDisplay(angleDisplay);
    if (m_version >= 1)
        m_angleSnap.Select(selected);
    ar >> m_hidePageBreaks >> m_hideGridLines >> m_showRulers >> m_standardRulers >> m_englishUnits;
    std::int32_t resolution = 0, zoomCode = 0, prevZoomCode = 0;
    ar >> resolution >> zoomCode >> prevZoomCode;
    m_resolutionCode = resolution;
    m_zoom.SetZoomCodes(zoomCode, prevZoomCode);
    std::int32_t a = 0, b = 0;
    // Checked in front of the pair, so that a shortened file fails as end of file before either
    // member is set.
    RequireRaw(ar, 8);
    ar >> a >> b;
    m_zoom.prevScrollX = a;
    m_zoom.prevScrollY = b;
    RequireRaw(ar, 8);
    ar >> a >> b;
    m_size.pageWidth = a;
    m_size.pageHeight = b;
    RequireRaw(ar, 8);
    ar >> a >> b;
    m_size.pagesAcross = a;
    m_size.pagesDown = b;
    ar >> a >> b;
    m_size.printOrder = a;
    m_size.lastPageFirst = b;
    ar >> a >> b;
    m_origin = LongPoint{a, b};
    ar >> a;
    m_defaultScaleIndex = a;
    if (m_defaultScaleIndex < 0) {
        // The second term comes first in the file, hence b before a.
        ar >> b >> a;
        m_customScale = ScaleRatio{a, b};
    }
    std::int32_t active = -1;
    ar >> m_hideFills >> m_hideText >> active >> m_activeLayerWasHidden;
    // Taken as stored for now: the layers are not read yet, and ValidateLoaded brings the index
    // into range at the end.
    m_activeLayer = active;

    LoadCollection(ar, m_layers, RUNTIME_CLASS(CLayer));
    LoadCollection(ar, m_reports, RUNTIME_CLASS(CQVReport));
    LoadCollection(ar, m_savedViews, RUNTIME_CLASS(CSavedView));

    ReadPenModel(ar, m_pen);
    ReadFillModel(ar, m_fill);
    ReadParallelAttr(ar, m_parallel);
    ReadTextParams(ar, m_textParams);
    ReadDimStandard(ar, m_dimStandard);
    for (DimFormat& format : m_dimFormats)
        ReadDimFormat(ar, format);
    ar >> m_dimEndMarks[0] >> m_dimEndMarks[1];
    for (std::string& name : m_fieldNames)
        ar >> name;

    std::int32_t entries = 0;
    ar >> entries;
    if (entries < 0 || entries > kMaxPalette)
        throw CArchiveException(CArchiveException::genericException, "Serialize");
    RequireRaw(ar, std::uint64_t(entries) * 4);
    // Nothing is left of an earlier palette, so a record with 0 entries gives a document without
    // one.
    m_palette.DeleteObject();
    if (entries > 0) {
        std::vector<PALETTEENTRY> colours(static_cast<std::size_t>(entries));
        for (std::int32_t i = entries; i-- > 0;) {
            PALETTEENTRY& entry = colours[std::size_t(i)];
            ar >> entry.peRed >> entry.peGreen >> entry.peBlue >> entry.peFlags;
        }
        m_palette.CreatePalette(colours);
    }

    // Records before version 2 hold exactly 71 patterns with no count in front, and no gradients.
    std::int32_t patternCount = 71;
    if (m_version >= 2)
        ar >> patternCount;
    if (patternCount < 0 || patternCount > kPatternSlots)
        throw CArchiveException(CArchiveException::genericException, "Serialize");
    m_patternCount = patternCount;
    for (int i = 0; i < patternCount; ++i) {
        ar >> GetPatternSlots()[std::size_t(i)];
        // Hashes are not stored in the record, so each one is computed from the pattern just read.
        UpdatePatternHash(i);
    }
    if (m_version >= 2) {
        std::int32_t gradientCount = 0;
        ar >> gradientCount;
        if (gradientCount < 0 || gradientCount > kGradientSlots)
            throw CArchiveException(CArchiveException::genericException, "Serialize");
        m_gradientCount = gradientCount;
        for (int i = 0; i < gradientCount; ++i)
            ar >> GetGradientSlots()[std::size_t(i)];
    }

    // The table has a fixed size and no count; the length is checked before the raw read.
    RequireRaw(ar, m_dashStyles.size());
    ar.Read(m_dashStyles.data(), m_dashStyles.size());
    m_printerSettings.Serialize(ar);

    // A record that ends here (older files, the sister product's) keeps the fill list the new
    // drawing built; bytes after it that do not start with the tag are not ours and are left.
    m_fillListInRecord = false;
    // Four bytes are needed to hold a tag; with fewer the record ends here.
    if (ar.GetBytesLeft() >= 4) {
        std::int32_t tag = 0;
        ar >> tag;
        if (tag == kFillListTrailerTag) {
            // The list is checked against the counts read above, and empty entries are allowed,
            // since StoreRecord writes them for items without a slot.
            const auto list = ReadFillListPairs(ar, m_patternCount, m_gradientCount, true);
            m_fillList.clear();
            for (const auto& [kind, index] : list) {
                m_fillList.emplace_back(kind);
                m_fillList.back().SetIndex(*this, index);
            }
            m_fillListInRecord = true;
            LoadSettingsTrailer(ar);
        }
    }
    // A shape named only by a label's owner reference belongs to no layer: damage. Ties are
    // made only through references: a record that read none (most undo snapshots) has none.
    if (ar.HoldsUnownedObjects() ||
        (ar.HasReadReferences() && MayHoldLabelTies(m_layers, ar.GetMapCount()) &&
         !LabelsTieHeldShapes(m_layers)))
        throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // Comes last because it corrects the active layer against the number of layers and the layers'
    // scales against the unit system.
    ValidateLoaded();
}

void CZandrelDoc::LoadSettingsTrailer(CArchive& ar)
{
    if (ar.GetBytesLeft() < 4)
        return;
    std::int32_t tag = 0;
    ar >> tag;
    if (tag != kSettingsTrailerTag)
        return;
    // The settings are the record's last bytes: damage there costs the drawing only these
    // settings, which keep the values a new drawing has, and the user is told.
    std::int32_t length = 0;
    if (ar.GetBytesLeft() >= 4)
        ar >> length;
    // The length is compared with what is left before memory is sized from it. Longer than 5 is
    // fine and means a later build added fields; shorter is damage.
    if (length < kSettingsTrailerLength || std::uint64_t(length) > ar.GetBytesLeft()) {
        m_settingsDamaged = true;
        // Reads the remaining bytes away, so the archive ends at its end even though they are not
        // used.
        std::vector<std::uint8_t> rest(std::size_t(ar.GetBytesLeft()));
        ar.Read(rest.data(), rest.size());
        return;
    }
    std::int32_t marks = 0;
    ar >> m_snapToObject >> marks;
    // Any value other than 0 becomes 1.
    m_size.registrationMarks = marks != 0 ? 1 : 0;
    // Skips the fields a later build appended: with a length of 9, the first 5 bytes are read
    // above and 4 are passed over here.
    std::vector<std::uint8_t> later(std::size_t(length - kSettingsTrailerLength));
    ar.Read(later.data(), later.size());
    m_settingsInRecord = true;
}

void CZandrelDoc::ValidateLoaded()
{
    // The rest of the program indexes tables and divides by these: a damaged file must not
    // carry values that no drawing can have.
    if (m_resolutionCode != 28 && m_resolutionCode != 72 && m_resolutionCode != 86)
        m_resolutionCode = CScaleTable::ResolutionCodeForUnits(m_unitsCode);
    // The second term is a divisor, and a ratio with a term of 0 or below means nothing, so both
    // fall back to 1:1.
    if (m_customScale.first <= 0 || m_customScale.second <= 0)
        m_customScale = ScaleRatio{1, 1};
    const std::int32_t oneToOne =
        m_englishUnits ? CScaleTable::kEnglishOneToOne : CScaleTable::kMetricOneToOne;
    // Keeps -1 for the custom scale, which was just made usable, and any number in the table of
    // the unit system. Everything else becomes one-to-one.
    auto validIndex = [&](std::int32_t index) {
        return index == -1 || IsScaleIndex(m_englishUnits, index) ? index : oneToOne;
    };
    m_defaultScaleIndex = validIndex(m_defaultScaleIndex);
    for (const auto& layer : m_layers)
        layer->m_scaleIndex = validIndex(layer->m_scaleIndex);
    // With three layers a stored index of 7 becomes 2, and -5 becomes 0. Without layers there is
    // no active one.
    if (m_layers.empty())
        m_activeLayer = -1;
    else
        m_activeLayer = std::clamp(m_activeLayer, 0, GetLayerCount() - 1);
    if (m_activeLayer < 0)
        m_activeLayerWasHidden = false;
    m_size.MakeSafe();
}

// Empties the other document into this one. It must not fail half way for bad data, so the other
// document has to have passed LoadRecord first.
void CZandrelDoc::TakeRecordFrom(CZandrelDoc& other, bool withGradients)
{
    m_version = other.m_version;
    // Slot by slot: the fill-list items point into this document's slots.
    std::ranges::move(other.GetPatternSlots(), GetPatternSlots().begin());
    // Copied along with the patterns, so they need not be hashed again.
    std::ranges::copy(other.GetPatternHashes(), GetPatternHashes().begin());
    m_patternCount = other.m_patternCount;
    if (withGradients) {
        std::ranges::copy(other.GetGradientSlots(), GetGradientSlots().begin());
        m_gradientCount = other.m_gradientCount;
    }
    // Without a list in the record this document keeps its own, whose entries now show the
    // patterns moved into their slots.
    if (other.m_fillListInRecord) {
        // The entries point at this document's slots, by the slot numbers the record named.
        CPackedItemArray list;
        for (const CPackedItem& item : other.m_fillList) {
            list.emplace_back(item.GetKind());
            // The slot number is looked up among the other document's slots and then set among
            // this one's. Copying the item as it is would leave it pointing into a document about
            // to be destroyed.
            list.back().SetIndex(*this, item.GetIndex(other));
        }
        m_fillList = std::move(list);
    }

    m_unitsCode = other.m_unitsCode;
    m_hideMetricUnits = other.m_hideMetricUnits;
    m_places = other.m_places;
    m_anglePlaces = other.m_anglePlaces;
    m_englishUnits = other.m_englishUnits;
    m_resolutionCode = other.m_resolutionCode;
    m_defaultScaleIndex = other.m_defaultScaleIndex;
    m_customScale = other.m_customScale;
    m_angleSnap = other.m_angleSnap;

    m_hidePageBreaks = other.m_hidePageBreaks;
    m_hideGridLines = other.m_hideGridLines;
    m_showRulers = other.m_showRulers;
    m_standardRulers = other.m_standardRulers;
    m_hideText = other.m_hideText;
    m_hideFills = other.m_hideFills;
    m_origin = other.m_origin;
    // The zoom limit is kept across the assignment; UpdateMaxZoom sets it from the drawing width.
    const std::int32_t maxShift = m_zoom.maxShift;
    m_zoom = other.m_zoom;
    m_zoom.maxShift = maxShift;

    // Registration marks and the page-size-from-printer flag are not in the record.
    m_size.pageWidth = other.m_size.pageWidth;
    m_size.pageHeight = other.m_size.pageHeight;
    m_size.pagesAcross = other.m_size.pagesAcross;
    m_size.pagesDown = other.m_size.pagesDown;
    m_size.printOrder = other.m_size.printOrder;
    m_size.lastPageFirst = other.m_size.lastPageFirst;
    m_printerSettings.SetBlocks(other.m_printerSettings.GetBlocks());

    // Frees the old layers, reports, views and palette before the new ones move in. Any later it
    // would delete what was just taken.
    DeleteContents();
    m_layers = std::move(other.m_layers);
    m_activeLayer = other.m_activeLayer;
    m_activeLayerWasHidden = other.m_activeLayerWasHidden;
    m_reports = std::move(other.m_reports);
    m_savedViews = std::move(other.m_savedViews);
    // The other document has no layers left, so its index must not name one.
    other.m_activeLayer = -1;

    m_pen = other.m_pen;
    m_fill = other.m_fill;
    m_parallel = other.m_parallel;
    m_textParams = other.m_textParams;
    m_dimStandard = other.m_dimStandard;
    m_dimFormats = other.m_dimFormats;
    m_dimEndMarks = other.m_dimEndMarks;
    m_fieldNames = other.m_fieldNames;
    // The handle changes owner: Detach keeps the other document from freeing it, and
    // DeleteContents has already freed the old one here.
    m_palette.Attach(other.m_palette.Detach());
    m_dashStyles = other.m_dashStyles;
}

void CZandrelDoc::BuildBuiltInPalette()
{
    CBuiltInFills::CreatePalette(m_palette);
}

void CZandrelDoc::BuildBuiltInFills()
{
    m_patternCount = CBuiltInFills::kPatternCount;
    m_gradientCount = CBuiltInFills::kGradientCount;
    CBuiltInFills::BuildFills(*this);
    // The hashes are computed after BuildFills, which is what puts the bitmaps into the slots.
    for (int i = 0; i < CBuiltInFills::kPatternCount; ++i)
        UpdatePatternHash(i);
}

void CZandrelDoc::DeleteSavedViews()
{
    m_savedViews.clear();
    SetModifiedFlag(true);
}
