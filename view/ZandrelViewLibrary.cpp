// Library items and the view: an item's drawing or picture dropped into the view becomes shapes
// of the active layer; the selection becomes an item's drawing for a drag to a library.

#include "view/ZandrelView.h"

#include "dimensions/QVDimStr.h"
#include "document/Layer.h"
#include "document/ShapeListData.h"
#include "document/ZandrelDoc.h"
#include "library/LibraryItem.h"
#include "platform/commands/KeyState.h"
#include "platform/commands/TrackEventSource.h"
#include "platform/drawing/Graphics.h"
#include "platform/images/Dib.h"
#include "platform/images/PngCodec.h"
#include "platform/text/CodePage.h"
#include "shapes/DimensionServices.h"
#include "shapes/QVShape.h"
#include "shapes/QVText.h"
#include "view/StringIds.h"

#include <numeric>
#include <unordered_set>

namespace {

} // namespace

// Carries shapes between the view and library items in both directions. A dropped item goes
// through PlaceLibraryItem, which adds its picture or clones of its first layer's shapes to the
// active layer, while MakeLibraryItem clones the selection into a small drawing of its own. Both
// work on clones and filter links twice: first to those among the source shapes, then, after
// re-pointing, to those among the copies. Shapes are stored relative to a reference point, which
// is why placing them only has to add the drop position.
bool CZandrelView::OnLibraryItemDropped(std::uint32_t packedClient, std::unique_ptr<CLibraryItem> item)
{
    // The low word is x and the high word is y, both read as signed so that negative positions
    // survive: 0x0014FFF6 gives x = -10 and y = 20.
    const POINT client{std::int16_t(packedClient & 0xFFFF), std::int16_t(packedClient >> 16)};
    return PlaceLibraryItem(client, std::move(item), m_host.GetTrackEvents().IsKeyDown(VK_MENU));
}

// Takes ownership of the item and returns false without touching the drawing if there is no layer,
// no item or no usable scale. With alt set, the ratio between the two layer scales is ignored.
bool CZandrelView::PlaceLibraryItem(POINT client, std::unique_ptr<CLibraryItem> item, bool alt)
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr || item == nullptr)
        return false;
    const LongPoint at = ClientToDoc(client);
    if (item->IsPicture()) {
        // One unit per pixel, the top-left at the drop point, the only shape selected.
        BeginPendingSnapshot();
        DeselectAll();
        const bool placed = PastePicture(item->ReadPicture(), at);
        const bool done = FinishPlacement(placed, kUndoDropData);
        InvalidateAll();
        return done;
    }
    if (item->m_document == nullptr || item->m_document->GetLayerCount() == 0)
        return false;
    CZandrelDoc& source = *item->m_document;
    const CLayer& from = source.GetLayer(0);

    std::int64_t o = 1;
    std::int64_t q = 1;
    if (!alt) {
        const ScaleRatio itemScale = source.GetScale(from.m_scaleIndex);
        const ScaleRatio target = m_document->GetActiveLayerScale();
        // The ratio o to q brings the item's scale to the active layer's. An item scale of 1 and
        // 50 against a target of 1 and 100 gives 50 to 100, reduced to 1 to 2. The products are
        // formed in 64 bits and must fit 32 bits after reduction, as DoShapeScale is passed 32-bit
        // values.
        o = std::int64_t(itemScale.second) * target.first;
        q = std::int64_t(itemScale.first) * target.second;
        if (const std::int64_t g = std::gcd(o, q); g > 0) {
            o /= g;
            q /= g;
        }
        if (o <= 0 || q <= 0 || o > INT32_MAX || q > INT32_MAX)
            return false;
    }
    const double ratio = m_document->GetResolutionRatio(source.m_resolutionCode);
    // A factor of 0 stands for no resolution change, and the next line relies on that.
    const double resolutionFactor = ratio != 0.0 ? 1.0 / ratio : 0.0;
    const bool scaled = o != q || resolutionFactor != 0.0;
    const std::string name = FromUtf8(item->m_name);

    BeginPendingSnapshot();
    DeselectAll();
    // The item's links, re-pointed at the copies as they are made.
    const std::vector<CQVShape*> sources(from.m_shapes.begin(), from.m_shapes.end());
    std::unordered_set<const CQVShape*> among;
    for (CQVShape* shape : sources)
        CollectWithMembers(*shape, among);
    CLinkVertexList links;
    CopyLinksAmong(from.m_links, among, links);
    bool asked = false;
    bool scaleText = false;
    // Scales one copy. The question about texts is asked at most once per drop, and only if the
    // layer scales differ and a text turns up; a no leaves every text at its size. If only the
    // resolution differs, texts are scaled without asking.
    const auto scale = [&](CQVShape& shape) {
        if (!scaled)
            return;
        if (o != q && shape.IsKindOf(RUNTIME_CLASS(CQVText))) {
            if (!asked) {
                scaleText = m_document->UserInteraction().AskYesNo(kStrScaleText, false);
                asked = true;
            }
            if (!scaleText)
                return;
        }
        shape.DoShapeScale(std::int32_t(o), std::int32_t(q), resolutionFactor);
    };
    std::unordered_set<const CQVShape*> placed;
    // Back-most first, so that the copies keep the item's stacking order.
    for (auto it = sources.rbegin(); it != sources.rend(); ++it) {
        // A label or dimension text comes with its shape.
        if ((*it)->IsKindOf(RUNTIME_CLASS(CQVDimStr)))
            continue;
        std::unique_ptr<CQVShape> copy = (*it)->Clone();
        copy->CopyLinks(links, *it);
        copy->MergePatterns(m_document, &source);
        if (!copy->IsKindOf(RUNTIME_CLASS(CQVText)))
            copy->SetInfo(0, name);
        scale(*copy);
        // The attached label is scaled, moved and added separately, ahead of its shape.
        if (CQVShape* label = copy->GetAttachedLabelShape()) {
            scale(*label);
            label->locked = false;
            label->DoShapeOffset(at);
            m_document->AddShape(label, nullptr);
        }
        // The members are collected while copy still owns the shape; the final link filter needs
        // the full set.
        CollectWithMembers(*copy, placed);
        CQVShape* shape = copy.release();
        m_document->AddShape(shape, nullptr);
        shape->locked = false;
        shape->UpdateMeasure(this);
        // The drop point is already in this drawing's coordinates, so it is added after scaling.
        shape->DoShapeOffset(at);
        SelectShape(shape, true);
        InvalidateShape(shape, true);
    }
    // Only links among the copies: none may name a shape of the item's drawing.
    CLinkVertexList complete;
    CopyLinksAmong(links, placed, complete);
    // Fresh keys keep the copied links from joining links that already use the same numbers in
    // this layer.
    AppendLinksWithFreshKeys(complete, *layer);
    layer->InvalidateShapeIndex();
    const bool done = FinishPlacement(true, kUndoDropData);
    InvalidateAll();
    return done;
}

// Builds a library item from the selection, or returns null when nothing is selected. A failed
// thumbnail does not stop it: the item is still made, without the picture.
std::unique_ptr<CLibraryItem> CZandrelView::MakeLibraryItem()
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    if (layer == nullptr || m_selection.empty())
        return nullptr;
    auto item = std::make_unique<CLibraryItem>();
    if (const std::vector<std::uint8_t> png = MakeSelectionPng(); !png.empty())
        if (const std::unique_ptr<CDib> picture = CreateBitmapFromMemory(png))
            item->m_thumbnail = CGpBitmap::FromDibOpaque(*picture);
    // The selection's rectangle in the window's pixels, two pixels larger all round: the size
    // of the drag picture.
    if (LongRect bounds; SelectionPictureBounds(bounds)) {
        const RECT view = m_mapper.RectToView(bounds);
        const POINT o = GetScrollOrigin(true);
        // With a view edge at 100 and a scroll origin of 40, the left side becomes 58.
        item->m_imageRect = RECT{view.left - o.x - 2, view.top - o.y - 2, view.right - o.x + 2, view.bottom - o.y + 2};
    }

    auto drawing = std::make_unique<CZandrelDoc>();
    drawing->m_usesPrinter = false;
    drawing->OnNewDocument();
    drawing->GetFillList().clear();
    drawing->m_resolutionCode = m_document->m_resolutionCode;
    drawing->m_unitsCode = m_document->m_unitsCode;
    drawing->m_englishUnits = m_document->m_englishUnits;
    CLayer& target = drawing->GetLayer(0);
    target.m_kind = layer->m_kind;
    target.m_scaleIndex = layer->m_scaleIndex;
    target.m_hidden = layer->m_hidden;
    target.m_greyed = layer->m_greyed;
    target.m_name = layer->m_name;

    const std::vector<CQVShape*> selected(m_selection.begin(), m_selection.end());
    const LongPoint reference = ShapeListReference(selected, false);
    std::unordered_set<const CQVShape*> among;
    for (CQVShape* shape : selected)
        CollectWithMembers(*shape, among);
    CLinkVertexList links;
    CopyLinksAmong(layer->m_links, among, links);
    const std::vector<CQVShape*> sorted = SortSelectionInLayerOrder(false);
    // One table serves the whole loop, so an index assigned for one shape is known to the next; -1
    // marks those not yet assigned.
    std::vector<int> remap(std::size_t(kShapeListFillIndexes), -1);
    for (CQVShape* shape : sorted) {
        std::unique_ptr<CQVShape> copy = shape->Clone();
        copy->CopyLinks(links, shape);
        // A dimension text is not stored as a shape of its own. The links just re-pointed at its
        // copy are removed before the copy is destroyed, so that none is left naming it.
        if (copy->IsKindOf(RUNTIME_CLASS(CQVDimStr))) {
            copy->RemoveLinks(links);
            copy->DeleteAreaLabel();
            continue;
        }
        // Moves the reference point to zero. With a reference of (300, 200), a shape at (350, 260)
        // is stored at (50, 60), and an unscaled drop at (1000, 1000) puts it at (1050, 1060).
        copy->DoShapeOffset({-reference.x, -reference.y});
        copy->ResolvePaletteRefs(m_document, false);
        copy->RemapCopiedPatterns(drawing.get(), m_document, remap);
        if (CQVShape* label = copy->GetAttachedLabelShape()) {
            label->DoShapeOffset({-reference.x, -reference.y});
            // Inserting at the end keeps the layer order of sorted, with a label directly after
            // its shape.
            target.InsertShape(int(target.m_shapes.size()), copy.release());
            target.InsertShape(int(target.m_shapes.size()), label);
        } else {
            target.InsertShape(int(target.m_shapes.size()), copy.release());
        }
    }
    // The item keeps the links complete among its shapes, and none to a shape it lacks.
    std::unordered_set<const CQVShape*> kept;
    for (CQVShape* shape : target.m_shapes)
        CollectWithMembers(*shape, kept);
    CLinkVertexList complete;
    CopyLinksAmong(links, kept, complete);
    AppendLinksWithFreshKeys(complete, target);
    item->m_document = std::move(drawing);
    return item;
}
