#pragma once

// Shape-list data: the bytes with which shapes travel between drawings, views, the clipboard
// ("Zandrel Shape List") and libraries. An archive without a document: the source's
// resolution code and active layer scale index, the reference point, the fill-list entries the
// shapes use (source index, entry), the shapes from back to front (palette colours resolved),
// their vertex links, and the source's custom scale.
//
// The reader trusts nothing: it reads the whole block into a CShapeListData before anything
// touches a drawing, and refuses the block whole when any part is damaged or inconsistent.

#include "document/links/LinkVertex.h"
#include "geometry/Fixed.h"
#include "geometry/LongPoint.h"
#include "geometry/PackedDIB.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

class CLayer;
class CQVShape;
class CZandrelDoc;

// The clipboard format of the program's own shapes, and the picture other programs exchange.
inline constexpr const char* kShapeClipboardFormat = "Zandrel Shape List";
inline constexpr const char* kPngClipboardFormat = "image/png";

// Fill-list indexes a block may name: 0 to kShapeListFillIndexes - 1.
constexpr int kShapeListFillIndexes = 2048;

struct ShapeListFill {
    std::int32_t sourceIndex = 0;
    CPackedItem entry; // owns its pattern or gradient
};

class CShapeListData {
public:
    CShapeListData() = default;
    // Deletes the shapes (and their labels) nobody took.
    ~CShapeListData();
    CShapeListData(const CShapeListData&) = delete;
    CShapeListData& operator=(const CShapeListData&) = delete;

    std::int32_t resolutionCode = 72;
    std::int32_t scaleIndex = 0; // -1: the source's custom scale
    LongPoint reference{0, 0};
    std::vector<ShapeListFill> fills;
    // Back-most first; each owns its area label until it is placed.
    std::vector<std::unique_ptr<CQVShape>> shapes;
    CLinkVertexList links;
    std::optional<ScaleRatio> customScale;
};

// The block for the shapes of the layer, in the layer's stacking order (shapes of other layers
// are left out); their reference point is given. Links travel only in complete groups; a
// dimension text travels inside its dimension, never alone.
std::vector<std::uint8_t> MakeShapeList(CZandrelDoc& document, const CLayer& layer,
                                        const std::vector<CQVShape*>& shapes, const LongPoint& reference);

// The reference point of a selection: the datum of a single shape (unless boxOrigin), else the
// top-left corner of the union of the shapes' extents.
LongPoint ShapeListReference(const std::vector<CQVShape*>& shapes, bool boxOrigin);

// Reads a whole block. False, with the reason, and `out` empty, when any part of it is damaged:
// counts beyond the bytes, fill indexes outside 0-2047 or repeated, damaged pattern or gradient
// records, objects that are not shapes, a shape naming a fill index the block does not list,
// labels shared or left over, links naming anything but the block's shapes.
bool ReadShapeList(std::span<const std::uint8_t> bytes, CShapeListData& out, std::string* error = nullptr);

// Appends the links to the layer's, each group under a fresh key of the layer (the negated key
// for a dimension's group).
void AppendLinksWithFreshKeys(const CLinkVertexList& links, CLayer& layer);

// Adds the shape and every shape its groups hold.
void CollectWithMembers(CQVShape& shape, std::unordered_set<const CQVShape*>& out);

// Copies of the links that name shapes of the set, in complete groups only.
void CopyLinksAmong(const CLinkVertexList& links, const std::unordered_set<const CQVShape*>& shapes,
                    CLinkVertexList& out);
