/*
 * Writes the body of a drawing file in two passes that share the record context, the layer index
 * and the link group writer. WriteLayerBlocks goes first: as it puts down a layer's records, it
 * adds that layer's entry and link groups to the two collectors. WriteDrawingResources then turns
 * the collectors and the context's tables into resources, so it has to run after the last layer. A
 * running total of the resources is carried along and handed to the trailer at the end.
 */
#include "formats/native/LayerBlocks.h"

#include "document/ZandrelDoc.h"
#include "formats/native/BitmapBlocks.h"
#include "formats/native/DashResource.h"
#include "formats/native/DrawingSettingsResource.h"
#include "formats/native/FontResource.h"
#include "formats/native/LayerIndexResource.h"
#include "formats/native/LinkGroups.h"
#include "formats/native/PaletteResource.h"
#include "formats/native/PatternList.h"
#include "formats/native/ReportResources.h"
#include "formats/native/ResourceBlock.h"
#include "formats/native/ViewResource.h"
#include "platform/files/File.h"
#include "platform/files/MemFile.h"
#include "platform/text/CodePage.h"
#include "shapes/records/RecordContext.h"
#include "shapes/records/SwapCursor.h"

// 0xFFFFFFFF still passes; 0x100000000 raises, where a plain cast would store 0.
std::uint32_t LayerFileOffset(std::uint64_t value)
{
    if (value > 0xFFFFFFFFu)
        throw CQvdLimitException("The drawing is too large for the file format.");
    return std::uint32_t(value);
}

void WriteLayerBlocks(CFile& file, CZandrelDoc& doc, CRecordContext& context,
                      const std::function<int(CQVShape&)>& writeShape,
                      const std::function<std::int32_t(const CLayer&)>& scaleIndex,
                      CLayerIndexResource& layerIndex, CLinkGroupWriter& linkGroups)
{
    const bool metric = !doc.m_englishUnits;
    for (int i = 0; i < doc.GetLayerCount(); ++i) {
        CLayer& layer = doc.GetLayer(i);
        const std::uint64_t offset = file.GetPosition();
        const std::uint8_t zero[4] = {0, 0, 0, 0};
        // Holds the place of the record count. A layer without records keeps these zeros, and its
        // length of 4 is the least the index reader accepts.
        file.Write(zero, 4);

        // The records stamp the links of their shapes with their sequence numbers.
        CLinkVertexList& links = context.GetLinks();
        // The context has one link list for all layers, so what is left in it would end up in this
        // layer's groups.
        links.DeleteAll();
        for (const auto& link : layer.m_links)
            links.AddTail(link->key, link->shape, link->vertex, true);

        // Back to front: the reader puts each shape in front of those read before it.
        std::uint32_t count = 0;
        for (int s = int(layer.m_shapes.size()) - 1; s >= 0; --s)
            count += std::uint32_t(writeShape(*layer.m_shapes[std::size_t(s)]));
        const std::uint64_t end = file.GetPosition();
        if (count != 0) {
            const std::uint8_t bytes[4] = {std::uint8_t(count >> 24), std::uint8_t(count >> 16),
                                           std::uint8_t(count >> 8), std::uint8_t(count)};
            // The count is known only now. The second seek returns to the end, or the next layer
            // would overwrite these records.
            file.Seek(std::int64_t(offset), CFile::begin);
            file.Write(bytes, 4);
            file.Seek(std::int64_t(end), CFile::begin);
        }
        LayerIndexEntry entry;
        entry.name = layer.m_name;
        entry.active = i == doc.GetActiveLayerIndex();
        entry.greyed = layer.m_greyed;
        // An active layer shown only because it is active is stored hidden; opening shows it
        // again and remembers that it was hidden.
        entry.hidden = layer.m_hidden || (entry.active && doc.m_activeLayerWasHidden);
        entry.scaleIndex = scaleIndex(layer);
        entry.kind = layer.m_kind;
        entry.recordCount = count;
        entry.offset = LayerFileOffset(offset);
        // The length includes the count: a block from 1000 to 1100 is stored as 100, which is 96
        // bytes of records.
        entry.length = LayerFileOffset(end - offset);
        layerIndex.AddEntry(entry, metric);
        // Must come before the list is emptied, as the groups are made from the links and the
        // numbers stamped on them.
        linkGroups.AddLayer(context);
        links.DeleteAll();
    }
}

void WriteFieldNames(CFile& file, const std::array<std::string, 5>& fieldNames)
{
    std::array<std::uint8_t, 128> names{};
    // Slot i takes name i + 1; the name at index 0 is not written. The span of 31 bytes leaves the
    // last byte of a slot zero: the name at index 3 goes to bytes 64 to 94, and byte 95 stays 0.
    for (std::size_t i = 0; i < 4; ++i)
        PutCountedString(FromUtf8(fieldNames[i + 1]), std::span(names).subspan(i * 32, 31), FileCharFromText);
    file.Write(names.data(), names.size());
}

void WriteDrawingResources(CFile& file, CZandrelDoc& doc, CRecordContext& context, const CPalette& palette,
                           const CLayerIndexResource& layerIndex, const CLinkGroupWriter& linkGroups,
                           const std::function<void(const ResourceWriter&)>& extraResources)
{
    // The reports' fonts join the font table, which is written before them: their resources
    // are made first and written in their place afterwards.
    CMemFile reports;
    // Counted apart from the file's total, because these resources go to memory first.
    std::uint32_t reportsTotal = 0;
    WriteReportResources(reports, reportsTotal, doc.m_reports, doc.m_fieldNames, context);

    std::vector<std::uint8_t> bitmapList;
    if (!context.GetImages().empty())
        bitmapList = WriteBitmapBlocks(file, context.GetImages());

    // WriteResource gets this total by reference, so a resource written without it would be
    // missing from what the trailer is given.
    std::uint32_t total = 0;
    const ResourceWriter write = [&](std::span<const std::uint8_t> data, std::uint32_t type, int id) {
        WriteResource(file, total, data, type, id);
    };
    if (!bitmapList.empty())
        write(bitmapList, ResourceType("BITL"), 0);
    write(layerIndex.GetData(), ResourceType("LAYI"), 0);
    // Ids run on without a gap, since CLinkGroupReader::ReadAll stops at the first id it does not
    // find.
    int linkId = linkgroups::kFirstId;
    for (const auto& group : linkGroups.GetGroups())
        write(group, ResourceType("Link"), linkId++);
    write(BuildDashResource(doc.m_dashStyles), ResourceType("DASH"), 128);
    write(BuildFontResource(context.GetFontTable()), ResourceType("FNUS"), 1);
    write(BuildPaletteResource(palette), ResourceType("pltt"), 128);
    CPatternList::Write(doc, context.GetBasePatternCount(), context.GetEmbeddedPatterns(),
                        [&](std::uint32_t type, std::int16_t id, std::span<const std::uint8_t> data) {
                            write(data, type, id);
                        });
    extraResources(write);
    WriteViewResource(file, total, doc.m_savedViews);
    // Compared by subtraction because the sum could wrap: with a total of 0xFFFFFF00 there is room
    // for 0xFF more.
    if (reportsTotal > 0xFFFFFFFFu - total)
        throw CQvdLimitException("The drawing is too large for the file format.");
    file.Write(reports.GetData(), std::size_t(reports.GetLength()));
    total += reportsTotal;
    write(BuildDrawingSettingsResource(DrawingSettingsOf(doc)), kDrawingSettingsType, kDrawingSettingsId);
    WriteResourceTrailer(file, total);
}
