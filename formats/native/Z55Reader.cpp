/*
 * Loads a .z55 or .qvd drawing into a document in two phases. The first checks the container,
 * header, layer index and bitmap list and returns false with the document untouched; the second
 * replaces settings, resources and layers and lets CArchiveException pass to the caller. One
 * CZ55Context carries what the resource steps find (fonts, pattern remap, fill-list flag) to the
 * attributes and shape records, so resources are read before layers. LoadZ55 and LoadQvd open the
 * path and choose the format; LoadQvd also hands files with other tags or versions to their own
 * loaders.
 */
#include "formats/native/Z55Reader.h"

#include "document/ScaleTable.h"
#include "document/ZandrelDoc.h"
#include "formats/native/BitmapBlocks.h"
#include "formats/native/DashResource.h"
#include "formats/native/DrawingContainer.h"
#include "formats/native/DrawingSettingsResource.h"
#include "formats/native/FillResources.h"
#include "formats/native/FontResource.h"
#include "formats/native/LayerIndexResource.h"
#include "formats/native/LinkGroups.h"
#include "formats/native/PaletteResource.h"
#include "formats/native/PatternList.h"
#include "formats/native/QvdHeader.h"
#include "formats/native/ReportResources.h"
#include "formats/native/ResourceBlock.h"
#include "formats/native/ViewResource.h"
#include "formats/native/Z55Header.h"
#include "formats/native/Z55LayerReader.h"
#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/files/File.h"
#include "platform/settings/ApplicationRecord.h"
#include "platform/text/CodePage.h"
#include "shapes/records/Z55Context.h"

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// In .qvd files colour numbers from this one on name the RGB of their palette entry.
constexpr int kQvdFirstRgbIndex = 200;

} // namespace

bool CZ55Reader::Read(CFile& file)
{
    // Everything that locates data is checked before the document changes.
    const bool qvd = m_format == Format::kQvd;
    CDrawingContainer container;
    if (!container.Read(file, qvd ? kQvdHeaderSize : kZ55HeaderSize, qvd ? kQvdVersion : CZ55Header::kVersion))
        return false;
    CZ55Header header;
    if (qvd) {
        // The narrower .qvd header is widened into a CZ55Header, so everything below works on one
        // layout. The exact length is tested first because first<kQvdHeaderLength>() requires at
        // least that many bytes.
        const std::span<const std::uint8_t> bytes = container.GetHeader();
        if (bytes.size() != kQvdHeaderLength)
            return false;
        header = WidenQvdHeader(bytes.first<kQvdHeaderLength>());
    } else if (!header.Assign(container.GetHeader())) {
        return false;
    }
    if (!header.IsValid())
        return false;
    const std::size_t headerSize = qvd ? kQvdHeaderSize : kZ55HeaderSize;
    const CResourceBlock& resources = container.GetResources();
    // The char[5] parameter accepts just four-letter type names with their terminator; a literal
    // of another length does not compile.
    const auto find = [&](const char(&type)[5], int id) {
        return resources.FindResource(ResourceType(type), id);
    };

    // The layer index is the one resource a file must have. The others are optional and leave
    // their step out when absent.
    const auto layerData = find("LAYI", 0);
    if (!layerData)
        return false;
    const bool english = CScaleTable::IsEnglishUnits(std::uint16_t(header.GetShort(CZ55Header::kOffUnits)));
    std::vector<LayerIndexEntry> entries;
    std::vector<BitmapListEntry> bitmaps;
    // The document is still untouched here, so damage in these two lists becomes a plain refusal.
    // The same exception after this block leaves Read, with the document partly filled.
    try {
        entries = CLayerIndexResource::Read(*layerData, !english, headerSize, container.GetBlockStart());
        if (const auto list = find("BITL", 0))
            bitmaps = ReadBitmapList(*list, container.GetBlockStart());
    } catch (const CArchiveException&) {
        return false;
    }
    std::uint64_t recordLimit = 0;
    for (const LayerIndexEntry& entry : entries)
        recordLimit += entry.recordCount;

    CZ55Context context(&file, &m_doc);
    if (qvd)
        context.SetFirstRgbIndex(kQvdFirstRgbIndex);

    if (const auto fonts = find("FNUS", 1))
        ReadFontResource(*fonts, context);

    // Shapes of the layers the file replaces must not be rescaled by the new units.
    for (int i = 0; i < m_doc.GetLayerCount(); ++i)
        m_doc.GetLayer(i).RemoveAll();
    DrawingSettings beside;
    if (const auto settings = resources.FindResource(kDrawingSettingsType, kDrawingSettingsId))
        beside = ReadDrawingSettingsResource(*settings);
    // Settings come after the old shapes are gone and before the layers, since m_defaultScaleIndex
    // is needed as a fallback further down. Without the settings resource, beside keeps its
    // default values.
    header.ApplySettings(m_doc, beside);
    m_doc.UpdateAllViews(nullptr, kHintDrawingSize);

    if (const auto dash = find("DASH", 128))
        ReadDashResource(*dash, m_doc.m_dashStyles);
    if (const auto palette = find("pltt", 128))
        ReadPaletteResource(*palette, m_doc.m_palette);
    CPatternList patterns;
    patterns.Read(m_doc,
                  [&](std::uint32_t type, std::int16_t id) { return resources.FindResource(type, id); });
    // This is a reference into patterns, which therefore has to live as long as the remap is in
    // use. The fill list below needs the same table, so patterns are read before it.
    const std::vector<std::int16_t>& remap = patterns.GetRemap();
    context.SetPatternRemap(remap);
    // The .qvd format has neither gradients nor a fill list.
    const auto z55Only = [&](const char(&type)[5], int id) { return qvd ? decltype(find(type, id)){} : find(type, id); };
    // For a .qvd, z55Only yields an empty result without searching, so a GRAD or PCKI resource
    // that happens to be in such a file is ignored.
    const auto gradients = z55Only("GRAD", 128);
    if (gradients)
        ReadGradientResource(*gradients, m_doc);
    const auto fillList = z55Only("PCKI", 128);
    if (fillList) {
        ReadFillListResource(*fillList, m_doc, remap);
        context.SetFillListRead(true);
    } else {
        context.SetFillListRead(false);
    }
    // The current attributes name palette entries, patterns and fill-list entries of the file.
    header.ApplyAttributes(m_doc, context);

    // Views and reports are appended to those the document already has; nothing here clears the
    // old ones, which is one reason to read into a fresh document.
    if (const auto views = find("VIEW", kViewResourceId))
        for (auto& view : ReadViewResource(*views))
            m_doc.m_savedViews.push_back(std::move(view));

    for (auto& report : ReadReportResources(resources, context))
        m_doc.m_reports.push_back(std::move(report));

    CLinkGroupReader links(recordLimit);
    // With removeLinks set no group is loaded, but the hooks below are installed all the same.
    if (AppRecord().app.removeLinks == 0)
        links.ReadAll([&](std::int16_t id) { return find("Link", id); });

    CZ55LayerReader layerReader(context);
    layerReader.SetQvdRecords(qvd);
    // The hooks and the bitmap source capture links, bitmaps and file by reference, so these
    // locals must outlive the last ReadLayer call.
    layerReader.SetLinkHooks(
        {[&](std::uint32_t sequence, CQVShape* shape) { links.ResolveShape(sequence, shape); },
         [&](CLayer& layer) { links.TakeResolved(layer); }});
    layerReader.SetBitmapSource({int(bitmaps.size()), [&](int number, POINT& boundsOrigin) {
                                     return ReadBitmapBlock(file, bitmaps.at(std::size_t(number)),
                                                            &boundsOrigin);
                                 }});

    int activate = -1;
    bool activeWasHidden = false;
    for (std::size_t t = 0; t < entries.size(); ++t) {
        const LayerIndexEntry& entry = entries[t];
        CLayer* layer;
        // Existing layers are reused by position and further ones appended, so layer t of the
        // document always belongs to index entry t.
        if (int(t) < m_doc.GetLayerCount()) {
            layer = &m_doc.GetLayer(int(t));
            layer->RemoveAll();
        } else {
            layer = &m_doc.AppendLayer(std::make_unique<CLayer>());
        }
        CLayerIndexResource::ApplyTo(entry, *layer);
        // A scale index that does not suit the file's unit system is replaced by the document's
        // default before any shape is read into the layer.
        if (!CZ55Header::IsUsableScaleIndex(english, layer->m_scaleIndex))
            layer->m_scaleIndex = m_doc.m_defaultScaleIndex;
        // The first entry marked active wins. A later one with the same mark keeps its hidden
        // state and does not change activate.
        if (entry.active && activate < 0) {
            activate = int(t);
            // The active layer is always shown; the document remembers that it was hidden.
            if (layer->m_hidden) {
                layer->m_hidden = false;
                activeWasHidden = true;
            }
        }
        if (entry.recordCount != 0) {
            // The whole block is in memory before its records are parsed, so a bitmap fetched from
            // the same file in between cannot disturb them. Each layer seeks to its own offset for
            // the same reason.
            std::vector<std::uint8_t> block(entry.length);
            file.Seek(std::int64_t(entry.offset), CFile::begin);
            if (file.Read(block.data(), block.size()) != block.size())
                throw CArchiveException(CArchiveException::endOfFile);
            layerReader.ReadLayer(block, entry.recordCount, *layer);
        }
    }

    // Surplus layers go; a file without layers leaves one empty layer.
    const int keep = std::max<int>(1, int(entries.size()));
    // With 2 entries and 5 old layers, three are popped. With no entries one old layer survives,
    // already emptied above.
    while (m_doc.GetLayerCount() > keep)
        m_doc.m_layers.pop_back();
    if (m_doc.GetLayerCount() == 0)
        m_doc.AppendLayer(std::make_unique<CLayer>());

    // Field names 2 to 5 lie behind the last layer's block (behind the header without layers).
    const std::uint64_t namesAt =
        entries.empty() ? headerSize : std::uint64_t(entries.back().offset) + entries.back().length;
    // The names are optional: if 128 bytes do not fit in the data, the document keeps its own. A
    // last block at 1000 with length 200 puts them at 1200. Slot i starts at i * 32 and fills
    // m_fieldNames[i + 1], so the first name is not touched here.
    if (container.IsInData(namesAt, 128)) {
        std::array<std::uint8_t, 128> names{};
        file.Seek(std::int64_t(namesAt), CFile::begin);
        if (file.Read(names.data(), names.size()) == names.size())
            for (std::size_t i = 0; i < 4; ++i)
                m_doc.m_fieldNames[i + 1] =
                    ToUtf8(CSwapCursor(names.data() + i * 32, 32).TakeCountedString(32, TextCharFromFile));
    }

    // Temporary bitmaps may go only now, when no more layer records will be read with this
    // context.
    context.DeleteTemporaryBitmaps();

    m_doc.m_activeLayer = activate < 0 ? 0 : activate;
    m_doc.m_activeLayerWasHidden = activeWasHidden;
    // Dimension texts stay as the file holds them, whether or not the drawing has a window:
    // a file reads as one picture however it is opened.
    m_doc.UpdateMaxZoom();
    m_doc.UpdateAllViews(nullptr, kHintRepaintAll);
    DocHintPayload scroll;
    scroll.point = header.GetScrollPosition();
    m_doc.UpdateAllViews(nullptr, kHintZoomChanged, scroll);
    // The drawing is what the file holds.
    m_doc.SetModifiedFlag(false);
    return true;
}

bool CZandrelDoc::LoadZ55(const std::string& path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return false;
    return CZ55Reader(*this).Read(file);
}

// Decides by the file's first bytes, not its extension. A file shorter than four bytes matches no
// tag, and one shorter than eight is refused.
bool CZandrelDoc::LoadQvd(const std::string& path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return false;
    std::uint8_t head[8] = {};
    const std::size_t got = file.Read(head, sizeof head);
    const auto tagIs = [&](const char* tag) { return got >= 4 && std::memcmp(head, tag, 4) == 0; };
    // The sister product's own files open through their readers, whatever their extension.
    if (tagIs("QV60")) {
        // The file is closed first because the other loader opens the same path itself.
        file.Close();
        return LoadQV60(path, 0);
    }
    if (tagIs("QV70")) {
        file.Close();
        return LoadQV70(path, 0);
    }
    if (got < sizeof head || !(tagIs("QVDC") || tagIs("QPAD")))
        return false;
    // Bytes 4 to 7 hold two big-endian 16-bit numbers, marker and version. If either differs from
    // the .qvd values, the file is tried as .z55, whose own checks then decide.
    const int marker = ReadBig16(head + 4);
    const int version = ReadBig16(head + 6);
    if (marker != CZ55Header::kMarker || version != kQvdVersion) {
        file.Close();
        return LoadZ55(path);
    }
    // The eight bytes read for the test must be read again as part of the header.
    file.SeekToBegin();
    return CZ55Reader(*this, CZ55Reader::Format::kQvd).Read(file);
}
