#pragma once

// What both binary drawing writers (.z55 and .qvd) write after the header: each layer's
// object data, back-most shape first, the four field names, the pixels of bitmap shapes, the
// resources and the trailer.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

class CFile;
class CLayer;
class CLayerIndexResource;
class CLinkGroupWriter;
class CPalette;
class CQVShape;
class CRecordContext;
class CZandrelDoc;

// For each layer: a record count (patched in once known), the records each shape's writer
// returns the count of, and its layer index entry (scaleIndex gives the stored scale) and
// link groups. Offsets past 32 bits raise CQvdLimitException.
void WriteLayerBlocks(CFile& file, CZandrelDoc& doc, CRecordContext& context,
                      const std::function<int(CQVShape&)>& writeShape,
                      const std::function<std::int32_t(const CLayer&)>& scaleIndex,
                      CLayerIndexResource& layerIndex, CLinkGroupWriter& linkGroups);

// Names of the object-information fields 2 to 5 (UTF-8): 32 bytes each, at most 30
// characters of the edition's code page through the file character table.
void WriteFieldNames(CFile& file, const std::array<std::string, 5>& fieldNames);

// From the field names on: the reports' resources (made first, as their fonts join the font
// table), the bitmap blocks, then the resources "BITL", "LAYI", "Link", "DASH", "FNUS",
// "pltt", the pattern list, what extraResources writes (with the writer it is given),
// "VIEW" and the reports, then the trailer.
using ResourceWriter = std::function<void(std::span<const std::uint8_t> data, std::uint32_t type, int id)>;
void WriteDrawingResources(CFile& file, CZandrelDoc& doc, CRecordContext& context, const CPalette& palette,
                           const CLayerIndexResource& layerIndex, const CLinkGroupWriter& linkGroups,
                           const std::function<void(const ResourceWriter&)>& extraResources);

// A file offset or length of the layer index; CQvdLimitException past 32 bits.
std::uint32_t LayerFileOffset(std::uint64_t value);
