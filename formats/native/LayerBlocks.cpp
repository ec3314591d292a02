#include "formats/native/LayerBlocks.h"

#include "document/ZandrelDoc.h"
#include "formats/native/LayerIndexResource.h"
#include "formats/native/LinkGroups.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "shapes/QVShape.h"
#include "shapes/records/RecordContext.h"
#include "shapes/records/SwapCursor.h"

std::uint32_t LayerFileOffset(std::uint64_t value)
{
    if (value > 0xFFFFFFFFu)
        throw CQvdLimitException("The drawing is too large for the file format.");
    return std::uint32_t(value);
}

void WriteLayerBlocks(CFile& file, CZandrelDoc& doc, CRecordContext& context,
                      const std::function<int(CQVShape&)>& writeShape,
                      const std::function<std::int32_t(const CLayer&)>& scaleIndex, CLayerIndexResource& layerIndex,
                      CLinkGroupWriter& linkGroups)
{
    const bool metric = !doc.m_englishUnits;
    for (int i = 0; i < doc.GetLayerCount(); ++i) {
        CLayer& layer = doc.GetLayer(i);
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
            count += std::uint32_t(writeShape(*layer.m_shapes[std::size_t(s)]));
        const std::uint64_t end = file.GetPosition();
        if (count != 0) {
            const std::uint8_t bytes[4] = {std::uint8_t(count >> 24), std::uint8_t(count >> 16),
                                           std::uint8_t(count >> 8), std::uint8_t(count)};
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
        entry.length = LayerFileOffset(end - offset);
        layerIndex.AddEntry(entry, metric);
        linkGroups.AddLayer(context);
        links.DeleteAll();
    }
}

void WriteFieldNames(CFile& file, const std::array<std::string, 5>& fieldNames)
{
    std::array<std::uint8_t, 128> names{};
    for (std::size_t i = 0; i < 4; ++i)
        PutCountedString(FromUtf8(fieldNames[i + 1]), std::span(names).subspan(i * 32, 31), FileCharFromText);
    file.Write(names.data(), names.size());
}
