// Area labels and vertex links of shapes.

#include "document/LinkVertex.h"
#include "shapes/DimensionServices.h"
#include "shapes/LinkVertexContext.h"
#include "shapes/QVShape.h"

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

void CQVShape::ShowAreaLabel(bool, CShapeView*)
{
}

void CQVShape::RemoveAreaLabel(CShapeView*)
{
}

void CQVShape::UpdateMeasure(CShapeView*)
{
}

void CQVShape::PropagateLinks(CLinkVertexContext*)
{
}

void CQVShape::FollowLinkedVertex(CShapeView*, int, CQVShape*, int)
{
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

void CQVShape::RecordReplacement(CQVShape*, CQVShape*)
{
}

void CQVShape::QueueForDeletion(CQVShape*)
{
}

void CQVShape::CopyLinksOfClones(CLinkVertexList&)
{
}
