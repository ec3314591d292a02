#pragma once

// What both binary drawing writers (.z55 and .qvd) write between the header and the
// resources: each layer's object data, back-most shape first, and the four field names.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CFile;
class CLayer;
class CLayerIndexResource;
class CLinkGroupWriter;
class CQVShape;
class CRecordContext;
class CZandrelDoc;

// For each layer: a record count (patched in once known), the records each shape's writer
// returns the count of, and its layer index entry (scaleIndex gives the stored scale) and
// link groups. Offsets past 32 bits raise CQvdLimitException.
void WriteLayerBlocks(CFile& file, CZandrelDoc& doc, CRecordContext& context,
                      const std::function<int(CQVShape&)>& writeShape,
                      const std::function<std::int32_t(const CLayer&)>& scaleIndex, CLayerIndexResource& layerIndex,
                      CLinkGroupWriter& linkGroups);

// Names of the object-information fields 2 to 5 (UTF-8): 32 bytes each, at most 30
// characters of the edition's code page through the file character table.
void WriteFieldNames(CFile& file, const std::array<std::string, 5>& fieldNames);

// A file offset or length of the layer index; CQvdLimitException past 32 bits.
std::uint32_t LayerFileOffset(std::uint64_t value);
