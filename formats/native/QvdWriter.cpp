/*
 * Writes a drawing front to back: header, layer blocks, field names, resources. A drawing at a
 * table scale is written from its own shapes; one at a custom scale first goes through an
 * in-memory archive into a second document, which is rescaled and supplies the shapes. One context
 * serves the whole of WriteDrawing, so the palette copy is fetched for the resources after the
 * header and the shapes have used it. GetQvdLosses writes nothing; it looks through the shapes for
 * attributes the file would lose.
 */
#include "formats/native/QvdWriter.h"

#include "document/ScaleTable.h"
#include "document/ZandrelDoc.h"
#include "formats/native/DrawingContainer.h"
#include "formats/native/LayerBlocks.h"
#include "formats/native/LayerIndexResource.h"
#include "formats/native/LinkGroups.h"
#include "formats/native/QvdHeader.h"
#include "geometry/PackedDIB.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/File.h"
#include "platform/files/MemFile.h"
#include "shapes/QVShape.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "shapes/records/QvdContext.h"

std::int32_t CQvdWriter::TableScaleFor(bool english, std::int32_t numerator, std::int32_t denominator)
{
    const std::int32_t index = CScaleTable::FindScaleIndex(english, {numerator, denominator});
    // The entry behind the last scale is no scale of its own.
    if (index < 1 || index >= CScaleTable::GetCount(english))
        return english ? CScaleTable::kEnglishOneToOne : CScaleTable::kMetricOneToOne;
    return index;
}

void CQvdWriter::Write(CFile& file)
{
    if (m_doc.m_defaultScaleIndex != -1) {
        WriteDrawing(file, m_doc, m_doc.m_defaultScaleIndex);
        return;
    }
    // The shapes are converted to the table scale in a copy, so that the drawing keeps its
    // scale and shapes whatever happens to the write.
    const std::int32_t index =
        TableScaleFor(m_doc.m_englishUnits, m_doc.m_customScale.first, m_doc.m_customScale.second);
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        m_doc.Serialize(ar);
        // Closing flushes what the archive still buffers, so it has to come before Detach takes
        // the bytes.
        ar.Close();
    }
    std::vector<std::uint8_t> bytes = memory.Detach();
    CZandrelDoc copy;
    {
        CMemFile in(bytes.data(), bytes.size());
        CArchive ar(&in, CArchive::load);
        copy.Serialize(ar);
    }
    copy.SetUserInteraction(&m_doc.UserInteraction());
    ScaleUnitsSettings units = copy.GetScaleUnitsSettings();
    units.defaultScaleIndex = index;
    units.standard = &copy.m_dimStandard;
    copy.SetScaleAndUnits(units);
    WriteDrawing(file, copy, index);
}

// `shapes` is m_doc itself or the rescaled copy. The header, field names and resources come from
// m_doc in both cases, and m_doc keeps the index -1 at a custom scale, so scaleIndex has to bring
// the table scale to the header.
void CQvdWriter::WriteDrawing(CFile& file, CZandrelDoc& shapes, std::int32_t scaleIndex)
{
    CQvdContext context(&file, &shapes);
    context.SetDocZoom(m_doc.GetDocZoom());

    const QvdHeaderBytes header = BuildQvdHeader(m_doc, context, scaleIndex);
    WriteDrawingHeader(file, header);

    // Both objects go through WriteLayerBlocks before WriteDrawingResources takes them, so the two
    // calls cannot change places.
    CLayerIndexResource layerIndex;
    CLinkGroupWriter linkGroups;
    // A layer at the custom scale is stored at the table scale the file takes.
    WriteLayerBlocks(
        file, shapes, context, [&](CQVShape& shape) { return shape.WriteQvd(context); },
        [&](const CLayer& layer) { return layer.m_scaleIndex == -1 ? scaleIndex : layer.m_scaleIndex; },
        layerIndex, linkGroups);
    WriteFieldNames(file, m_doc.m_fieldNames);
    // The format has neither gradients nor a fill list.
    WriteDrawingResources(file, m_doc, context, context.GetPaletteCopy(), layerIndex, linkGroups,
                          [](const ResourceWriter&) {});
}

bool CZandrelDoc::SaveQvd(const std::string& path)
{
    return WriteFileReported(path, [&](CFile& file) { CQvdWriter(*this).Write(file); });
}

CZandrelDoc::QvdLosses CZandrelDoc::GetQvdLosses() const
{
    QvdLosses losses;
    auto& self = const_cast<CZandrelDoc&>(*this);
    CPackedItemArray& fillList = self.GetFillList();
    // A fill-list reference the format cannot name: a gradient, or a pattern slot past 70.
    const auto check = [&](BYTE kind, std::int32_t value, std::int32_t opacity) {
        // Tested before the fill-list check can return, so that a plain colour counts too: opacity
        // 128 sets the flag for any kind but kAttrNone.
        if (kind != kAttrNone && opacity != 255)
            losses.opacity = true;
        // A reference outside the fill list is passed over and not reported as a loss.
        if (kind != kAttrFillIndex || value < 0 || std::size_t(value) >= fillList.size())
            return;
        const CPackedItem& item = fillList[std::size_t(value)];
        if (item.GetKind() == CPackedItem::kGradient)
            losses.gradients = true;
        else if (item.GetKind() == CPackedItem::kPattern && item.GetIndex(self) > 70)
            losses.patterns = true;
    };
    std::vector<CQVShape*> all;
    for (const auto& layer : m_layers)
        for (CQVShape* shape : layer->m_shapes)
            shape->CollectShapes(all);
    for (CQVShape* shape : all) {
        check(shape->pen.kind, shape->pen.value, shape->pen.opacity);
        if (const FillModel* fill = shape->GetFillModel())
            check(fill->kind, fill->value, fill->opacity);
    }
    return losses;
}
