#include "document/ShapeListData.h"

#include "dimensions/QVDimStr.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "document/links/LinkVertex.h"
#include "platform/Exception.h"
#include "platform/ThrowBadFormat.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/DimensionServices.h"
#include "shapes/QVShape.h"

#include <algorithm>
#include <unordered_set>

namespace {

// A copy made for the block goes with the label it owns.
void DeleteCopy(std::unique_ptr<CQVShape> copy)
{
    if (copy)
        copy->DeleteAreaLabel();
}

// Every shape the links of a block may name: the shapes and what their groups hold.
std::unordered_set<const CQVShape*> LinkableShapes(const std::vector<std::unique_ptr<CQVShape>>& shapes)
{
    std::unordered_set<const CQVShape*> linkable;
    for (const auto& shape : shapes)
        CollectWithMembers(*shape, linkable);
    return linkable;
}

void ReadBlock(CArchive& ar, CShapeListData& out)
{
    ar >> out.resolutionCode >> out.scaleIndex >> out.reference;
    if (out.resolutionCode != 28 && out.resolutionCode != 72 && out.resolutionCode != 86)
        ThrowBadFormat();
    if (out.scaleIndex < -1 ||
        out.scaleIndex >= std::max(CScaleTable::kEnglishCount, CScaleTable::kMetricCount))
        ThrowBadFormat();

    std::int32_t fillCount = 0;
    ar >> fillCount;
    // Each entry takes at least its index and kind.
    if (fillCount < 0 || fillCount > kShapeListFillIndexes ||
        std::uint64_t(fillCount) * 8 > ar.GetBytesLeft())
        ThrowBadFormat();
    std::vector<bool> listed(kShapeListFillIndexes, false);
    out.fills.reserve(std::size_t(fillCount));
    for (std::int32_t i = 0; i < fillCount; ++i) {
        ShapeListFill fill;
        ar >> fill.sourceIndex;
        if (fill.sourceIndex < 0 || fill.sourceIndex >= kShapeListFillIndexes ||
            listed[std::size_t(fill.sourceIndex)])
            ThrowBadFormat();
        listed[std::size_t(fill.sourceIndex)] = true;
        ar >> fill.entry;
        out.fills.push_back(std::move(fill));
    }

    std::int32_t shapeCount = 0;
    ar >> shapeCount;
    // Each shape takes at least a two-byte tag.
    if (shapeCount < 0 || std::uint64_t(shapeCount) * 2 > ar.GetBytesLeft())
        ThrowBadFormat();
    const CDimensionServices* dims = GetDimensionServices();
    std::unordered_set<CObject*> labels;
    out.shapes.reserve(std::size_t(shapeCount));
    for (std::int32_t i = 0; i < shapeCount; ++i) {
        CQVShape* read = nullptr;
        ar >> read;
        std::unique_ptr<CQVShape> shape(read);
        // A dimension text never travels on its own; a label only inside its shape.
        if (!shape || shape->IsKindOf(RUNTIME_CLASS(CQVDimStr)))
            ThrowBadFormat();
        // The shape takes its label from the archive at once: a label of one shape only,
        // which nothing else owns (one another shape or a group holds is damage).
        if (CQVDimStr* label = shape->GetAttachedLabel()) {
            CObject* object = dims != nullptr ? dims->LabelAsShape(label) : nullptr;
            if (object == nullptr || labels.contains(object) || !ar.ClaimObject(object)) {
                shape->DetachAreaLabel();
                ThrowBadFormat();
            }
            labels.insert(object);
        }
        out.shapes.push_back(std::move(shape));
    }
    // Anything else read only by reference (a label of a grouped shape) belongs to nobody.
    if (ar.HoldsUnownedObjects())
        ThrowBadFormat();

    // Every fill index a shape names must be one the block lists (one element more marks the
    // indexes past them).
    std::vector<int> used(std::size_t(kShapeListFillIndexes) + 1, 0);
    for (const auto& shape : out.shapes) {
        shape->MarkUsedPatterns(nullptr, used);
        if (CQVShape* label = shape->GetAttachedLabelShape())
            label->MarkUsedPatterns(nullptr, used);
    }
    for (std::size_t i = 0; i < used.size(); ++i)
        if (used[i] != 0 && (i >= listed.size() || !listed[i]))
            ThrowBadFormat();

    out.links.Serialize(ar);
    const std::unordered_set<const CQVShape*> linkable = LinkableShapes(out.shapes);
    for (const auto& link : out.links) {
        const bool handle = link->vertex >= 0 && link->vertex < link->shape->GetNumShapeHandles();
        if (link->key == 0 || !linkable.contains(link->shape) || (!handle && link->vertex != kWholeShapeLinkVertex))
            ThrowBadFormat();
        link->mark = false;
    }
    if (ar.HoldsUnownedObjects())
        ThrowBadFormat();
    out.links.RemoveDanglingLinks();

    // Blocks of older writers end with the links.
    if (ar.GetBytesLeft() >= 8) {
        ScaleRatio custom;
        ar >> custom.first >> custom.second;
        if (custom.first <= 0 || custom.second <= 0)
            ThrowBadFormat();
        out.customScale = custom;
    }
}

} // namespace

void CollectWithMembers(CQVShape& shape, std::unordered_set<const CQVShape*>& out)
{
    std::vector<CQVShape*> leaves;
    shape.CollectShapes(leaves);
    out.insert(&shape);
    out.insert(leaves.begin(), leaves.end());
}

void CopyLinksAmong(const CLinkVertexList& links, const std::unordered_set<const CQVShape*>& shapes,
                    CLinkVertexList& out)
{
    for (const auto& link : links)
        if (shapes.contains(link->shape))
            out.AddTail(link->key, link->shape, link->vertex);
    out.RemoveDanglingLinks();
}

void AppendLinksWithFreshKeys(const CLinkVertexList& links, CLayer& layer)
{
    int lastKey = 0;
    int newKey = 0;
    for (const auto& link : links) {
        if (newKey == 0 || link->key != lastKey) {
            lastKey = link->key;
            newKey = ++layer.m_nextLinkKey;
        }
        layer.m_links.AddTail(lastKey < 0 ? -newKey : newKey, link->shape, link->vertex);
    }
}

CShapeListData::~CShapeListData()
{
    links.DeleteAll();
    for (auto& shape : shapes)
        DeleteCopy(std::move(shape));
}

LongPoint ShapeListReference(const std::vector<CQVShape*>& shapes, bool boxOrigin)
{
    LongPoint reference{0, 0};
    if (shapes.empty())
        return reference;
    if (!boxOrigin && shapes.size() == 1) {
        shapes.front()->GetDatum(&reference);
        return reference;
    }
    LongRect box = *shapes.front()->GetExtents();
    for (CQVShape* shape : shapes)
        box.Union(*shape->GetExtents());
    return {box.left, box.top};
}

std::vector<std::uint8_t> MakeShapeList(CZandrelDoc& document, const CLayer& layer,
                                        const std::vector<CQVShape*>& shapes, const LongPoint& reference)
{
    // The links of the selected shapes and what their groups hold may travel.
    std::unordered_set<const CQVShape*> travelling;
    for (CQVShape* shape : shapes)
        CollectWithMembers(*shape, travelling);
    CLinkVertexList links;
    CopyLinksAmong(layer.m_links, travelling, links);

    CQVShapeArray sorted(shapes.begin(), shapes.end());
    layer.SortShapesInLayerOrder(sorted, false);

    // Copies from the front-most to the back-most; the block lists them back to front.
    std::vector<std::unique_ptr<CQVShape>> copies;
    std::unordered_set<const CQVShape*> copied;
    std::vector<int> used(std::size_t(kShapeListFillIndexes) + 1, 0);
    for (CQVShape* shape : sorted) {
        std::unique_ptr<CQVShape> copy = shape->Clone();
        copy->CopyLinks(links, shape);
        if (copy->IsKindOf(RUNTIME_CLASS(CQVDimStr))) {
            // Its dimension carries it; links that named the copy go with their groups.
            copy->RemoveLinks(links);
            DeleteCopy(std::move(copy));
            continue;
        }
        copy->ResolvePaletteRefs(&document, false);
        copy->MarkUsedPatterns(&document, used);
        if (CQVShape* label = copy->GetAttachedLabelShape()) {
            label->ResolvePaletteRefs(&document, false);
            label->MarkUsedPatterns(&document, used);
        }
        CollectWithMembers(*copy, copied);
        copies.push_back(std::move(copy));
    }
    std::reverse(copies.begin(), copies.end());
    // Links still naming a source shape (one that no copy replaced) must not travel: the
    // archive would write the source itself.
    CLinkVertexList kept;
    CopyLinksAmong(links, copied, kept);

    // Only entries the block can name go into it; a shape naming another (a damaged drawing)
    // is written as it is and refused by the reader rather than pasted wrong.
    const CPackedItemArray& fillList = document.GetFillList();
    std::vector<int> written;
    for (int i = 0; i < kShapeListFillIndexes; ++i)
        if (used[std::size_t(i)] != 0 && std::size_t(i) < fillList.size())
            written.push_back(i);

    CMemFile file(0x40000);
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar << std::int32_t(document.m_resolutionCode) << std::int32_t(layer.m_scaleIndex) << reference;
        ar << std::int32_t(written.size());
        for (int i : written)
            ar << std::int32_t(i) << fillList[std::size_t(i)];
        ar << std::int32_t(copies.size());
        for (const auto& copy : copies)
            ar.WriteObject(copy.get());
        kept.Serialize(ar);
        // The custom scale, so that a drawing at another custom scale places the shapes at
        // their real size.
        ar << document.m_customScale.first << document.m_customScale.second;
        ar.Close();
    }
    kept.DeleteAll();
    links.DeleteAll();
    for (auto& copy : copies)
        DeleteCopy(std::move(copy));
    return file.Detach();
}

bool ReadShapeList(std::span<const std::uint8_t> bytes, CShapeListData& out, std::string* error)
{
    // Read into a fresh record, so that a refusal leaves nothing behind.
    auto read = std::make_unique<CShapeListData>();
    try {
        std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
        CMemFile file(copy.data(), copy.size());
        CArchive ar(&file, CArchive::load, 4096);
        ar.m_strFileName = "shape list";
        ReadBlock(ar, *read);
        // Within what the drawing code draws, as a drawing's shapes are read.
        for (const auto& shape : read->shapes)
            shape->BringIntoDrawableRange();
    } catch (const CException& e) {
        if (error != nullptr)
            *error = e.GetErrorMessage();
        out.links.DeleteAll();
        for (auto& shape : out.shapes)
            DeleteCopy(std::move(shape));
        out.shapes.clear();
        out.fills.clear();
        out.customScale.reset();
        return false;
    }
    out.resolutionCode = read->resolutionCode;
    out.scaleIndex = read->scaleIndex;
    out.reference = read->reference;
    out.fills = std::move(read->fills);
    out.shapes = std::move(read->shapes);
    out.links = std::move(read->links);
    out.customScale = read->customScale;
    return true;
}
