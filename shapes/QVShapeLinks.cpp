// Area labels and vertex links of shapes.

#include "document/links/LinkVertex.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/DC.h"
#include "platform/Exception.h"
#include "shapes/DimensionServices.h"
#include "shapes/records/LinkVertexContext.h"
#include "shapes/QVShape.h"
#include "shapes/ShapeDocument.h"
#include "shapes/ShapeView.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

void CQVShape::SetAreaLabel(CQVDimStr* label)
{
    CDimensionServices* dims = GetDimensionServices();
    if (areaLabel && dims)
        delete dims->LabelAsShape(areaLabel);
    areaLabel = label;
    if (areaLabel && dims)
        dims->SetLabelOwner(areaLabel, this);
}

CQVDimStr* CQVShape::DetachAreaLabel()
{
    CQVDimStr* label = areaLabel;
    areaLabel = nullptr;
    return label;
}

void CQVShape::DeleteAreaLabel()
{
    CDimensionServices* dims = GetDimensionServices();
    if (areaLabel && dims)
        delete dims->LabelAsShape(areaLabel);
    areaLabel = nullptr;
}

bool CQVShape::HasAreaLabel() const
{
    return HasArea() && areaLabel != nullptr;
}

CQVDimStr* CQVShape::GetAreaLabel() const
{
    const CDimensionServices* dims = GetDimensionServices();
    return (areaLabel && dims && dims->IsLabelShown(areaLabel)) ? areaLabel : nullptr;
}

namespace {

void Invalidate(CShapeView* view, CQVShape* shape)
{
    if (view != nullptr && shape != nullptr)
        view->InvalidateShape(shape, true);
}

} // namespace

void CQVShape::ShowAreaLabel(bool show, CShapeView* view)
{
    CDimensionServices* dims = GetDimensionServices();
    if (view == nullptr || dims == nullptr)
        return;
    CShapeDocument* document = view->GetShapeDocument();
    if (!show) {
        if (areaLabel == nullptr)
            return;
        CQVShape* labelShape = dims->LabelAsShape(areaLabel);
        view->DeselectShape(labelShape, false);
        view->InvalidateShape(labelShape, true);
        areaLabel = nullptr;
        document->DeleteShape(labelShape);
        return;
    }
    if (areaLabel != nullptr)
        return;

    // The label belongs to this code until the document takes it.
    CQVDimStr* label = dims->NewAreaLabel(true, this);
    std::unique_ptr<CQVShape> labelShape(dims->LabelAsShape(label));
    const ScaleRatio scale = document->GetActiveLayerScale();
    {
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

    areaLabel = label;
    document->AddShape(labelShape.release(), nullptr);
    view->SelectShape(dims->LabelAsShape(label), true, false);
}

void CQVShape::RemoveAreaLabel(CShapeView* view)
{
    if (HasArea() && areaLabel != nullptr)
        ShowAreaLabel(false, view);
}

void CQVShape::UpdateMeasure(CShapeView* view)
{
    CDimensionServices* dims = GetDimensionServices();
    if (view == nullptr || dims == nullptr || !HasArea() || areaLabel == nullptr)
        return;
    CShapeDocument* document = view->GetShapeDocument();
    CQVShape* labelShape = dims->LabelAsShape(areaLabel);
    const ScaleRatio scale = document->GetActiveLayerScale();
    view->InvalidateShape(labelShape, true);
    {
        std::unique_ptr<CDC> dc = view->CreateClientDC();
        CDrawContext draw(dc.get(), &view->GetMapper());
        dims->SetLabelStrings(areaLabel, &draw, document->FormatArea(GetArea(scale)), {}, {});
    }
    labelShape->UpdateExtents();
    view->InvalidateShape(labelShape, true);
}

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

    std::vector<CQVShape*> followers;
    auto take = [&](CQVShape* shape) {
        if (shape->locked)
            throw CUserException();
        Invalidate(view, shape);
        if (std::find(followers.begin(), followers.end(), shape) == followers.end())
            followers.push_back(shape);
    };

    // By index, and with the fields copied out: a follower may change the list as it moves.
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list[i].shape != this)
            continue;
        const int key = list[i].key;
        const int vertex = list[i].vertex;
        if (key < 0) {
            int head = 0;
            while (head < list.GetCount() && list[head].key != key)
                ++head;
            CQVShape* dimension = list[head].shape;
            if (dimension == nullptr || dimension == this || context->Contains(dimension))
                continue;
            const int dimensionVertex = list[head].vertex;
            const int startVertex = head + 1 < list.GetCount() ? list[head + 1].vertex : -1;
            const int endVertex = head + 2 < list.GetCount() ? list[head + 2].vertex : -1;
            take(dimension);
            dimension->FollowLinkedDim(view, dimensionVertex, this, startVertex, endVertex);
            Invalidate(view, dimension);
        } else {
            for (int j = 0; j < list.GetCount(); ++j) {
                CQVShape* other = list[j].shape;
                if (list[j].key != key || other == nullptr || context->Contains(other))
                    continue;
                const int otherVertex = list[j].vertex;
                take(other);
                other->FollowLinkedVertex(view, otherVertex, this, vertex);
            }
        }
    }

    context->shapes.insert(context->shapes.end(), followers.begin(), followers.end());
    for (auto it = followers.rbegin(); it != followers.rend(); ++it) {
        Invalidate(view, *it);
        (*it)->PropagateLinks(context);
    }
}

void CQVShape::FollowLinkedVertex(CShapeView* view, int vertex, CQVShape* other, int otherVertex)
{
    // A link read from a file may name a vertex its shape does not have.
    if (view == nullptr || other == nullptr || vertex < 0 || otherVertex < 0 ||
        vertex >= GetNumShapePoints() || otherVertex >= other->GetNumShapePoints())
        return;
    std::unique_ptr<CTrackContext> context = TrackCreateContext(vertex, nullptr, view->GetMapper());
    if (!context)
        return;
    const LongPoint centre = GetExtents()->Center();
    context->view = view;
    LongPoint target;
    other->GetShapePoint(&target, otherVertex);
    TrackFeedback(target, *context);
    TrackComplete(*context);
    context.reset();

    if (CQVDimStr* label = GetAreaLabel()) {
        CQVShape* labelShape = GetDimensionServices()->LabelAsShape(label);
        Invalidate(view, labelShape);
        labelShape->DoShapeOffset(GetExtents()->Center() - centre);
        Invalidate(view, labelShape);
    }
    UpdateMeasure(view);
    RefreshDatum();
    Invalidate(view, this);
}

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

void CQVShape::RecordReplacement(CQVShape* replaced, CQVShape* replacement)
{
    Replacements()[replaced] = replacement;
}

void CQVShape::QueueForDeletion(CQVShape* shape)
{
    if (shape != nullptr)
        PendingDeletions().emplace_back(shape);
}

void CQVShape::CopyLinksOfClones(CLinkVertexList& list)
{
    auto& replacements = Replacements();
    for (const auto& [replaced, replacement] : replacements)
        list.ReplaceShape(replaced, replacement);
    replacements.clear();

    auto& pending = PendingDeletions();
    while (!pending.empty()) {
        std::unique_ptr<CQVShape> shape = std::move(pending.front());
        pending.pop_front();
        shape->RemoveLinks(list);
    }
}
