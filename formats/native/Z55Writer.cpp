#include "formats/native/Z55Writer.h"

#include "document/ZandrelDoc.h"
#include "formats/native/BitmapBlocks.h"
#include "formats/native/DashResource.h"
#include "formats/native/DrawingContainer.h"
#include "formats/native/FillResources.h"
#include "formats/native/FontResource.h"
#include "formats/native/LayerBlocks.h"
#include "formats/native/LayerIndexResource.h"
#include "formats/native/LinkGroups.h"
#include "formats/native/PaletteResource.h"
#include "formats/native/PatternList.h"
#include "formats/native/ReportResources.h"
#include "formats/native/ResourceBlock.h"
#include "formats/native/ViewResource.h"
#include "formats/native/Z55Header.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/MemFile.h"
#include "shapes/QVShape.h"
#include "shapes/records/Z55Context.h"

#include <array>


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
    context.DeleteTemporaryShapes();
    WriteFieldNames(file, m_doc.m_fieldNames);

    // The reports' fonts join the font table, which is written before them: their resources
    // are made first and written in their place afterwards.
    CMemFile reports;
    std::uint32_t reportsTotal = 0;
    WriteReportResources(reports, reportsTotal, m_doc.m_reports, m_doc.m_fieldNames, context);

    std::vector<std::uint8_t> bitmapList;
    if (!context.GetImages().empty())
        bitmapList = WriteBitmapBlocks(file, context.GetImages());

    std::uint32_t total = 0;
    if (!bitmapList.empty())
        WriteResource(file, total, bitmapList, ResourceType("BITL"), 0);
    WriteResource(file, total, layerIndex.GetData(), ResourceType("LAYI"), 0);
    int linkId = linkgroups::kFirstId;
    for (const auto& group : linkGroups.GetGroups())
        WriteResource(file, total, group, ResourceType("Link"), linkId++);
    WriteResource(file, total, BuildDashResource(m_doc.m_dashStyles), ResourceType("DASH"), 128);
    WriteResource(file, total, BuildFontResource(context.GetFontTable()), ResourceType("FNUS"), 1);
    WriteResource(file, total, BuildPaletteResource(context.GetPaletteCopy()), ResourceType("pltt"), 128);
    CPatternList::Write(m_doc, context.GetDocumentPatternCount(), context.GetEmbeddedPatterns(),
                        [&](std::uint32_t type, std::int16_t id, std::span<const std::uint8_t> data) {
                            WriteResource(file, total, data, type, id);
                        });
    WriteResource(file, total, BuildGradientResource(m_doc), ResourceType("GRAD"), 128);
    WriteResource(file, total, BuildFillListResource(m_doc), ResourceType("PCKI"), 128);
    WriteViewResource(file, total, m_doc.m_savedViews);
    if (reportsTotal > 0xFFFFFFFFu - total)
        throw CQvdLimitException("The drawing is too large for the file format.");
    file.Write(reports.GetData(), std::size_t(reports.GetLength()));
    total += reportsTotal;
    WriteResourceTrailer(file, total);
}

bool CZandrelDoc::SaveZ55(const std::string& path)
{
    return WriteFileReported(path, [&](CFile& file) { CZ55Writer(*this).Write(file); });
}
