#pragma once

// The objects of an R13-R2000 drawing read from their frames: the common entity data (mode,
// colour, line type, weight, visibility and the handles of owner, layer, line type and the
// neighbours in the owner's list), the geometric entity kinds as the DXF reader's database
// holds them, the table entries and their control objects, and extended data. Every count is
// checked against the bits left in the object before anything is reserved.

#include "exchange/DxfDatabase.h"
#include "exchange/dwg/DwgObjectFrame.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DwgType {
constexpr int kAttrib = 0x02;
constexpr int kAttDef = 0x03;
constexpr int kBlock = 0x04;
constexpr int kEndBlk = 0x05;
constexpr int kSeqEnd = 0x06;
constexpr int kInsert = 0x07;
constexpr int kMInsert = 0x08;
constexpr int kVertex2d = 0x0A;
constexpr int kVertex3d = 0x0B;
constexpr int kVertexMesh = 0x0C;
constexpr int kVertexPFace = 0x0D;
constexpr int kVertexPFaceFace = 0x0E;
constexpr int kPolyline2d = 0x0F;
constexpr int kPolyline3d = 0x10;
constexpr int kArc = 0x11;
constexpr int kCircle = 0x12;
constexpr int kLine = 0x13;
constexpr int kDimOrdinate = 0x14;
constexpr int kDimLinear = 0x15;
constexpr int kDimAligned = 0x16;
constexpr int kDimAngular3Pt = 0x17;
constexpr int kDimAngular2Ln = 0x18;
constexpr int kDimRadius = 0x19;
constexpr int kDimDiameter = 0x1A;
constexpr int kPoint = 0x1B;
constexpr int kFace3d = 0x1C;
constexpr int kPolylinePFace = 0x1D;
constexpr int kPolylineMesh = 0x1E;
constexpr int kSolid = 0x1F;
constexpr int kTrace = 0x20;
constexpr int kEllipse = 0x23;
constexpr int kSpline = 0x24;
constexpr int kRegion = 0x25;
constexpr int kSolid3d = 0x26;
constexpr int kBody = 0x27;
constexpr int kRay = 0x28;
constexpr int kXLine = 0x29;
constexpr int kOleFrame = 0x2B;
constexpr int kMText = 0x2C;
constexpr int kLeader = 0x2D;
constexpr int kTolerance = 0x2E;
constexpr int kMLine = 0x2F;
constexpr int kAppid = 0x43;
constexpr int kDimstyle = 0x45;
constexpr int kOle2Frame = 0x4A;
constexpr int kLwPolyline = 0x4D;
constexpr int kHatch = 0x4E;
} // namespace DwgType

// Line type of an entity by its flags (R2000) or its by-layer bit (R13-R14).
enum class DwgLineTypeRef { ByLayer, ByBlock, Continuous, ByHandle };

// What every entity stores before and after its own fields.
struct DwgEntityCommon {
    int mode = 2; // 0: owner handle stored; 1 paper space; 2 model space
    bool noLinks = false;
    int color = kDxfColorByLayer;
    std::optional<std::int32_t> trueColor; // R2004 and later: 0x00RRGGBB
    double lineTypeScale = 1;
    DwgLineTypeRef lineType = DwgLineTypeRef::ByLayer;
    bool invisible = false;
    int lineWeight = kDxfWeightByLayer; // converted from the file's index
    // Handles, absolute.
    std::uint64_t owner = 0;
    std::uint64_t layer = 0;
    std::uint64_t lineTypeHandle = 0;
    std::optional<std::uint64_t> previous, next; // stored links; absent when noLinks
};

// The line weight (hundredths of a millimetre, or kDxfWeightByLayer/ByBlock/Default) of the
// file's weight index; nullopt for an index the table lacks.
std::optional<int> DwgLineWeightFromIndex(int index);

// One entity read from its frame. The entity is null for the kinds not converted here (every
// unknown kind, block and sequence markers): those are stepped over by their size.
struct DwgEntityRecord {
    std::uint64_t handle = 0;
    std::uint64_t offset = 0; // of the object in the file
    int type = 0;
    DwgEntityCommon common;
    std::unique_ptr<DxfEntity> entity;
    // Polylines: their vertex list; absent in other kinds.
    std::uint64_t firstVertex = 0, lastVertex = 0, seqEnd = 0;
    // R2004 and later: what a polyline (its vertices) or a reference (its attributes) owns, in
    // order; the first and last handles stay 0.
    std::vector<std::uint64_t> owned;
    // Vertices: the vertex (entity stays null).
    std::optional<DxfVertex> vertex;
    // Texts: their text style; dimensions and leaders: their dimension style.
    std::uint64_t style = 0;
    // Block references and dimensions: the header of their block.
    std::uint64_t block = 0;
    // Leaders: the object they annotate (0 when none).
    std::uint64_t annotation = 0;
    // Block references with attributes: the first and last ATTRIB (their SEQEND in seqEnd).
    std::uint64_t firstAttribute = 0, lastAttribute = 0;
    // What the read left of the object's data and handle references (for a kind read to its
    // end, nothing and the handles' padding to a byte).
    std::uint64_t dataBitsLeft = 0, handleBitsLeft = 0;
    // The handle of the next entity in the owner's list (stored, or handle + 1 with noLinks).
    std::uint64_t NextHandle() const;
};

// The DXF name and kind a class-numbered type converts to ("LWPOLYLINE", "HATCH", "IMAGE",
// "WIPEOUT", and "ACAD_TABLE" as the block reference it begins with); Other for the rest.
DxfKind DwgClassKind(const std::string& dxfName);

// Reads an entity's common data, its own fields for the converted kinds and the handles the
// walk needs. The entity's layer and line type names are left for the caller (handles in
// common). Throws "The DWG file is damaged near byte N." when a field runs past the object.
DwgEntityRecord ReadDwgEntity(const CDwgObjectFrame& frame, const CDwgFile* classes);

// A table entry's common start.
struct DwgTableEntry {
    std::uint64_t handle = 0;
    std::string name;        // in the file's code page
    bool referenced = false; // the 64 flag
    int xrefIndex = -1;
    bool xrefDependent = false;
    std::uint64_t owner = 0;
};

struct DwgLayerRecord {
    DwgTableEntry entry;
    bool frozen = false, off = false, locked = false;
    int color = 7;                         // magnitude
    std::optional<std::int32_t> trueColor; // R2004 and later: 0x00RRGGBB
    int lineWeight = kDxfWeightDefault;
    std::uint64_t lineType = 0;
};

struct DwgLineTypeRecord {
    DwgTableEntry entry;
    std::string description;
    double patternLength = 0;
    std::vector<double> dashes;
};

struct DwgStyleRecord {
    DwgTableEntry entry;
    int flags = 0; // as DXF group 70: 1 shape file, 4 vertical
    double fixedHeight = 0, widthFactor = 1;
    double oblique = 0; // radians
    int generation = 0;
    double lastHeight = 0;
    std::string fontFile, bigFontFile;
};

struct DwgBlockHeaderRecord {
    DwgTableEntry entry;
    int flags = 0; // as DXF group 70
    DxfPoint basePoint;
    std::uint64_t blockEntity = 0, endBlk = 0;
    std::uint64_t firstEntity = 0, lastEntity = 0; // 0 when the block holds none (or is an xref)
    std::vector<std::uint64_t> owned;              // R2004 and later: the entities, in order
};

// A control object's entries: the soft-owned ones, then (line types) BYLAYER and BYBLOCK,
// (blocks) *MODEL_SPACE and *PAPER_SPACE.
struct DwgControlRecord {
    std::uint64_t offset = 0; // of the control object in the file
    std::vector<std::uint64_t> entries;
    std::vector<std::uint64_t> extra;
};

DwgControlRecord ReadDwgControl(const CDwgObjectFrame& frame);
DwgLayerRecord ReadDwgLayer(const CDwgObjectFrame& frame);
DwgLineTypeRecord ReadDwgLineType(const CDwgObjectFrame& frame);
DwgStyleRecord ReadDwgStyle(const CDwgObjectFrame& frame);
DwgBlockHeaderRecord ReadDwgBlockHeader(const CDwgObjectFrame& frame);
// Any table entry read only as its entry: APPID (its name names extended data), DIMSTYLE (its
// name names the style of dimensions and leaders).
DwgTableEntry ReadDwgTableEntry(const CDwgObjectFrame& frame);

// One item of extended data: the DXF group code (1000 + the stored code) and its value.
struct DwgEedItem {
    int code = 0;
    std::string text; // 1000 (file code page; UTF-8 from R2007), 1004 (bytes), 1003/1005 (handle bytes)
    std::int64_t integer = 0; // 1002 (0 open, 1 close), 1070, 1071
    double real[3] = {0, 0, 0};
};

// Reads one application's extended data as flat items; brackets are items, never nested
// calls, so any depth reads in one pass.
std::vector<DwgEedItem> ReadDwgExtendedData(const std::uint8_t* file, const DwgExtendedData& eed,
                                            DwgVersion version);

// A dictionary (type 0x2A, or the class with a default entry): its owner and its entries by
// name (in the file's code page) with their handles; the default entry's handle when it has one.
struct DwgDictionaryRecord {
    std::uint64_t owner = 0;
    std::vector<std::pair<std::string, std::uint64_t>> entries;
    std::uint64_t defaultEntry = 0;
};

// A layout (class "LAYOUT"): after its plot settings, its name, tab order and the block record
// and viewport it shows.
struct DwgLayoutRecord {
    std::uint64_t owner = 0;
    std::string name;
    int tabOrder = 0;
    std::uint64_t blockRecord = 0, viewport = 0;
};

DwgDictionaryRecord ReadDwgDictionary(const CDwgObjectFrame& frame, bool withDefault);
DwgLayoutRecord ReadDwgLayout(const CDwgObjectFrame& frame);
