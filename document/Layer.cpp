#include "document/Layer.h"

#include "document/OwnSnapshotScope.h"
#include "document/ShapeIndex.h"
#include "document/ZandrelDoc.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/Exception.h"
#include "platform/drawing/DC.h"
#include "platform/files/Archive.h"
#include "shapes/DimensionServices.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVShape.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

bool g_layersOnly = false;

// No shape's record is shorter: its extents alone take 16 bytes, its tag, rotation, datum,
// lock and label more. Tables sized for a read layer never hold more shapes than the bytes
// left could carry at this size.
constexpr std::uint64_t kMinShapeRecordBytes = 24;

// Classes of other parts of the program, known by name so that the layer does not depend on
// them.
bool IsShapeOfClass(const CQVShape* shape, std::string_view className)
{
    for (const CRuntimeClass* c = shape->GetRuntimeClass(); c != nullptr; c = c->m_pBaseClass)
        if (className == c->m_lpszClassName)
            return true;
    return false;
}

bool IsTextShape(const CQVShape* shape)
{
    return IsShapeOfClass(shape, "CQVText");
}

bool IsDimensionText(const CQVShape* shape)
{
    const CDimensionServices* services = GetDimensionServices();
    const CRuntimeClass* labelClass = services ? services->GetLabelClass() : nullptr;
    return labelClass != nullptr && shape->IsKindOf(labelClass);
}

// Shape and every shape nested in it when it is a group.
bool ShapeHolds(CQVShape* shape, const CQVShape* wanted)
{
    if (shape == wanted)
        return true;
    if (shape->CountShapes() <= 1)
        return false;
    std::vector<CQVShape*> leaves;
    shape->CollectShapes(leaves);
    return std::find(leaves.begin(), leaves.end(), wanted) != leaves.end();
}

constexpr std::ptrdiff_t kPrefetchAhead = 8;

// The start of the shape (its class and pen) up to its extents.
void PrefetchShape(const CQVShape* shape)
{
#if defined(__GNUC__)
    __builtin_prefetch(shape);
    __builtin_prefetch(reinterpret_cast<const char*>(&shape->extents) + sizeof(LongRect) - 1);
#else
    (void)shape;
#endif
}

} // namespace

bool CQVShapeArray::Contains(const CQVShape* shape) const
{
    return std::find(begin(), end(), shape) != end();
}

bool IsLayersOnlyArchive()
{
    return g_layersOnly;
}

CLayersOnlyScope::CLayersOnlyScope() : m_previous(g_layersOnly)
{
    g_layersOnly = true;
}

CLayersOnlyScope::~CLayersOnlyScope()
{
    g_layersOnly = m_previous;
}

CLayer::CLayer() = default;

CLayer::CLayer(const CLayer& other)
    : CObject(), m_kind(other.m_kind), m_scaleIndex(other.m_scaleIndex), m_hidden(other.m_hidden),
      m_greyed(other.m_greyed), m_name(other.m_name), m_nextLinkKey(other.m_nextLinkKey)
{
}

CLayer::~CLayer()
{
    RemoveAll();
}

void CLayer::RemoveAll()
{
    InvalidateShapeIndex();
    m_links.DeleteAll();
    // Front first; the layer is empty while they go.
    CQVShapeArray shapes;
    shapes.swap(m_shapes);
    for (CQVShape* shape : shapes)
        delete shape;
}

void CLayer::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_greyed << m_hidden << m_name << std::int32_t(m_scaleIndex) << std::int32_t(m_kind);
        if (IsLayersOnlyArchive())
            return;
        ar.WriteCount(m_shapes.size());
        ar.ReserveObjects(m_shapes.size(), kMinShapeRecordBytes);
        for (const CQVShape* shape : m_shapes)
            ar.WriteOwnedObject(shape);
        m_links.Serialize(ar);
        ar << std::int32_t(m_nextLinkKey);
        return;
    }
    const std::uint32_t schema = ar.GetObjectSchema();
    std::int32_t scaleIndex = 0;
    std::int32_t kind = 0;
    ar >> m_greyed >> m_hidden >> m_name >> scaleIndex >> kind;
    m_scaleIndex = scaleIndex;
    m_kind = kind;
    if (IsLayersOnlyArchive())
        return;
    InvalidateShapeIndex();
    const std::uint64_t count = ar.ReadCount();
    ar.ReserveObjects(count, kMinShapeRecordBytes);
    m_shapes.reserve(m_shapes.size() + std::size_t(std::min(count, ar.GetBytesLeft() / kMinShapeRecordBytes)));
    for (std::uint64_t i = 0; i < count; ++i) {
        // A new shape, or one read before only through a reference (an area label its
        // owner's record carried, or a label's owner): the archive refuses a shape that a
        // layer, group or dimension owns already.
        std::unique_ptr<CObject> object(ar.ReadObject(RUNTIME_CLASS(CQVShape)));
        if (object == nullptr)
            throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        m_shapes.push_back(static_cast<CQVShape*>(object.release()));
    }
    if (!COwnSnapshotScope::Active())
        BringShapesIntoDrawableRange();
    if (schema == 0xFFFFFFFFu || schema >= 2) {
        m_links.Serialize(ar);
        std::int32_t nextKey = 0;
        ar >> nextKey;
        m_nextLinkKey = nextKey;
        // Links read as stored: drop those naming a shape of another layer (or one that
        // nobody owns), then the groups left too small. A shape inside a group keeps its links.
        if (!m_links.IsEmpty())
            KeepLinksOfHeldShapes();
    }
}

void CLayer::KeepLinksOfHeldShapes()
{
    // Only the linked shapes are looked for, in one walk of the layer and its groups: a layer
    // is read at every undo step, and few of its shapes are linked.
    std::unordered_set<const CQVShape*> linked;
    for (const auto& link : m_links)
        linked.insert(link->shape);
    std::unordered_set<const CQVShape*> held;
    std::vector<CQVShape*> nested;
    for (CQVShape* shape : m_shapes) {
        if (held.size() == linked.size())
            break;
        if (linked.contains(shape))
            held.insert(shape);
        if (shape->CountShapes() > 1) {
            nested.clear();
            shape->CollectShapes(nested);
            for (const CQVShape* member : nested)
                if (linked.contains(member))
                    held.insert(member);
        }
    }
    if (held.size() != linked.size()) {
        CLinkVertexList kept;
        for (const auto& link : m_links)
            if (held.contains(link->shape))
                kept.AddTail(std::make_unique<CLinkVertex>(*link));
        m_links = std::move(kept);
    }
    m_links.RemoveDanglingLinks();
}

bool CLayer::Draw(CDrawContext& context, bool isActive, bool hideText, const CQVShape* editedShape) const
{
    if (m_hidden)
        return false;
    const bool wasGray = context.grayMode;
    context.grayMode = m_greyed && !isActive;
    CDocUserInteraction& interaction = AppUserInteraction();
    bool aborted = false;
    // The clip's bounding box turns most shapes away before the exact region test, which is
    // far dearer: a small repaint of a large drawing then costs little.
    RECT clipBox{};
    const bool haveClipBox = context.dc != nullptr && context.dc->GetClipBox(&clipBox) != RGN_ERROR;
    // Cheaper still: the clip box in document units, wide enough that every shape outside it
    // maps outside the box, compares shapes without mapping them. Used only when mapping its
    // corners back shows that it is.
    LongRect docClip{};
    bool haveDocClip = false;
    if (haveClipBox && context.mapper != nullptr) {
        docClip = context.mapper->RectToDoc(
            {clipBox.left - 2, clipBox.top - 2, clipBox.right + 2, clipBox.bottom + 2});
        const RECT back = context.mapper->RectToView(docClip);
        haveDocClip = docClip.left < docClip.right && docClip.top < docClip.bottom &&
                      back.left < clipBox.left && back.top < clipBox.top && back.right >= clipBox.right &&
                      back.bottom >= clipBox.bottom;
    }
    for (auto it = m_shapes.rbegin(); it != m_shapes.rend(); ++it) {
        if (interaction.IsCancelKeyDown()) {
            aborted = true;
            break;
        }
        CQVShape* shape = *it;
        // Most shapes of a large drawing are turned away after a look at their extents, so the
        // walk waits mostly on memory: ask for the shapes a little ahead early.
        if (m_shapes.rend() - it > kPrefetchAhead)
            PrefetchShape(*(it + kPrefetchAhead));
        if (shape == editedShape || (hideText && IsTextShape(shape)))
            continue;
        LongRect box = *shape->GetExtents();
        shape->ExtendForPen(&box);
        if (haveDocClip && (box.right < docClip.left || box.left > docClip.right ||
                            box.bottom < docClip.top || box.top > docClip.bottom))
            continue;
        if (context.dc != nullptr && context.mapper != nullptr) {
            RECT device = context.mapper->RectToView(box);
            device.right += 1;
            device.bottom += 1;
            if (haveClipBox && (device.right <= clipBox.left || device.left >= clipBox.right ||
                                device.bottom <= clipBox.top || device.top >= clipBox.bottom))
                continue;
            if (!context.dc->RectVisible(device))
                continue;
        }
        shape->Draw(context);
    }
    context.grayMode = wasGray;
    return aborted;
}

void CLayer::GetExtents(LongRect& out, bool withoutPen) const
{
    out = LongRect{0, 0, -kFixedOne, -kFixedOne};
    bool first = true;
    for (CQVShape* shape : m_shapes) {
        LongRect box;
        shape->CalcExtents(&box);
        if (!withoutPen)
            shape->ExtendForPen(&box);
        if (first)
            out = box;
        else
            out.Union(box);
        first = false;
    }
}

int CLayer::GetShapeCount(bool deep) const
{
    if (!deep)
        return int(m_shapes.size());
    int count = 0;
    for (const CQVShape* shape : m_shapes)
        count += shape->CountShapes();
    return count;
}

bool CLayer::ContainsShape(const CQVShape* shape) const
{
    return std::any_of(m_shapes.begin(), m_shapes.end(), [&](CQVShape* s) { return ShapeHolds(s, shape); });
}

CQVShape* CLayer::HitTest(POINT point, const CMapper& mapper, bool skipText, bool intoGroups,
                          const CQVShape* startAfter) const
{
    const int count = int(m_shapes.size());
    int start = 0;
    int skipped = -1;
    if (startAfter != nullptr && count > 1) {
        skipped = Index().PositionOf(startAfter);
        if (skipped < 0)
            return nullptr;
        start = skipped + 1;
    }
    // Only shapes that can reach the point are tested, in the order of the walk: from start
    // to the back, then from the front.
    std::vector<int> near;
    ShapesNear(PixelReach(point, mapper), near);
    const auto from = std::lower_bound(near.begin(), near.end(), start);
    std::rotate(near.begin(), from, near.end());
    for (const int at : near) {
        if (at == skipped)
            continue;
        CQVShape* shape = m_shapes[std::size_t(at)];
        // Into groups, a group is not hit itself: the member under the point is.
        if (auto* group = intoGroups ? dynamic_cast<CQVGroupShape*>(shape) : nullptr)
            shape = group->FindShapeAt(point, mapper, true);
        else if (!shape->PtInShape(point, mapper))
            shape = nullptr;
        if (shape == nullptr || (skipText && IsTextShape(shape)))
            continue;
        return shape;
    }
    return nullptr;
}

void CLayer::NoteShapeChanged(CQVShape* shape) const
{
    if (m_indexStale || shape == nullptr)
        return;
    // Past a large share of the layer, one build is cheaper than the updates.
    if (CShapeIndex::TooManyMoved(m_changedShapes.size() + 1, m_shapes.size())) {
        InvalidateShapeIndex();
        return;
    }
    m_changedShapes.push_back(shape);
}

void CLayer::InvalidateShapeIndex() const
{
    m_indexStale = true;
    m_changedShapes.clear();
}

void CLayer::ReleaseShapeIndex() const
{
    InvalidateShapeIndex();
    m_index.reset();
}

CShapeIndex& CLayer::Index() const
{
    if (m_index == nullptr)
        m_index = std::make_unique<CShapeIndex>();
    // A list edited behind the layer's back shows in its size.
    bool build = m_indexStale || m_index->Size() != m_shapes.size();
    if (!build) {
        std::sort(m_changedShapes.begin(), m_changedShapes.end());
        m_changedShapes.erase(std::unique(m_changedShapes.begin(), m_changedShapes.end()),
                              m_changedShapes.end());
        for (CQVShape* shape : m_changedShapes) {
            const int at = m_index->PositionOf(shape);
            // A shape not in the layer's list (a group's member, one gone, one moved in the
            // order): only a build gets it right.
            if (at < 0 || m_shapes[std::size_t(at)] != shape || !m_index->Update(shape)) {
                build = true;
                break;
            }
        }
    }
    m_changedShapes.clear();
    if (build) {
        m_index->Build(m_shapes);
        m_indexStale = false;
    }
    return *m_index;
}

void CLayer::ShapesNear(const ShapeReach& rect, std::vector<int>& out) const
{
    Index().Query(rect, out);
}

void CLayer::ShapesNear(const ShapeReach& rect, std::vector<CQVShape*>& out) const
{
    std::vector<int> at;
    ShapesNear(rect, at);
    out.clear();
    out.reserve(at.size());
    for (const int i : at)
        out.push_back(m_shapes[std::size_t(i)]);
}

ShapeReach CLayer::PixelReach(POINT point, const CMapper& mapper) const
{
    // The hit tests look a few pixels round outlines (pen included) and handles.
    constexpr int kTolerance = 8;
    const int reach = kTolerance + Index().WidestPenPixels(mapper);
    const LongRect r =
        mapper.RectToDoc({point.x - reach, point.y - reach, point.x + reach + 1, point.y + reach + 1});
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

bool CLayer::ReplaceShape(CQVShape* oldShape, CQVShape* newShape)
{
    const int at = FindShape(oldShape);
    if (at < 0)
        return false;
    InvalidateShapeIndex();
    m_shapes.insert(m_shapes.begin() + at + 1, newShape);
    oldShape->RemoveLinks(m_links);
    m_shapes.erase(m_shapes.begin() + at);
    delete oldShape;
    return true;
}

bool CLayer::ReplaceShapeByList(CQVShape* oldShape, const CQVShapeArray& list)
{
    const int at = FindShape(oldShape);
    if (at < 0)
        return false;
    InvalidateShapeIndex();
    for (CQVShape* shape : list)
        m_shapes.insert(m_shapes.begin() + at + 1, shape);
    oldShape->RemoveLinks(m_links);
    m_shapes.erase(m_shapes.begin() + at);
    delete oldShape;
    return true;
}

bool CLayer::SetScaleIndex(int index, CZandrelDoc& document)
{
    return Rescale(index, document, document.GetScale(m_scaleIndex), document.GetScale(index), 0);
}

bool CLayer::Rescale(int newIndex, CZandrelDoc& document, const ScaleRatio& oldScale,
                     const ScaleRatio& newScale, double resolutionRatio)
{
    // Terms come from tables or the validated custom scale; a zero term still must not divide.
    std::int64_t num = std::int64_t(oldScale.second) * newScale.first;
    std::int64_t den = std::int64_t(newScale.second) * oldScale.first;
    if (num <= 0 || den <= 0)
        num = den = 1;
    const std::int64_t divisor = std::gcd(num, den);
    num /= divisor;
    den /= divisor;
    if (num > INT32_MAX || den > INT32_MAX)
        return false;
    if (den < num) {
        LongRect extents;
        GetExtents(extents, true);
        const int right = MulDiv(extents.right, int(num), int(den));
        const int bottom = MulDiv(extents.bottom, int(num), int(den));
        if (right == -1 || bottom == -1 || !document.FitsDrawingLimit(LongPoint{right, bottom}))
            return false;
    }
    const bool changesSize = num != den || (resolutionRatio != 0 && resolutionRatio != 1);
    InvalidateShapeIndex();
    bool asked = false;
    bool scaleText = true;
    for (CQVShape* shape : m_shapes) {
        if (IsTextShape(shape) && changesSize) {
            if (!asked) {
                scaleText = document.UserInteraction().AskYesNo(41218, false);
                asked = true;
            }
            if (!scaleText)
                continue;
        }
        shape->DoShapeScale(std::int32_t(num), std::int32_t(den), resolutionRatio);
    }
    if (resolutionRatio != 0 && m_kind != 0)
        m_kind = 3;
    m_scaleIndex = newIndex;
    return true;
}

bool CLayer::FindEdgeHandles(const CEdge& edge, int& out1, int& out2) const
{
    for (CQVShape* shape : m_shapes)
        if (shape->FindEdgeHandles(edge, &out1, &out2) != nullptr)
            return true;
    return false;
}

// Both look the layer's shapes up in the list through a hash table: a list of many shapes
// (the whole drawing selected) must not cost the layer's size times its own.

void CLayer::SortShapesInLayerOrder(CQVShapeArray& list, bool skipLocked) const
{
    if (list.empty())
        return;
    const std::unordered_set<const CQVShape*> listed(list.begin(), list.end());
    CQVShapeArray sorted;
    for (CQVShape* shape : m_shapes)
        if (listed.contains(shape) && !(skipLocked && shape->locked))
            sorted.push_back(shape);
    list = std::move(sorted);
}

int CLayer::FindFirstShapeInList(const CQVShapeArray& list) const
{
    if (list.empty())
        return -1;
    std::unordered_map<const CQVShape*, int> at;
    for (std::size_t i = list.size(); i-- > 0;)
        at[list[i]] = int(i); // the first place of a shape listed twice
    for (CQVShape* shape : m_shapes)
        if (const auto found = at.find(shape); found != at.end())
            return found->second;
    return -1;
}

void CLayer::ResolvePaletteRefs(CZandrelDoc& document)
{
    for (CQVShape* shape : m_shapes)
        if (!IsDimensionText(shape))
            shape->ResolvePaletteRefs(&document, true);
}

void CLayer::RecalcMeasures(CShapeView* view)
{
    for (CQVShape* shape : m_shapes)
        shape->UpdateMeasure(view);
}

void CLayer::BringShapesIntoDrawableRange()
{
    for (CQVShape* shape : m_shapes)
        if (shape->BringIntoDrawableRange())
            InvalidateShapeIndex();
}

void CLayer::InsertShape(int index, CQVShape* shape)
{
    if (index < 0 || index > int(m_shapes.size()))
        throw CInvalidArgException();
    InvalidateShapeIndex();
    m_shapes.insert(m_shapes.begin() + index, shape);
}

int CLayer::DetachShape(const CQVShape* shape)
{
    const int at = FindShape(shape);
    if (at >= 0) {
        InvalidateShapeIndex();
        m_shapes.erase(m_shapes.begin() + at);
    }
    return at;
}

int CLayer::FindShape(const CQVShape* shape) const
{
    const auto it = std::find(m_shapes.begin(), m_shapes.end(), shape);
    return it == m_shapes.end() ? -1 : int(it - m_shapes.begin());
}
