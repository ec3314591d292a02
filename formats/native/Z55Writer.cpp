/*
 * Writes a drawing as a .z55 file and reports characters its layer names lose. One context runs
 * through header, layer blocks and resources, and the layer index and link groups filled while the
 * layers are written are stored as resources afterwards, so the order of the steps in Write is
 * fixed.
 */
#include "formats/native/Z55Writer.h"

#include "document/DocUserInteraction.h"
#include "document/ZandrelDoc.h"
#include "formats/native/DrawingContainer.h"
#include "formats/native/FillResources.h"
#include "formats/native/LayerBlocks.h"
#include "formats/native/LayerIndexResource.h"
#include "formats/native/LinkGroups.h"
#include "formats/native/ResourceBlock.h"
#include "formats/native/Z55Header.h"
#include "platform/files/File.h"
#include "platform/text/CharSet.h"
#include "shapes/QVShape.h"
#include "shapes/records/Z55Context.h"

void CZ55Writer::Write(CFile& file)
{
    CZ55Context context(&file, &m_doc);
    context.SetDocZoom(m_doc.GetDocZoom());

    CZ55Header header;
    header.FillFrom(m_doc, context);
    WriteDrawingHeader(file, header.Bytes());

    CLayerIndexResource layerIndex;
    CLinkGroupWriter linkGroups;
    WriteLayerBlocks(
        file, m_doc, context, [&](CQVShape& shape) { return shape.WriteZ55(context); },
        [](const CLayer& layer) { return layer.m_scaleIndex; }, layerIndex, linkGroups);
    // Temporary shapes can go once all layer records are written. The field names must follow
    // directly, because the reader looks for them right behind the last layer's block.
    context.DeleteTemporaryShapes();
    WriteFieldNames(file, m_doc.m_fieldNames);
    // The palette copy is taken after the layers, so it includes the colours their records
    // appended.
    WriteDrawingResources(file, m_doc, context, context.GetPaletteCopy(), layerIndex, linkGroups,
                          [&](const ResourceWriter& write) {
                              write(BuildGradientResource(m_doc), ResourceType("GRAD"), 128);
                              write(BuildFillListResource(m_doc), ResourceType("PCKI"), 128);
                          });
}

bool CZandrelDoc::SaveZ55(const std::string& path)
{
    if (!WriteFileReported(path, [&](CFile& file) { CZ55Writer(*this).Write(file); }))
        return false;
    // The file holds layer names in the edition's code page: a character it lacks was saved as
    // "?", and the user is told which.
    std::u32string lost;
    // Checked only after a successful write. Lost characters from all layers are gathered into one
    // message, and the save still counts as successful.
    for (const auto& layer : m_layers)
        AddCharactersNotIn(layer->m_name, CP_ACP, lost);
    if (!lost.empty())
        UserInteraction().ShowMessage(kIdsCharactersNotSaved,
                                      UnkeptCharactersMessage(kIdsCharactersNotSaved, lost));
    return true;
}
