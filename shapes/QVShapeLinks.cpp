// Area labels and vertex links of shapes.

#include "dimensions/units/DimUnit.h"
#include "document/links/LinkVertex.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "platform/Exception.h"
#include "shapes/DimensionServices.h"
#include "shapes/records/LinkVertexContext.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVShape.h"
#include "shapes/ShapeDocument.h"
#include "shapes/ShapeView.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

// The old label is deleted before the new one is stored, so the label passed in must not be the
// one already attached. Null only clears the attachment.
void CQVShape::SetAreaLabel(CQVDimStr* label)
{
    CDimensionServices* dims = GetDimensionServices();
    if (CQVDimStr* old = GetAttachedLabel(); old && dims)
        delete dims->LabelAsShape(old);
    SetAttachedLabel(label);
    if (label && dims)
        dims->SetLabelOwner(label, this);
}

// Ownership passes to the caller: the label is neither deleted nor told of a new owner, and this
// shape merely forgets it.
CQVDimStr* CQVShape::DetachAreaLabel()
{
    CQVDimStr* label = GetAttachedLabel();
    SetAttachedLabel(nullptr);
    return label;
}

// Deletes the label directly, without telling a view or document. For a label that stands in a
// document, ShowAreaLabel(false) is the route that also deselects it and has the document delete
// it.
void CQVShape::DeleteAreaLabel()
{
    CDimensionServices* dims = GetDimensionServices();
    if (CQVDimStr* label = GetAttachedLabel(); label && dims)
        delete dims->LabelAsShape(label);
    SetAttachedLabel(nullptr);
}

bool CQVShape::HasAreaLabel() const
{
    return HasArea() && GetAttachedLabel() != nullptr;
}

// Stricter than HasAreaLabel in one way: an attached label that the services report as not shown
// gives null here. It does not test HasArea.
CQVDimStr* CQVShape::GetAreaLabel() const
{
    const CDimensionServices* dims = GetDimensionServices();
    CQVDimStr* label = GetAttachedLabel();
    return (label && dims && dims->IsLabelShown(label)) ? label : nullptr;
}

CQVShape* CQVShape::GetAttachedLabelShape() const
{
    CQVDimStr* label = GetAttachedLabel();
    const CDimensionServices* dims = GetDimensionServices();
    return label != nullptr && dims != nullptr ? dims->LabelAsShape(label) : nullptr;
}

namespace {

void Invalidate(CShapeView* view, CQVShape* shape)
{
    if (view != nullptr && shape != nullptr)
        view->InvalidateShape(shape, true);
}

} // namespace

void CQVShape::OffsetAreaLabel(const LongPoint& delta, CShapeView* view)
{
    if (GetAreaLabel() == nullptr)
        return;
    CQVShape* labelShape = GetAttachedLabelShape();
    if (labelShape == nullptr)
        return;
    // Invalidated before and after the move, so that both the place it leaves and the place it
    // reaches are repainted.
    Invalidate(view, labelShape);
    labelShape->DoShapeOffset(delta);
    Invalidate(view, labelShape);
}

void CQVShape::ShowAreaLabel(bool show, CShapeView* view)
{
    CDimensionServices* dims = GetDimensionServices();
    if (view == nullptr || dims == nullptr)
        return;
    CShapeDocument* document = view->GetShapeDocument();
    if (!show) {
        if (GetAttachedLabel() == nullptr)
            return;
        CQVShape* labelShape = dims->LabelAsShape(GetAttachedLabel());
        // The view lets go of the label while the shape still exists, and the pointer of this
        // shape is cleared before the document deletes the label, so that nothing called during
        // the deletion finds it through this shape.
        view->DeselectShape(labelShape, false);
        view->InvalidateShape(labelShape, true);
        SetAttachedLabel(nullptr);
        document->DeleteShape(labelShape);
        return;
    }
    // Showing twice adds no second label. The text of an existing one is refreshed by
    // UpdateMeasure.
    if (GetAttachedLabel() != nullptr)
        return;

    // The label belongs to this code until the document takes it.
    CQVDimStr* label = dims->NewAreaLabel(true, this);
    std::unique_ptr<CQVShape> labelShape(dims->LabelAsShape(label));
    const MeasureScale scale = document->GetDimUnit().ShownMeasureScale(document->GetActiveLayerScale());
    {
        // The device context and the draw context built on it live only for this block: they serve
        // to set the text and are gone before the document and the view are called.
        std::unique_ptr<CDC> dc = view->CreateClientDC();
        CDrawContext draw(dc.get(), &view->GetMapper());
        dims->SetLabelStrings(label, &draw, document->FormatArea(GetArea(scale)), {}, {});
        labelShape->SetPenModel(*GetPenModel());
        labelShape->SetFillModel(*GetFillModel());
        labelShape->ApplyTextParams(document->GetCurrentTextParams(), 0, &draw);
    }
    labelShape->SetShapeHandle(0, extents.Center());
    labelShape->UpdateExtents();
    labelShape->SetDatumType(kDatumCentre);

    SetAttachedLabel(label);
    // After release() the smart pointer is null, so the selection below has to reach the shape
    // through the label again.
    document->AddShape(labelShape.release(), nullptr);
    view->SelectShape(dims->LabelAsShape(label), true, false);
}

// Without a view the label stays, because ShowAreaLabel returns before it does anything.
void CQVShape::RemoveAreaLabel(CShapeView* view)
{
    if (HasArea() && GetAttachedLabel() != nullptr)
        ShowAreaLabel(false, view);
}

// Rewrites the text of the attached label from the current area, in the unit and layer scale of
// the document. The label is invalidated on both sides of UpdateExtents because new text can cover
// a different area than the old.
void CQVShape::UpdateMeasure(CShapeView* view)
{
    CDimensionServices* dims = GetDimensionServices();
    CQVDimStr* areaLabel = GetAttachedLabel();
    if (view == nullptr || dims == nullptr || !HasArea() || areaLabel == nullptr)
        return;
    CShapeDocument* document = view->GetShapeDocument();
    CQVShape* labelShape = dims->LabelAsShape(areaLabel);
    const MeasureScale scale = document->GetDimUnit().ShownMeasureScale(document->GetActiveLayerScale());
    view->InvalidateShape(labelShape, true);
    {
        std::unique_ptr<CDC> dc = view->CreateClientDC();
        CDrawContext draw(dc.get(), &view->GetMapper());
        dims->SetLabelStrings(areaLabel, &draw, document->FormatArea(GetArea(scale)), {}, {});
    }
    labelShape->UpdateExtents();
    view->InvalidateShape(labelShape, true);
}

namespace {

// Where each shape's links and each key's links stand in the list, in list order: the scans
// of a propagation look their links up instead of walking the whole list each time.
class CLinkIndex {
public:
    explicit CLinkIndex(const CLinkVertexList& list) { Build(list); }

    // A follower may change the list as it moves: the index follows a change of its size.
    void Refresh(const CLinkVertexList& list)
    {
        // Only a changed count triggers a rebuild. A change that keeps the size goes unnoticed
        // here, so users of the index must still compare the shape or key of the entry they find.
        if (list.GetCount() != m_count)
            Build(list);
    }
    const std::vector<int>& OfShape(const CQVShape* shape) const { return Lookup(m_byShape, shape); }
    const std::vector<int>& OfKey(int key) const { return Lookup(m_byKey, key); }

private:
    template <typename Map, typename Key>
    static const std::vector<int>& Lookup(const Map& map, const Key& key)
    {
        static const std::vector<int> none;
        const auto it = map.find(key);
        return it != map.end() ? it->second : none;
    }
    void Build(const CLinkVertexList& list)
    {
        m_byShape.clear();
        m_byKey.clear();
        m_count = list.GetCount();
        // Ascending order matters: the front of a key's vector is its first link in the list. With
        // keys 5, -2, -2, -2, 5, OfKey(5) gives 0 and 4, and OfKey(-2) gives 1, 2 and 3.
        for (int i = 0; i < m_count; ++i) {
            m_byShape[list[i].shape].push_back(i);
            m_byKey[list[i].key].push_back(i);
        }
    }

    std::unordered_map<const CQVShape*, std::vector<int>> m_byShape;
    std::unordered_map<int, std::vector<int>> m_byKey;
    int m_count = -1;
};

} // namespace

// Moves everything linked to this shape, then what is linked to those shapes, and so on. Shapes
// recorded in the context are not taken again, which is what ends a ring of links.
void CQVShape::PropagateLinks(CLinkVertexContext* context)
{
    if (context == nullptr || context->links == nullptr)
        return;
    if (!context->followersChecked) {
        CQVShape* self = this;
        context->CheckFollowersUnlocked(std::span<CQVShape* const>(&self, 1));
    }
    CLinkVertexList& list = *context->links;
    CShapeView* view = context->view;
    CLinkIndex index(list);

    // Depth first, as each follower moving its own followers in turn would, but on a work
    // list: a long chain neither exhausts the stack nor rescans what moved.
    std::vector<CQVShape*> pending{this};
    // The starting shape skips the repaint and the group branch. If it is itself a group, that
    // branch would call PropagateLinks on the same shape again.
    bool first = true;
    while (!pending.empty()) {
        CQVShape* mover = pending.back();
        pending.pop_back();
        if (!first) {
            Invalidate(view, mover);
            // A group hands each member a context of its own.
            if (mover->IsKindOf(RUNTIME_CLASS(CQVGroupShape))) {
                mover->PropagateLinks(context);
                continue;
            }
        }
        first = false;

        std::vector<CQVShape*> followers;
        std::unordered_set<const CQVShape*> taken;
        // Called before a follower moves, so the invalidation covers its old place and a locked
        // shape is refused while still unmoved. A shape reached through several links is queued
        // once.
        auto take = [&](CQVShape* shape) {
            if (shape->locked)
                throw CUserException();
            Invalidate(view, shape);
            if (taken.insert(shape).second)
                followers.push_back(shape);
        };

        // By index, and with the fields copied out: a follower may change the list as it moves.
        index.Refresh(list);
        const std::vector<int> own = index.OfShape(mover);
        for (int i : own) {
            // The copied positions may be stale after a follower changed the list; an entry that
            // is gone or now names another shape is skipped.
            if (i >= list.GetCount() || list[i].shape != mover)
                continue;
            const int key = list[i].key;
            const int vertex = list[i].vertex;
            index.Refresh(list);
            const std::vector<int> group = index.OfKey(key);
            if (group.empty())
                continue;
            // A negative key marks a dimension's group: its first link names the dimension, and
            // the next two list entries supply the start and end vertices. With the head at 4 in a
            // list of 6, the start vertex comes from entry 5 and the end vertex is -1.
            if (key < 0) {
                const int head = group.front();
                CQVShape* dimension = list[head].shape;
                if (dimension == nullptr || dimension == mover || context->Contains(dimension))
                    continue;
                const int dimensionVertex = list[head].vertex;
                const int startVertex = head + 1 < list.GetCount() ? list[head + 1].vertex : -1;
                const int endVertex = head + 2 < list.GetCount() ? list[head + 2].vertex : -1;
                take(dimension);
                dimension->FollowLinkedDim(view, dimensionVertex, mover, startVertex, endVertex);
                Invalidate(view, dimension);
            } else {
                // For other keys, each link sharing the key brings its own vertex to the mover's
                // vertex, unless its shape is already in the context.
                for (int j : group) {
                    if (j >= list.GetCount() || list[j].key != key)
                        continue;
                    CQVShape* other = list[j].shape;
                    if (other == nullptr || context->Contains(other))
                        continue;
                    const int otherVertex = list[j].vertex;
                    take(other);
                    other->FollowLinkedVertex(view, otherVertex, mover, vertex);
                }
            }
        }

        // Added only after all links of the mover are handled. Added earlier, a shape joined to
        // the mover at two vertices would follow the first and be skipped for the second.
        context->Add(followers);
        // The last follower goes first, as it did when each recursed in turn.
        pending.insert(pending.end(), followers.begin(), followers.end());
    }
}

void CQVShape::FollowLinkedVertex(CShapeView* view, int vertex, CQVShape* other, int otherVertex)
{
    // A link read from a file may name a vertex its shape does not have.
    if (view == nullptr || other == nullptr || vertex < 0 || otherVertex < 0 ||
        vertex >= GetNumShapePoints() || otherVertex >= other->GetNumShapePoints())
        return;
    // The move runs as a tracking operation on the vertex: create a context, feed it the other
    // shape's point as the target, complete it.
    std::unique_ptr<CTrackContext> context = TrackCreateContext(vertex, nullptr, view->GetMapper());
    if (!context)
        return;
    // Taken before tracking, so the label can later shift by as much as the centre did: from (10,
    // 10) to (15, 10) moves it by (5, 0).
    const LongPoint centre = GetExtents()->Center();
    context->view = view;
    LongPoint target;
    other->GetShapePoint(&target, otherVertex);
    TrackFeedback(target, *context);
    TrackComplete(*context);
    context.reset();

    OffsetAreaLabel(GetExtents()->Center() - centre, view);
    UpdateMeasure(view);
    RefreshDatum();
    Invalidate(view, this);
}

// The base ignores the call, yet PropagateLinks still counts the shape as a follower and goes on
// to its links.
void CQVShape::FollowLinkedDim(CShapeView*, int, CQVShape*, int, int)
{
}

bool CQVShape::RemoveLinks(CLinkVertexList& list)
{
    return list.RemoveShapeLinks(this);
}

void CQVShape::CopyLinks(CLinkVertexList& list, const CQVShape* source)
{
    list.ReplaceShape(source, this);
}

// The result is a flag, 1 for found and 0 for not, rather than a position in the list.
int CQVShape::FindLink(const CLinkVertexList& list, int vertex, CQVShape** otherShape) const
{
    return list.FindLink(this, vertex, otherShape) ? 1 : 0;
}

namespace {

// Shapes replaced by map operations, until CopyLinksOfClones completes the replacement: the
// map re-points links, the queued shapes are deleted.
std::unordered_map<CQVShape*, CQVShape*>& Replacements()
{
    static std::unordered_map<CQVShape*, CQVShape*> map;
    return map;
}

std::deque<std::unique_ptr<CQVShape>>& PendingDeletions()
{
    static std::deque<std::unique_ptr<CQVShape>> shapes;
    return shapes;
}

} // namespace

// Recording the same shape again overwrites its earlier replacement. Neither pointer is owned by
// the map.
void CQVShape::RecordReplacement(CQVShape* replaced, CQVShape* replacement)
{
    Replacements()[replaced] = replacement;
}

// Takes ownership, so a shape may be queued only once. It stays alive until CopyLinksOfClones
// because links may still name it.
void CQVShape::QueueForDeletion(CQVShape* shape)
{
    if (shape != nullptr)
        PendingDeletions().emplace_back(shape);
}

void CQVShape::CopyLinksOfClones(CLinkVertexList& list)
{
    auto& replacements = Replacements();
    // Links are re-pointed before the queue is emptied. The other way round, RemoveLinks would
    // drop the links that the replacements are to take over.
    for (const auto& [replaced, replacement] : replacements)
        list.ReplaceShape(replaced, replacement);
    replacements.clear();

    auto& pending = PendingDeletions();
    while (!pending.empty()) {
        // Taken off the queue first, then stripped of its remaining links, and deleted at the end
        // of the pass, so no link in this list outlives its shape.
        std::unique_ptr<CQVShape> shape = std::move(pending.front());
        pending.pop_front();
        shape->RemoveLinks(list);
    }
}
