#include "formats/native/Z55Writer.h"

#include "document/ZandrelDoc.h"
#include "formats/native/BitmapBlocks.h"
#include "formats/native/DashResource.h"
#include "formats/native/DrawingContainer.h"
#include "formats/native/FillResources.h"
#include "formats/native/FontResource.h"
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

namespace {

// Offsets and lengths in the layer index are 32-bit.
std::uint32_t FileOffset(std::uint64_t v)
{
    if (v > 0xFFFFFFFFu)
        throw CQvdLimitException("The drawing is too large for the file format.");
    return std::uint32_t(v);
}

void PutBigEndian32(std::uint8_t* out, std::uint32_t v)
{
    out[0] = std::uint8_t(v >> 24);
    out[1] = std::uint8_t(v >> 16);
    out[2] = std::uint8_t(v >> 8);
    out[3] = std::uint8_t(v);
}

} // namespace

void CZ55Writer::Write(CFile& file)
{
    CZ55Context context(&file, &m_doc);
    context.SetDocZoom(m_doc.GetDocZoom());

    CZ55Header header;
    header.FillFrom(m_doc, context);
    WriteDrawingHeader(file, header.Bytes());

    const bool metric = !m_doc.m_englishUnits;
    CLayerIndexResource layerIndex;
    CLinkGroupWriter linkGroups;
    for (int i = 0; i < m_doc.GetLayerCount(); ++i) {
        CLayer& layer = m_doc.GetLayer(i);
        const std::uint64_t offset = file.GetPosition();
        const std::uint8_t zero[4] = {0, 0, 0, 0};
        file.Write(zero, 4);

        // The records stamp the links of their shapes with their sequence numbers.
        CLinkVertexList& links = context.GetLinks();
        links.DeleteAll();
        for (const auto& link : layer.m_links)
            links.AddTail(link->key, link->shape, link->vertex, true);

        // Back to front: the reader puts each shape in front of those read before it.
        std::uint32_t count = 0;
        for (int s = int(layer.m_shapes.size()) - 1; s >= 0; --s)
            count += std::uint32_t(layer.m_shapes[std::size_t(s)]->WriteZ55(context));
        const std::uint64_t end = file.GetPosition();
        if (count != 0) {
            std::uint8_t bytes[4];
            PutBigEndian32(bytes, count);
            file.Seek(std::int64_t(offset), CFile::begin);
            file.Write(bytes, 4);
            file.Seek(std::int64_t(end), CFile::begin);
        }
        LayerIndexEntry entry;
        entry.name = layer.m_name;
        entry.active = i == m_doc.GetActiveLayerIndex();
        entry.greyed = layer.m_greyed;
        // An active layer shown only because it is active is stored hidden; opening shows it
        // again and remembers that it was hidden.
        entry.hidden = layer.m_hidden || (entry.active && m_doc.m_activeLayerWasHidden);
        entry.scaleIndex = layer.m_scaleIndex;
        entry.kind = layer.m_kind;
        entry.recordCount = count;
        entry.offset = FileOffset(offset);
        entry.length = FileOffset(end - offset);
        layerIndex.AddEntry(entry, metric);
        linkGroups.AddLayer(context);
        links.DeleteAll();
    }
    context.DeleteTemporaryShapes();

    // Names of the object-information fields 2 to 5: 32 bytes each, at most 30 characters.
    std::array<std::uint8_t, 128> names{};
    for (std::size_t i = 0; i < 4; ++i)
        context.PutCountedString(m_doc.m_fieldNames[i + 1], std::span(names).subspan(i * 32, 31));
    file.Write(names.data(), names.size());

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
