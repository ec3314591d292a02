/*
 * Writes a drawing database as an R2000 (AC1015) DWG file, built wholly in memory. CR2000Writer
 * first decides which entities the file can hold and gives each object its handle, so that objects
 * may refer to others encoded later. It then encodes the objects, each as a data stream and a
 * handle stream that Add joins, into a map keyed by handle. Last, Write lays out the header,
 * variables, classes, objects, object map and closing parts, and fills in positions and check sums
 * once they are known.
 */
#include "exchange/dwg/DwgWriter.h"

#include "exchange/DxfExtents.h"
#include "exchange/dwg/DwgBitWriter.h"
#include "exchange/dwg/DwgCrc.h"
#include "exchange/dwg/DwgDrawingReader.h"
#include "exchange/dwg/DwgFile.h"
#include "exchange/dwg/DwgHeaderVariables.h"
#include "exchange/dwg/DwgObjects.h"
#include "exchange/dwg/DwgSentinels.h"
#include "platform/ByteOrder.h"
#include "platform/files/File.h"
#include "platform/files/FileReplacing.h"
#include "platform/text/CharSet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string_view>

namespace {

using Sentinel = DwgSentinel;

// File header bytes 6-12: five zeros, the maintenance release, and 1 (the second file header
// repeats them).
constexpr std::array<std::uint8_t, 7> kReleaseBytes{0, 0, 0, 0, 0, 0, 1};
// The locators name, in order, the header variables, the classes, the object map, the free space
// section and the template.
constexpr int kLocatorCount = 5;
// Zeros between the classes and the first object; object offsets are taken after them, so the
// amount can change without touching the map.
constexpr std::size_t kPaddingBytes = 0x200;

// Object types written here beyond the ones the reader names.
constexpr int kTypeDictionary = 0x2A;
constexpr int kTypeVport = 0x41;
constexpr int kTypeMlineStyle = 0x49;
// Class numbers of the classes this file declares.
constexpr int kClassDictionaryWithDefault = 500;
// These numbers serve twice, as the type given to Add and as the class number listed by Classes,
// and both uses must agree.
constexpr int kClassPlaceHolder = 501;
constexpr int kClassLayout = 502;

// Handle reference codes.
constexpr int kSoftOwner = 2, kHardOwner = 3, kSoftPointer = 4, kHardPointer = 5;

constexpr double kHalfPi = 1.5707963267948966;
// The database gives arc, text and insert angles in degrees while the file holds radians: 90
// becomes about 1.5708.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Entity modes: the owner's handle stored (vertices, sequence ends), or in model space.
constexpr int kModeOwnerStored = 0, kModeModelSpace = 2;
// Entity line type flags.
constexpr int kLineTypeByLayer = 0, kLineTypeByBlock = 1, kLineTypeContinuous = 2, kLineTypeByHandle = 3;
// Extents of a drawing without entities.
constexpr DwgPoint3 kEmptyMin{1e20, 1e20, 1e20}, kEmptyMax{-1e20, -1e20, -1e20};

void Put(std::vector<std::uint8_t>& out, const Sentinel& s)
{
    out.insert(out.end(), s.begin(), s.end());
}

// Positions and sizes in the file's locators and sections take 32 bits, so the value must be below
// 4 GiB.
std::uint32_t At32(std::size_t offset)
{
    return static_cast<std::uint32_t>(offset);
}

// Default values of the header variables the database does not give (docs/dwg/ lists their
// sources); a variable not listed is 0, an empty text or a null handle.
struct NumberDefault {
    // Must be spelled as in DwgHeaderTable, since HeaderVariables matches by name; a name unknown
    // there has no effect.
    std::string_view name;
    // One type for flags, counts and reals alike; HeaderVariables converts it to the variable's
    // own bit type when it writes.
    double value;
};
// An entry here replaces a value of the same name taken from the write options, so the times and
// other values from the options must not be listed.
constexpr NumberDefault kNumberDefaults[] = {
    {"UNKNOWN_BD1", 412148564080.0},
    {"UNKNOWN_BD2", 1},
    {"UNKNOWN_BD3", 1},
    {"UNKNOWN_BD4", 1},
    {"UNKNOWN_BL1", 24},
    {"DIMASO", 1},
    {"DIMSHO", 1},
    {"REGENMODE", 1},
    {"FILLMODE", 1},
    {"PSLTSCALE", 1},
    {"USRTIMER", 1},
    {"WORLDVIEW", 1},
    {"TILEMODE", 1},
    {"VISRETAIN", 1},
    {"PROXYGRAPHICS", 1},
    {"TREEDEPTH", 3020},
    {"LUNITS", 2},
    {"LUPREC", 4},
    {"ATTMODE", 1},
    {"SPLINESEGS", 8},
    {"SURFU", 6},
    {"SURFV", 6},
    {"SURFTYPE", 6},
    {"SURFTAB1", 6},
    {"SURFTAB2", 6},
    {"SPLINETYPE", 6},
    {"SHADEDGE", 3},
    {"SHADEDIF", 70},
    {"MAXACTVP", 64},
    {"ISOLINES", 4},
    {"TEXTQLTY", 50},
    {"LTSCALE", 1},
    {"TEXTSIZE", 0.2},
    {"TRACEWID", 0.05},
    {"SKETCHINC", 0.1},
    {"FACETRES", 0.5},
    {"CMLSCALE", 1},
    {"CELTSCALE", 1},
    {"CECOLOR", kDxfColorByLayer},
    {"DIMSCALE", 1},
    {"DIMASZ", 0.18},
    {"DIMEXO", 0.0625},
    {"DIMDLI", 0.38},
    {"DIMEXE", 0.18},
    {"DIMTIH", 1},
    {"DIMTOH", 1},
    {"DIMTXT", 0.18},
    {"DIMCEN", 0.09},
    {"DIMALTF", 25.4},
    {"DIMLFAC", 1},
    {"DIMTFAC", 1},
    {"DIMGAP", 0.09},
    {"DIMALTD", 2},
    {"DIMDEC", 4},
    {"DIMTDEC", 4},
    {"DIMALTU", 2},
    {"DIMALTTD", 2},
    {"DIMLUNIT", 2},
    {"DIMDSEP", '.'},
    {"DIMTOLJ", 1},
    {"DIMATFIT", 3},
    {"DIMLWD", kDxfWeightByBlock},
    {"DIMLWE", kDxfWeightByBlock},
    {"TSTACKALIGN", 1},
    {"TSTACKSIZE", 70},
    // Current line weight by layer (index 29), line weights not shown, long names on, plot
    // styles by colour.
    {"FLAGS", 0x2A1D},
    {"INSUNITS", 1},
};

struct PointDefault {
    std::string_view name;
    // A variable stored as two coordinates takes only x and y from it.
    DwgPoint3 value;
};
// EXTMIN and EXTMAX are overridden in HeaderVariables by the extents the writer computed; the
// paper space pair PEXTMIN and PEXTMAX is written as listed.
constexpr PointDefault kPointDefaults[] = {
    {"PEXTMIN", kEmptyMin},  {"PEXTMAX", kEmptyMax}, {"PLIMMAX", {12, 9, 0}}, {"PUCSXDIR", {1, 0, 0}},
    {"PUCSYDIR", {0, 1, 0}}, {"EXTMIN", kEmptyMin},  {"EXTMAX", kEmptyMax},   {"LIMMAX", {12, 9, 0}},
    {"UCSXDIR", {1, 0, 0}},  {"UCSYDIR", {0, 1, 0}},
};

DxfPoint Plus(const DxfPoint& a, const DxfPoint& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

DxfPoint Times(const DxfPoint& p, double f)
{
    return {p.x * f, p.y * f, p.z * f};
}

} // namespace

std::unique_ptr<DxfPolyline> DwgOutlineOf(const DxfOtherEntity& entity)
{
    std::vector<DxfPoint> corners;
    bool closed = entity.closed;
    const std::vector<DxfPoint>& pts = entity.points;
    if (entity.kind == DxfKind::MLine && pts.size() > 1) {
        // The outline runs through the points after the first, which is why more than one is
        // required.
        corners.assign(pts.begin() + 1, pts.end());
    } else if ((entity.kind == DxfKind::Image || entity.kind == DxfKind::Wipeout) && pts.size() == 4) {
        // The four points are a corner, the two pixel vectors, and the picture's size in x and y.
        // With the corner at the origin, vectors (0.5, 0) and (0, 0.5) and a size of 200 by 100,
        // the outline's corners are (0, 0), (100, 0), (100, 50) and (0, 50).
        const DxfPoint u = Times(pts[1], pts[3].x), v = Times(pts[2], pts[3].y);
        corners = {pts[0], Plus(pts[0], u), Plus(Plus(pts[0], u), v), Plus(pts[0], v)};
        closed = true;
    } else {
        // WrittenForm takes the null as a sign to leave the entity out of the file.
        return nullptr;
    }
    auto outline = std::make_unique<DxfPolyline>(DxfKind::Polyline3d);
    outline->typeName = "POLYLINE";
    // The outline stands in for the entity, so it takes over the layer and the look that
    // EntityStart reads.
    outline->layer = entity.layer;
    outline->lineType = entity.lineType;
    outline->color = entity.color;
    outline->trueColor = entity.trueColor;
    outline->lineWeight = entity.lineWeight;
    outline->invisible = entity.invisible;
    outline->paperSpace = entity.paperSpace;
    // In the DXF flags 8 marks a 3D polyline and 1 a closed one, so a closed outline has 9.
    outline->flags = 8 | (closed ? 1 : 0);
    for (const DxfPoint& corner : corners) {
        DxfVertex& vertex = outline->vertices.emplace_back();
        vertex.position = corner;
        // The DXF flag of a 3D polyline's vertex.
        vertex.flags = 32;
    }
    return outline;
}

namespace {

// The objects every drawing holds, by handle. The controls keep the handles DWG programs give
// them; the rest follow in this order.
struct Skeleton {
    // These fixed handles end at 0xC and AllocateHandles counts on from 0xD, so the two ranges
    // cannot meet. A further fixed handle has to stay below that start.
    std::uint64_t blockControl = 0x1, layerControl = 0x2, styleControl = 0x3, ltypeControl = 0x5,
                  viewControl = 0x6, ucsControl = 0x7, vportControl = 0x8, appidControl = 0x9,
                  dimstyleControl = 0xA, vpEntHdrControl = 0xB, namedObjects = 0xC;
    // All are zero, the null handle, until AllocateHandles has run.
    std::uint64_t groups = 0, plotStyles = 0, normalPlotStyle = 0, plotSettings = 0, layouts = 0,
                  mlineStyles = 0, mlineStandard = 0, ltByBlock = 0, ltByLayer = 0, ltContinuous = 0,
                  styleStandard = 0, appAcad = 0, dimStandard = 0, vportActive = 0, modelRecord = 0,
                  modelBlock = 0, modelEnd = 0, modelLayout = 0, paperRecord = 0, paperBlock = 0,
                  paperEnd = 0, paperLayout = 0;
    // The first is layer "0"; the others follow in the database's order, skipping its own "0".
    // Layers relies on the same order to pair handles with layers.
    std::vector<std::uint64_t> layers;
    // The database's line types beyond ByBlock, ByLayer and Continuous, and its text styles
    // beyond Standard, with their handles.
    std::vector<std::pair<const DxfLineType*, std::uint64_t>> lineTypes;
    // The pointers here and in the lists around lead into the database, which must stay unchanged
    // until the bytes are made.
    std::vector<std::pair<const DxfTextStyle*, std::uint64_t>> styles;
    const DxfTextStyle* standardStyle = nullptr; // the database's own Standard, if any
    // The model-space entities written, with consecutive handles so that the links between
    // them need not be stored; then each polyline's vertices and sequence end.
    struct Entity {
        // Points into the database, or into m_outlines when an outline takes the entity's place.
        const DxfEntity* entity = nullptr;
        std::uint64_t handle = 0;
        // Polylines: the first vertex; block references: the first attribute; then the sequence
        // end that closes them.
        std::uint64_t firstVertex = 0, seqEnd = 0;
    };
    std::vector<Entity> entities;
    // The blocks beyond the two layout blocks: the record, its BLOCK and ENDBLK, its entities.
    struct Block {
        const DxfBlock* block = nullptr;
        std::uint64_t record = 0, begin = 0, end = 0;
        std::vector<Entity> entities;
    };
    std::vector<Block> blocks;
    // The first handle not yet given out. Once AllocateHandles is done it also serves as an upper
    // bound on the number of objects.
    std::uint64_t next = 0; // HANDSEED
};

// The two halves of an object while it is being coded. The order of calls matters within each
// stream but not between them, so a handle may be added as soon as it is known, provided the
// handles keep their own order.
struct Streams {
    CDwgBitWriter data{DwgVersion::R2000};
    CDwgBitWriter handles{DwgVersion::R2000};
};

// Does one write: the constructor settles handles and extents, and Write produces the bytes. It
// keeps references to the database, the options and the progress callbacks, so all three must
// outlive it.
class CR2000Writer {
public:
    CR2000Writer(const CDxfDatabase& db, const DwgWriteOptions& options, const DwgProgress& progress)
        : m_db(db), m_options(options), m_progress(progress)
    {
        // The name is turned into a number and the code page is then taken from that number's
        // name, so the number in the file header and the coding of the texts agree even when the
        // database names an unknown page.
        m_codePageNumber = DwgCodePageNumber(db.codePage);
        m_codePage = CodePageFromName(DwgCodePageName(m_codePageNumber)).value_or(CP_WESTERN);
        // Must come before ComputeExtents, which goes through the entity list built here.
        AllocateHandles();
        ComputeExtents();
    }

    std::vector<std::uint8_t> Write()
    {
        // Comes first because the layout below reads m_objects, both for the objects' bytes and
        // for their number in the free space section.
        WriteObjects();
        // File header: release, release bytes, preview seeker, writer bytes, code page, locators.
        const std::string_view mark = "AC1015";
        // 6 mark bytes and 7 release bytes, so the preview seeker lies at 13, the locators start
        // at 25 and the check sum follows their 45 bytes at 70.
        std::vector<std::uint8_t> out(mark.size() + kReleaseBytes.size());
        std::copy(kReleaseBytes.begin(), kReleaseBytes.end(),
                  std::copy(mark.begin(), mark.end(), out.begin()));
        // Zero for now; the preview comes last in the file, so its position is filled in near the
        // end.
        const std::size_t previewSeekerAt = out.size();
        AppendLittle32(out, 0);
        AppendLittle16(out, 0);
        AppendLittle16(out, static_cast<std::uint16_t>(m_codePageNumber));
        AppendLittle32(out, kLocatorCount);
        const std::size_t locatorsAt = out.size();
        // Reserves 9 bytes a record: its number, a position and a size. SetLocator later writes
        // over the last two as each section is placed.
        for (int i = 0; i < kLocatorCount; ++i) {
            out.push_back(static_cast<std::uint8_t>(i));
            AppendLittle32(out, 0);
            AppendLittle32(out, 0);
        }
        const std::size_t crcAt = out.size();
        AppendLittle16(out, 0);
        Put(out, kDwgFileHeaderEnd);

        const std::size_t headerAt = out.size();
        WriteSentinelSection(out, kDwgHeaderBegin, HeaderVariables(), kDwgHeaderEnd);
        // The size is measured from the section's first sentinel to the end of its last, not from
        // the data alone.
        SetLocator(out, locatorsAt, 0, headerAt, out.size() - headerAt);
        const std::size_t classesAt = out.size();
        WriteSentinelSection(out, kDwgClassesBegin, Classes(), kDwgClassesEnd);
        SetLocator(out, locatorsAt, 1, classesAt, out.size() - classesAt);
        out.insert(out.end(), kPaddingBytes, 0);

        const std::size_t objectsAt = out.size();
        std::vector<DwgMapEntry> map;
        // The map hands the objects out by rising handle, whatever order they were encoded in.
        // WriteObjectMap depends on this, since it stores handle steps as unsigned numbers.
        for (const auto& [handle, bytes] : m_objects) {
            map.push_back({handle, out.size()});
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
        const std::size_t mapAt = out.size();
        WriteObjectMap(out, map);
        SetLocator(out, locatorsAt, 2, mapAt, out.size() - mapAt);
        const std::size_t freeSpaceAt = out.size();
        WriteFreeSpace(out, objectsAt);
        SetLocator(out, locatorsAt, 3, freeSpaceAt, out.size() - freeSpaceAt);
        // The template follows the second header, whose locator copies name it: the header's
        // size depends on the bit-coded seekers, so it is made again until the place holds.
        const std::size_t secondAt = out.size();
        // Only a first guess, which the first pass refutes because the header is never empty. If
        // the header comes out at 190 bytes, the next pass names secondAt + 190 and the loop ends
        // once the header keeps that size.
        std::size_t templateAt = secondAt;
        std::vector<std::uint8_t> second;
        for (;;) {
            // Has to precede SecondHeader, which copies the locators out of the bytes written so
            // far.
            SetLocator(out, locatorsAt, 4, templateAt, 4);
            second = SecondHeader(out, locatorsAt, secondAt);
            if (secondAt + second.size() == templateAt)
                break;
            templateAt = secondAt + second.size();
        }
        out.insert(out.end(), second.begin(), second.end());
        // These two 16-bit values are the 4 bytes that the template's locator announces.
        AppendLittle16(out, 0); // template description length
        AppendLittle16(out, m_options.metric ? 1 : 0);

        // An empty preview: no image.
        WriteLittle32(out.data() + previewSeekerAt, At32(out.size()));
        Put(out, kDwgPreviewBegin);
        // The length counts only the byte after it, the number of images.
        AppendLittle32(out, 1);
        out.push_back(0);
        Put(out, kDwgPreviewEnd);

        // Covers the bytes before the check sum, including the locators and the preview seeker, so
        // it is taken after the last of them is set. Nothing below crcAt may change afterwards.
        const std::uint16_t crc = DwgCrc16(kDwgCrcSeed, out.data(), crcAt);
        out[crcAt] = static_cast<std::uint8_t>(crc);
        out[crcAt + 1] = static_cast<std::uint8_t>(crc >> 8);
        return out;
    }

private:
    // Hands out handles in rising order; allocateOwned moves the same counter on by itself for
    // whole runs of vertices or attributes.
    std::uint64_t Next() { return m_skeleton.next++; }

    // Handles are given in one pass over the database, and the order has effects: neighbours with
    // consecutive handles need no stored links, and a block's or polyline's parts are found by
    // counting on from the first. Objects are encoded only after all of this is settled.
    void AllocateHandles()
    {
        Skeleton& s = m_skeleton;
        // The first handle after the fixed ones, which end with the named objects dictionary at
        // 0xC.
        s.next = 0xD;
        s.groups = Next();
        s.plotStyles = Next();
        s.normalPlotStyle = Next();
        s.plotSettings = Next();
        s.layouts = Next();
        s.mlineStyles = Next();
        s.mlineStandard = Next();
        s.ltByBlock = Next();
        s.ltByLayer = Next();
        s.ltContinuous = Next();
        s.styleStandard = Next();
        s.appAcad = Next();
        s.dimStandard = Next();
        s.vportActive = Next();
        s.modelRecord = Next();
        s.modelBlock = Next();
        s.modelEnd = Next();
        s.modelLayout = Next();
        s.paperRecord = Next();
        s.paperBlock = Next();
        s.paperEnd = Next();
        s.paperLayout = Next();
        // Layer "0" always, then the database's other layers.
        s.layers.push_back(Next());
        // Only the handles are made here; the loop further down pairs them with names using the
        // same filter and order.
        for (const DxfLayer& layer : m_db.layers)
            if (layer.name != "0")
                s.layers.push_back(Next());
        m_layerHandles.emplace("0", s.layers[0]);
        // i moves only for layers other than "0", matching the handles pushed above. Of two names
        // with the same key the first stays in the map, while the second still has a handle and an
        // entry of its own.
        for (std::size_t i = 1; const DxfLayer& layer : m_db.layers)
            if (layer.name != "0")
                m_layerHandles.emplace(DxfNameKey(layer.name), s.layers[i++]);
        for (const DxfLineType& type : m_db.lineTypes) {
            const std::string name = DxfNameKey(type.name);
            // The three built-in line types already have handles, and a repeated name keeps the
            // first definition, so references by name stay unambiguous.
            if (name == "BYBLOCK" || name == "BYLAYER" || name == "CONTINUOUS" ||
                m_lineTypeHandles.contains(name))
                continue;
            s.lineTypes.emplace_back(&type, Next());
            m_lineTypeHandles.emplace(name, s.lineTypes.back().second);
        }
        for (const DxfTextStyle& style : m_db.textStyles) {
            const std::string name = DxfNameKey(style.name);
            // The first Standard style takes the reserved handle, so its own settings replace the
            // built-in ones. A second one falls through to the test below and is skipped because
            // the name is known by then.
            if (name == "STANDARD" && s.standardStyle == nullptr) {
                s.standardStyle = &style;
                m_styleHandles.emplace(name, s.styleStandard);
                continue;
            }
            if (name.empty() || m_styleHandles.contains(name))
                continue;
            s.styles.emplace_back(&style, Next());
            m_styleHandles.emplace(name, s.styles.back().second);
        }
        // Does nothing when the database has its own Standard; otherwise it makes the name resolve
        // to the built-in style.
        m_styleHandles.emplace("STANDARD", s.styleStandard);
        // Entities get one unbroken run of handles, so that EntityStart can leave out the links
        // between neighbours. Their vertices and attributes are numbered later so as not to break
        // the run.
        for (const auto& entity : m_db.modelSpace)
            if (const DxfEntity* written = WrittenForm(*entity))
                s.entities.push_back({written, Next()});
        for (const auto& block : m_db.blocks) {
            const std::string name = DxfNameKey(block->name);
            // The layout blocks are written from the skeleton by BlockRecord, so the database's
            // own versions are passed over here.
            const bool layout = name.starts_with("*MODEL_SPACE") || name.starts_with("*PAPER_SPACE") ||
                                name.starts_with("$MODEL_SPACE") || name.starts_with("$PAPER_SPACE");
            if (name.empty() || layout || m_blockHandles.contains(name))
                continue;
            Skeleton::Block& b = s.blocks.emplace_back();
            b.block = block.get();
            // Record, BLOCK and ENDBLK come first, then the entities: a record at 0x50 puts the
            // markers at 0x51 and 0x52 and the first entity at 0x53.
            b.record = Next();
            b.begin = Next();
            b.end = Next();
            m_blockHandles.emplace(name, b.record);
            for (const auto& entity : block->entities)
                if (const DxfEntity* written = WrittenForm(*entity))
                    b.entities.push_back({written, Next()});
        }
        // References, and dimensions, to a block the file does not get are left out.
        const auto refersToWritten = [&](const Skeleton::Entity& e) {
            // Can be asked only when all blocks are numbered, since model space is listed before
            // the blocks and a block may refer to a later one. Thanks to this filter the lookups
            // with at() in Entities and Reference find their block.
            if (const auto* insert = DxfCast<DxfInsert>(*e.entity))
                return m_blockHandles.contains(DxfNameKey(insert->blockName));
            if (const auto* dimension = DxfCast<DxfDimension>(*e.entity))
                return m_blockHandles.contains(DxfNameKey(dimension->blockName));
            return true;
        };
        // Removing an entity leaves a gap in the handles. That is allowed, because EntityStart
        // compares the real neighbours and stores links where the run is broken.
        std::erase_if(s.entities, [&](const Skeleton::Entity& e) { return !refersToWritten(e); });
        for (Skeleton::Block& b : s.blocks)
            std::erase_if(b.entities, [&](const Skeleton::Entity& e) { return !refersToWritten(e); });
        // A polyline's vertices, or a reference's attributes, and the sequence end after them.
        const auto allocateOwned = [&](std::vector<Skeleton::Entity>& list) {
            for (Skeleton::Entity& e : list) {
                const auto* insert = DxfCast<DxfInsert>(*e.entity);
                std::size_t owned = 0;
                // The kind test vouches for the cast that follows.
                if (IsPolylineKind(e.entity->kind))
                    owned = static_cast<const DxfPolyline&>(*e.entity).vertices.size();
                else if (insert != nullptr && !insert->attributes.empty())
                    owned = insert->attributes.size();
                else
                    continue;
                // With the counter at 0x60 and three vertices, the vertices get 0x60 to 0x62 and
                // the sequence end 0x63. A polyline without vertices gets only a sequence end, and
                // firstVertex then equals it, so readers of the field must look at the count
                // first.
                e.firstVertex = s.next;
                s.next += owned;
                e.seqEnd = Next();
            }
        };
        // Runs after the filtering, so entities that were dropped take no handles for attributes.
        allocateOwned(s.entities);
        for (Skeleton::Block& b : s.blocks)
            allocateOwned(b.entities);
    }

    // Names the kinds held as DxfPolyline, which allocateOwned casts to; a kind added here must be
    // of that class.
    static bool IsPolylineKind(DxfKind kind)
    {
        return kind == DxfKind::Polyline2d || kind == DxfKind::Polyline3d || kind == DxfKind::PolygonMesh ||
               kind == DxfKind::PolyFaceMesh;
    }

    // What the file holds of an entity: the entity itself, the 3D polyline that stands for a
    // kind written as its outline, or null for a kind the file does not carry and for a ray or
    // line without its direction.
    const DxfEntity* WrittenForm(const DxfEntity& e)
    {
        if (!DwgWritesKind(e.kind))
            return nullptr;
        // Entities with a class of their own are written as they are; those of the general class
        // need the checks below.
        const auto* other = dynamic_cast<const DxfOtherEntity*>(&e);
        if (other == nullptr)
            return &e;
        // A ray or construction line needs its base point and direction, a tolerance only its
        // position. Entities reads points[0] and points[1] without testing again.
        if (e.kind == DxfKind::Ray || e.kind == DxfKind::XLine || e.kind == DxfKind::Tolerance)
            return other->points.size() >= (e.kind == DxfKind::Tolerance ? 1u : 2u) ? &e : nullptr;
        std::unique_ptr<DxfPolyline> outline = DwgOutlineOf(*other);
        if (outline == nullptr)
            return nullptr;
        // The skeleton keeps a plain pointer to the outline, so it must live as long as the
        // writer. The vector holds owning pointers, so its growth does not move the outlines
        // themselves.
        m_outlines.push_back(std::move(outline));
        return m_outlines.back().get();
    }

    static bool IsFinite(const DxfPoint& p)
    {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }

    // The header's extents where they are given, else those of the entities written; a drawing
    // without either keeps the empty extents.
    void ComputeExtents()
    {
        // Both corners must be present and finite; one bad coordinate makes the whole pair give
        // way to the computed extents.
        if (m_db.extMin && m_db.extMax && IsFinite(*m_db.extMin) && IsFinite(*m_db.extMax)) {
            m_extMin = {m_db.extMin->x, m_db.extMin->y, m_db.extMin->z};
            m_extMax = {m_db.extMax->x, m_db.extMax->y, m_db.extMax->z};
            return;
        }
        // The first usable box replaces the empty extents rather than being merged with them, so
        // the 1e20 values take no part. Only model space entities are visited, and those without
        // finite extents are passed over.
        bool any = false;
        for (const Skeleton::Entity& e : m_skeleton.entities) {
            const std::optional<DxfExtents> extents = DxfEntityExtents(m_db, *e.entity);
            if (!extents || !IsFinite(extents->min) || !IsFinite(extents->max))
                continue;
            if (!any) {
                m_extMin = {extents->min.x, extents->min.y, extents->min.z};
                m_extMax = {extents->max.x, extents->max.y, extents->max.z};
                any = true;
                continue;
            }
            m_extMin = {std::min(m_extMin.x, extents->min.x), std::min(m_extMin.y, extents->min.y),
                        std::min(m_extMin.z, extents->min.z)};
            m_extMax = {std::max(m_extMax.x, extents->max.x), std::max(m_extMax.y, extents->max.y),
                        std::max(m_extMax.z, extents->max.z)};
        }
    }

    std::uint64_t LayerHandle(const std::string& name) const
    {
        const auto it = m_layerHandles.find(DxfNameKey(name));
        // An unknown layer name falls back to layer "0", so an entity's layer reference is never
        // null.
        return it != m_layerHandles.end() ? it->second : m_skeleton.layers[0];
    }

    // Texts in the file's code page. A character the code page lacks is written as the
    // \U+XXXX escape that drawing texts and names use; one beyond U+FFFF, which the escape
    // cannot name, as "?".
    std::string FileText(std::string_view utf8) const { return EscapedForCodePage(utf8, m_codePage); }
    void Text(CDwgBitWriter& w, std::string_view utf8) const
    {
        std::string text = FileText(utf8);
        // A non-empty text carries its closing zero as part of the string; an empty one is passed
        // on without it.
        if (!text.empty())
            text.push_back('\0');
        w.T(text);
    }

    void Add(int type, std::uint64_t handle, bool entity, const Streams& s)
    {
        // Stored under the handle, so the order of the Add calls does not show in the file, and a
        // second object with the same handle would replace the first. The type, handle and entity
        // flag must match what the streams were filled for.
        m_objects[handle] = FrameDwgObject(type, handle, entity, s.data, s.handles);
        // Steps after every kDwgProgressObjects objects, in line with the limit WriteObjects sets.
        if (m_objects.size() % kDwgProgressObjects == 0 && m_progress.step)
            m_progress.step();
    }

    // The start every non-entity object shares: reactors, owner, reactors' handles, no
    // extension dictionary.
    static void ObjectStart(Streams& s, std::uint64_t owner, const std::vector<std::uint64_t>& reactors)
    {
        // The number of reactors goes into the data stream and their handles into the handle
        // stream; the two must agree, because it is the count that tells where the reactors end
        // and the next handle begins.
        s.data.BL(static_cast<std::int32_t>(reactors.size()));
        s.handles.H(kSoftPointer, owner);
        for (std::uint64_t reactor : reactors)
            s.handles.H(kSoftPointer, reactor);
        // A null handle fills the extension dictionary's place, which cannot simply be left out.
        s.handles.H(kHardOwner, 0);
    }

    void EntryStart(Streams& s, std::uint64_t control, std::string_view name) const
    {
        // The common start of a table entry such as a layer, style or line type. Callers add their
        // own data after it, and their own handles follow the null one written at its end.
        ObjectStart(s, control, {});
        Text(s.data, name);
        s.data.B(false); // not marked referenced
        s.data.BS(0);    // no external reference
        s.data.B(false);
        s.handles.H(kHardPointer, 0); // external reference block
    }

    void Control(int type, std::uint64_t handle, const std::vector<std::uint64_t>& entries,
                 const std::vector<std::uint64_t>& extra)
    {
        Streams s;
        ObjectStart(s, 0, {});
        // Counts `entries` only. Those in `extra` follow uncounted at fixed places after them:
        // model and paper space for blocks, ByBlock and ByLayer for line types.
        s.data.BL(static_cast<std::int32_t>(entries.size()));
        if (type == DwgType::kDimstyleControl)
            s.data.RC(0); // no further dimension-style handles
        for (std::uint64_t entry : entries)
            s.handles.H(kSoftOwner, entry);
        for (std::uint64_t entry : extra)
            s.handles.H(kHardOwner, entry);
        Add(type, handle, false, s);
    }

    void Dictionary(std::uint64_t handle, std::uint64_t owner,
                    const std::vector<std::pair<std::string, std::uint64_t>>& items,
                    std::uint64_t defaultEntry = 0)
    {
        Streams s;
        // The owner is entered as a reactor too. Only the named objects dictionary is called
        // without an owner, and it gets neither.
        ObjectStart(s, owner, owner != 0 ? std::vector<std::uint64_t>{owner} : std::vector<std::uint64_t>{});
        s.data.BL(static_cast<std::int32_t>(items.size()));
        s.data.BS(1); // cloning: keep existing
        s.data.RC(0); // entries soft-owned
        // Names go to the data and handles to the handle stream, paired by position. The items are
        // written in the order given, so callers must pass them sorted.
        for (const auto& item : items) {
            Text(s.data, item.first);
            s.handles.H(kSoftOwner, item.second);
        }
        // A default entry makes the object a class of its own, declared in Classes, with one more
        // handle at the end.
        if (defaultEntry != 0) {
            s.handles.H(kHardPointer, defaultEntry);
            Add(kClassDictionaryWithDefault, handle, false, s);
        } else {
            Add(kTypeDictionary, handle, false, s);
        }
    }

    void WriteObjects()
    {
        const Skeleton& k = m_skeleton;
        // Each object takes one handle, so the next free handle bounds their number without
        // counting them; a few handles may belong to entities that were filtered out.
        if (m_progress.setLimit)
            m_progress.setLimit(
                static_cast<int>(std::min<std::uint64_t>(k.next / kDwgProgressObjects + 1, 0x7FFFFFFF)));
        // Standard and Continuous lead their tables. ByBlock and ByLayer are not listed as entries
        // but passed to Control separately below.
        std::vector<std::uint64_t> styleEntries{k.styleStandard}, lineTypeEntries{k.ltContinuous};
        for (const auto& style : k.styles)
            styleEntries.push_back(style.second);
        for (const auto& type : k.lineTypes)
            lineTypeEntries.push_back(type.second);
        std::vector<std::uint64_t> blockEntries;
        for (const Skeleton::Block& b : k.blocks)
            blockEntries.push_back(b.record);
        Control(DwgType::kBlockControl, k.blockControl, blockEntries, {k.modelRecord, k.paperRecord});
        Control(DwgType::kLayerControl, k.layerControl, k.layers, {});
        Control(DwgType::kStyleControl, k.styleControl, styleEntries, {});
        Control(DwgType::kLtypeControl, k.ltypeControl, lineTypeEntries, {k.ltByBlock, k.ltByLayer});
        Control(DwgType::kViewControl, k.viewControl, {}, {});
        Control(DwgType::kUcsControl, k.ucsControl, {}, {});
        Control(DwgType::kVportControl, k.vportControl, {k.vportActive}, {});
        Control(DwgType::kAppidControl, k.appidControl, {k.appAcad}, {});
        Control(DwgType::kDimstyleControl, k.dimstyleControl, {k.dimStandard}, {});
        Control(DwgType::kVpEntHdrControl, k.vpEntHdrControl, {}, {});

        // Dictionaries list their entries by name in ASCII order, as DWG programs keep them.
        Dictionary(k.namedObjects, 0,
                   {{"ACAD_GROUP", k.groups},
                    {"ACAD_LAYOUT", k.layouts},
                    {"ACAD_MLINESTYLE", k.mlineStyles},
                    {"ACAD_PLOTSETTINGS", k.plotSettings},
                    {"ACAD_PLOTSTYLENAME", k.plotStyles}});
        Dictionary(k.groups, k.namedObjects, {});
        Dictionary(k.layouts, k.namedObjects, {{"Layout1", k.paperLayout}, {"Model", k.modelLayout}});
        Dictionary(k.mlineStyles, k.namedObjects, {{"Standard", k.mlineStandard}});
        Dictionary(k.plotSettings, k.namedObjects, {});
        // The single entry is named again as the dictionary's default.
        Dictionary(k.plotStyles, k.namedObjects, {{"Normal", k.normalPlotStyle}}, k.normalPlotStyle);
        {
            // This object consists of nothing but the common start, with the dictionary as its
            // owner and reactor.
            Streams s;
            ObjectStart(s, k.plotStyles, {k.plotStyles});
            Add(kClassPlaceHolder, k.normalPlotStyle, false, s);
        }
        MlineStyle();

        LineType(k.ltByBlock, "ByBlock", "");
        LineType(k.ltByLayer, "ByLayer", "");
        LineType(k.ltContinuous, "Continuous", "Solid line");
        // Types repeated in the database were dropped when handles were given, so each handle is
        // written once.
        for (const auto& [type, handle] : k.lineTypes)
            LineType(handle, type->name, type->description, type->patternLength, type->dashes);
        Layers();
        // A stand-by for a database that has no Standard style of its own.
        DxfTextStyle standard;
        standard.name = "Standard";
        standard.fontFile = "txt";
        TextStyle(k.styleStandard, k.standardStyle != nullptr ? *k.standardStyle : standard);
        for (const auto& [style, handle] : k.styles)
            TextStyle(handle, *style);
        {
            Streams s;
            EntryStart(s, k.appidControl, "ACAD");
            s.data.RC(0);
            Add(DwgType::kAppid, k.appAcad, false, s);
        }
        DimensionStyle();
        Viewport();

        // The last argument is the entity mode of the block's markers: 2 for model space, 1 for
        // paper space.
        BlockRecord(k.modelRecord, "*Model_Space", k.modelBlock, k.modelEnd, k.modelLayout, 2);
        BlockRecord(k.paperRecord, "*Paper_Space", k.paperBlock, k.paperEnd, k.paperLayout, 1);
        // Tab 0 makes Layout take the model settings. The paper layout has no viewport, so its
        // handle is null.
        Layout(k.modelLayout, "Model", 0, k.modelRecord, k.vportActive);
        Layout(k.paperLayout, "Layout1", 1, k.paperRecord, 0);
        for (const Skeleton::Block& b : k.blocks) {
            // A block's entities store the record as their owner, while model space entities pass
            // 0 and are marked by their mode instead.
            UserBlock(b);
            Entities(b.entities, b.record);
        }
        Entities(k.entities, 0);
    }

    void MlineStyle()
    {
        const Skeleton& k = m_skeleton;
        Streams s;
        ObjectStart(s, k.mlineStyles, {k.mlineStyles});
        Text(s.data, "STANDARD");
        Text(s.data, "");
        s.data.BS(0);                 // flags
        s.data.CMC(kDxfColorByLayer); // fill
        s.data.BD(kHalfPi);           // start and end angles
        s.data.BD(kHalfPi);
        // The number of line elements, which must match the offsets in the loop below: two lines,
        // half a unit to either side.
        s.data.RC(2);
        for (double offset : {0.5, -0.5}) {
            s.data.BD(offset);
            s.data.CMC(kDxfColorByLayer);
            s.data.BS(0x7FFF); // line type by layer
        }
        Add(kTypeMlineStyle, k.mlineStandard, false, s);
    }

    void LineType(std::uint64_t handle, std::string_view name, std::string_view description,
                  double patternLength = 0, const std::vector<double>& dashes = {})
    {
        // The count is a byte: a longer pattern keeps its first 255 dashes.
        const std::size_t count = std::min<std::size_t>(dashes.size(), 255);
        // Built-in types pass no dashes, which gives a count of 0 and a solid line.
        Streams s;
        EntryStart(s, m_skeleton.ltypeControl, name);
        Text(s.data, description);
        s.data.BD(patternLength);
        s.data.RC('A'); // alignment
        s.data.RC(static_cast<std::uint8_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            s.data.BD(dashes[i]);
            s.data.BS(0); // no shape or text
            s.data.RD(0); // offsets
            s.data.RD(0);
            s.data.BD(1); // scale
            s.data.BD(0); // rotation
            s.data.BS(0); // shape flags
        }
        // Each line type carries this fixed 256-byte area; it is all zeros because no dash written
        // here uses a text.
        static constexpr std::uint8_t kTextArea[256] = {};
        s.data.RawBytes(kTextArea, sizeof kTextArea);
        Add(DwgType::kLtype, handle, false, s);
    }

    std::uint64_t LineTypeHandle(const std::string& name) const
    {
        // ByBlock and ByLayer are tested by name because AllocateHandles leaves them out of the
        // handle map. Any name not found ends as Continuous.
        const std::string upper = DxfNameKey(name);
        if (upper == "BYBLOCK")
            return m_skeleton.ltByBlock;
        if (upper == "BYLAYER")
            return m_skeleton.ltByLayer;
        if (const auto it = m_lineTypeHandles.find(upper); it != m_lineTypeHandles.end())
            return it->second;
        return m_skeleton.ltContinuous;
    }

    static int WeightIndex(int weight)
    {
        // Searches the index table backwards from weight to index, skipping indices that stand for
        // no weight. The result fits five bits, which Layer relies on when it packs the index
        // above its flags.
        for (int index = 0; index < 32; ++index) {
            const std::optional<int> w = DwgLineWeightFromIndex(index);
            if (w && *w == weight)
                return index;
        }
        return 31; // the default
    }

    void Layer(std::uint64_t handle, const DxfLayer& layer)
    {
        Streams s;
        EntryStart(s, m_skeleton.layerControl, layer.name);
        // The weight index takes the bits from 5 up. A frozen layer of default weight gives 0x10 +
        // (31 << 5) + 1 = 0x3F1; the largest possible value, 0x3FF, fits the 16 bits written.
        int flags = 0x10 | (WeightIndex(layer.lineWeight) << 5); // plotted
        if (layer.frozen)
            flags |= 1;
        if (layer.IsOff())
            flags |= 2;
        if (layer.locked)
            flags |= 8;
        s.data.BS(static_cast<std::int16_t>(flags));
        // A negative colour is the database's way to mark a layer as off. Flag 2 carries that
        // here, so only the magnitude is stored, and 0, which is no layer colour, becomes 7.
        const int color = layer.color < 0 ? -layer.color : layer.color;
        s.data.CMC(color == 0 ? 7 : color);
        s.handles.H(kHardPointer, m_skeleton.normalPlotStyle);
        s.handles.H(kHardPointer, LineTypeHandle(layer.lineType));
        Add(DwgType::kLayer, handle, false, s);
    }

    void Layers()
    {
        // Layer "0" must exist in the file even if the database lacks it; then a default layer of
        // that name is written.
        const DxfLayer* zero = m_db.FindLayer("0");
        DxfLayer standard;
        standard.name = "0";
        Layer(m_skeleton.layers[0], zero != nullptr ? *zero : standard);
        // Advances under the same condition and order as the loop in AllocateHandles. If the two
        // ever differ, layers end up under each other's handles.
        std::size_t next = 1;
        for (const DxfLayer& layer : m_db.layers)
            if (layer.name != "0")
                Layer(m_skeleton.layers[next++], layer);
    }

    void TextStyle(std::uint64_t handle, const DxfTextStyle& style)
    {
        Streams s;
        EntryStart(s, m_skeleton.styleControl, style.name);
        s.data.B((style.flags & 1) != 0); // a shape file
        s.data.B((style.flags & 4) != 0); // vertical
        s.data.BD(style.fixedHeight);
        s.data.BD(style.widthFactor);
        // The style's slant is converted to radians, as TextEntity does for a single text.
        s.data.BD(style.oblique * kRadiansPerDegree);
        s.data.RC(0);   // generation
        s.data.BD(0.2); // last height
        Text(s.data, style.fontFile);
        Text(s.data, style.bigFontFile);
        Add(DwgType::kStyle, handle, false, s);
    }

    // The common start of an entity: mode, links, colour, line type, visibility and weight, and
    // its handles up to the layer and line type. Links are stored unless both neighbours are
    // the handles next to its own.
    void EntityStart(Streams& s, const DxfEntity& e, std::uint64_t handle, std::uint64_t owner,
                     std::uint64_t previous, std::uint64_t next)
    {
        CDwgBitWriter& d = s.data;
        // In a run 0x30, 0x31, 0x32 only the middle entity can go without links. The first and
        // last have a null neighbour, and one beside a gap, such as 0x30 next to 0x32, must store
        // its links as well.
        const bool noLinks = previous != 0 && previous + 1 == handle && next == handle + 1;
        // A given owner means its handle is stored below; without one the entity belongs to model
        // space.
        d.BB(owner != 0 ? kModeOwnerStored : kModeModelSpace);
        d.BL(0); // reactors
        d.B(noLinks);
        // Colours outside the range from ByBlock to ByLayer fall back to ByLayer.
        d.CMC(e.color >= kDxfColorByBlock && e.color <= kDxfColorByLayer ? e.color : kDxfColorByLayer);
        d.BD(1); // line type scale
        // Assumes an own line type until the name shows otherwise. Only this case adds a handle at
        // the end, so flag and handle must stay in step.
        int lineTypeFlags = kLineTypeByHandle;
        std::uint64_t lineType = 0;
        const std::string name = DxfNameKey(e.lineType);
        if (name.empty() || name == "BYLAYER")
            lineTypeFlags = kLineTypeByLayer;
        else if (name == "BYBLOCK")
            lineTypeFlags = kLineTypeByBlock;
        else if (const auto it = m_lineTypeHandles.find(name); it != m_lineTypeHandles.end())
            lineType = it->second;
        else
            lineTypeFlags = kLineTypeContinuous; // Continuous, and any line type the drawing lacks
        d.BB(lineTypeFlags);
        d.BB(0); // plot style by layer
        d.BS(e.invisible ? 1 : 0);
        // The same index as in a layer's flags, here in a byte of its own; an unlisted weight
        // becomes 31.
        d.RC(static_cast<std::uint8_t>(WeightIndex(e.lineWeight)));
        // The handles have no labels, so their order is fixed: owner, extension dictionary,
        // previous, next, layer, line type. Which of them are present follows from the mode, the
        // link flag and the line type flags written above.
        if (owner != 0)
            s.handles.H(kSoftPointer, owner);
        s.handles.H(kHardOwner, 0); // no extension dictionary
        if (!noLinks) {
            s.handles.H(kSoftPointer, previous);
            s.handles.H(kSoftPointer, next);
        }
        s.handles.H(kHardPointer, LayerHandle(e.layer));
        if (lineTypeFlags == kLineTypeByHandle)
            s.handles.H(kHardPointer, lineType);
    }

    // The entities of model space (owner 0) or of a block.
    void Entities(const std::vector<Skeleton::Entity>& list, std::uint64_t owner)
    {
        // The neighbours are taken from the list, not computed from the handle, because filtering
        // may have left gaps in it.
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Skeleton::Entity& e = list[i];
            Streams s;
            EntityStart(s, *e.entity, e.handle, owner, i > 0 ? list[i - 1].handle : 0,
                        i + 1 < list.size() ? list[i + 1].handle : 0);
            CDwgBitWriter& d = s.data;
            switch (e.entity->kind) {
            case DxfKind::Line: {
                const auto& line = static_cast<const DxfLine&>(*e.entity);
                // With both heights zero one bit replaces them. The test is exact, so even a tiny
                // height is kept.
                const bool flat = line.start.z == 0 && line.end.z == 0;
                d.B(flat);
                d.RD(line.start.x);
                // DD codes a number against a default, here the start's coordinate, so an equal
                // one shrinks to a 2-bit code. The coordinates alternate, start x, end x, start y,
                // end y, so that the default is already known when it is needed.
                d.DD(line.end.x, line.start.x);
                d.RD(line.start.y);
                d.DD(line.end.y, line.start.y);
                if (!flat) {
                    d.RD(line.start.z);
                    d.DD(line.end.z, line.start.z);
                }
                d.BT(0);
                d.BE(Point3(line.extrusion));
                Add(DwgType::kLine, e.handle, true, s);
                break;
            }
            case DxfKind::Circle:
            case DxfKind::Arc: {
                // An arc is a circle with two more angles here, so both kinds share the centre,
                // radius, thickness and normal.
                const auto& circle = static_cast<const DxfCircle&>(*e.entity);
                d.ThreeBD(Point3(circle.center));
                d.BD(circle.radius);
                d.BT(0);
                d.BE(Point3(circle.extrusion));
                if (e.entity->kind == DxfKind::Arc) {
                    const auto& arc = static_cast<const DxfArc&>(circle);
                    d.BD(arc.startAngle * kRadiansPerDegree);
                    d.BD(arc.endAngle * kRadiansPerDegree);
                }
                Add(e.entity->kind == DxfKind::Arc ? DwgType::kArc : DwgType::kCircle, e.handle, true, s);
                break;
            }
            case DxfKind::Polyline2d:
            case DxfKind::Polyline3d:
            case DxfKind::PolygonMesh:
            case DxfKind::PolyFaceMesh:
                // Polyline, TextEntity, Reference and ParagraphText call Add themselves; after the
                // other helpers it is called here. Each entity must be added exactly once.
                Polyline(e, s);
                break;
            case DxfKind::Ray:
            case DxfKind::XLine: {
                const auto& line = static_cast<const DxfOtherEntity&>(*e.entity);
                // WrittenForm lets these kinds through only with at least two points, so both
                // indices exist.
                d.ThreeBD(Point3(line.points[0]));
                d.ThreeBD(Point3(line.points[1]));
                Add(e.entity->kind == DxfKind::Ray ? DwgType::kRay : DwgType::kXLine, e.handle, true, s);
                break;
            }
            case DxfKind::Leader:
                Leader(static_cast<const DxfLeader&>(*e.entity), s);
                Add(DwgType::kLeader, e.handle, true, s);
                break;
            case DxfKind::Tolerance: {
                const auto& tolerance = static_cast<const DxfOtherEntity&>(*e.entity);
                d.ThreeBD(Point3(tolerance.points[0]));
                // Without a direction of its own the tolerance runs along the x axis.
                d.ThreeBD(tolerance.points.size() > 1 ? Point3(tolerance.points[1]) : DwgPoint3{1, 0, 0});
                d.ThreeBD(Point3(tolerance.extrusion));
                Text(d, tolerance.text);
                s.handles.H(kHardPointer, m_skeleton.dimStandard);
                Add(DwgType::kTolerance, e.handle, true, s);
                break;
            }
            case DxfKind::Text:
            case DxfKind::AttDef:
                TextEntity(static_cast<const DxfText&>(*e.entity), e.handle, s);
                break;
            case DxfKind::Insert:
            case DxfKind::MInsert:
                Reference(e, s);
                break;
            case DxfKind::Dimension: {
                // What a dimension shows is its block: a reference to it at the origin keeps
                // that geometry.
                const auto& dimension = static_cast<const DxfDimension&>(*e.entity);
                d.ThreeBD(0, 0, 0);
                // Code 3 stands for a scale of 1 on all axes, with no scale values following.
                d.BB(3);
                d.BD(0);
                d.ThreeBD(Point3(dimension.extrusion));
                d.B(false);
                // The filter in AllocateHandles has removed dimensions whose block is not written,
                // so the lookup finds an entry.
                s.handles.H(kHardPointer, m_blockHandles.at(DxfNameKey(dimension.blockName)));
                Add(DwgType::kInsert, e.handle, true, s);
                break;
            }
            case DxfKind::Point: {
                const auto& point = static_cast<const DxfPointEntity&>(*e.entity);
                d.ThreeBD(Point3(point.position));
                d.BT(0);
                d.BE(Point3(point.extrusion));
                d.BD(0); // x-axis angle
                Add(DwgType::kPoint, e.handle, true, s);
                break;
            }
            case DxfKind::Ellipse: {
                const auto& ellipse = static_cast<const DxfEllipse&>(*e.entity);
                d.ThreeBD(Point3(ellipse.center));
                d.ThreeBD(Point3(ellipse.majorAxis));
                d.ThreeBD(Point3(ellipse.extrusion));
                d.BD(ellipse.ratio);
                // The parameters go out unchanged, without the conversion from degrees that arc
                // angles get.
                d.BD(ellipse.startParam);
                d.BD(ellipse.endParam);
                Add(DwgType::kEllipse, e.handle, true, s);
                break;
            }
            case DxfKind::Spline:
                Spline(static_cast<const DxfSpline&>(*e.entity), d);
                Add(DwgType::kSpline, e.handle, true, s);
                break;
            case DxfKind::LwPolyline:
                LightPolyline(static_cast<const DxfLwPolyline&>(*e.entity), d);
                Add(DwgType::kLwPolyline, e.handle, true, s);
                break;
            case DxfKind::Trace:
            case DxfKind::Solid:
            case DxfKind::Face:
                Face(static_cast<const DxfFace&>(*e.entity), d);
                Add(e.entity->kind == DxfKind::Solid   ? DwgType::kSolid
                    : e.entity->kind == DxfKind::Trace ? DwgType::kTrace
                                                       : DwgType::kFace3d,
                    e.handle, true, s);
                break;
            case DxfKind::MText:
                ParagraphText(static_cast<const DxfMText&>(*e.entity), e.handle, s);
                break;
            // MLINE, image and wipeout never arrive here, since WrittenForm has turned them into
            // 3D polylines. A kind newly allowed by DwgWritesKind needs a case above, or its
            // handle would be given out with no object behind it.
            default:
                break;
            }
        }
    }

    static DwgPoint3 Point3(const DxfPoint& p) { return {p.x, p.y, p.z}; }

    // A leader without an annotation of its own, drawn in the standard dimension style.
    void Leader(const DxfLeader& leader, Streams& s) const
    {
        CDwgBitWriter& d = s.data;
        d.B(false);
        d.BS(3); // annotation type: none
        d.BS(static_cast<std::int16_t>(leader.pathType));
        // The count must match the points that follow, as nothing else marks their end.
        d.BL(static_cast<std::int32_t>(leader.vertices.size()));
        for (const DxfPoint& p : leader.vertices)
            d.ThreeBD(Point3(p));
        // The first vertex serves as the origin, and a leader without vertices gets zeros.
        d.ThreeBD(leader.vertices.empty() ? DwgPoint3{0, 0, 0} : Point3(leader.vertices[0])); // origin
        d.ThreeBD(Point3(leader.extrusion));
        d.ThreeBD(Point3(leader.horizontalDirection));
        d.ThreeBD(0, 0, 0); // offset to the block's insertion
        d.ThreeBD(0, 0, 0); // end point projection
        d.BD(leader.textHeight);
        d.BD(leader.textWidth);
        d.B(leader.hookOnX);
        d.B(leader.arrowhead);
        d.BS(0); // arrowhead type
        d.B(false);
        d.B(false);
        // Null to match the annotation type written above; the dimension style has to be the
        // second handle.
        s.handles.H(kHardPointer, 0); // annotation
        s.handles.H(kHardPointer, m_skeleton.dimStandard);
    }

    // Fit points alone when the spline has no control points, else knots, weights and control
    // points.
    static void Spline(const DxfSpline& spline, CDwgBitWriter& d)
    {
        // Control points take precedence: fit points are written only when there are none. A
        // spline with neither takes the other branch with counts of zero.
        const bool byFit = spline.controlPoints.empty() && !spline.fitPoints.empty();
        // The first number tells which of the two layouts follows, 2 for fit points and 1 for
        // control points.
        d.BL(byFit ? 2 : 1);
        d.BL(spline.degree);
        if (byFit) {
            d.BD(0); // fit tolerance
            // The start and end tangents, left at zero.
            d.ThreeBD(0, 0, 0);
            d.ThreeBD(0, 0, 0);
            d.BL(static_cast<std::int32_t>(spline.fitPoints.size()));
            for (const DxfPoint& p : spline.fitPoints)
                d.ThreeBD(Point3(p));
            return;
        }
        // Weights are used only if there is exactly one for each control point; otherwise the
        // spline is written without them.
        const bool weighted = !spline.weights.empty() && spline.weights.size() == spline.controlPoints.size();
        // The DXF flag bits in the file's order: rational (4), closed (1), periodic (2).
        d.B((spline.flags & 4) != 0);
        d.B((spline.flags & 1) != 0);
        d.B((spline.flags & 2) != 0);
        d.BD(1e-10); // knot tolerance
        d.BD(1e-10); // control point tolerance
        // All counts and the weight flag come before the values, so a reader knows whether each
        // control point is followed by a weight.
        d.BL(static_cast<std::int32_t>(spline.knots.size()));
        d.BL(static_cast<std::int32_t>(spline.controlPoints.size()));
        d.B(weighted);
        for (double knot : spline.knots)
            d.BD(knot);
        for (std::size_t i = 0; i < spline.controlPoints.size(); ++i) {
            d.ThreeBD(Point3(spline.controlPoints[i]));
            if (weighted)
                d.BD(spline.weights[i]);
        }
    }

    static void LightPolyline(const DxfLwPolyline& polyline, CDwgBitWriter& d)
    {
        const bool bulges = polyline.HasBulges();
        const bool widths = polyline.HasWidth();
        const DxfPoint up{0, 0, 1};
        // An exact comparison with the default normal, which is not stored.
        const bool extruded =
            polyline.extrusion.x != up.x || polyline.extrusion.y != up.y || polyline.extrusion.z != up.z;
        // Each optional field is announced by a bit, and the fields below test the same bits, so
        // both must change together. A closed polyline with bulges and nothing else special gives
        // 0x200 + 16 = 0x210.
        int flags = (polyline.constantWidth != 0 ? 4 : 0) | (polyline.elevation != 0 ? 8 : 0) |
                    (extruded ? 1 : 0) | (bulges ? 16 : 0) | (widths ? 32 : 0) |
                    (polyline.IsClosed() ? 0x200 : 0) | ((polyline.flags & 128) ? 0x100 : 0);
        d.BS(static_cast<std::int16_t>(flags));
        if (flags & 4)
            d.BD(polyline.constantWidth);
        if (flags & 8)
            d.BD(polyline.elevation);
        if (flags & 1)
            d.ThreeBD(Point3(polyline.extrusion));
        const auto count = static_cast<std::int32_t>(polyline.vertices.size());
        d.BL(count);
        // The number of bulges, then of width pairs, each equal to the number of vertices and
        // present only with its flag.
        if (bulges)
            d.BL(count);
        if (widths)
            d.BL(count);
        for (std::size_t i = 0; i < polyline.vertices.size(); ++i) {
            const DxfLwVertex& v = polyline.vertices[i];
            // The first vertex is written in full and each later one against the vertex before it,
            // so a coordinate that repeats takes little room.
            if (i == 0) {
                d.TwoRD({v.x, v.y});
            } else {
                d.DD(v.x, polyline.vertices[i - 1].x);
                d.DD(v.y, polyline.vertices[i - 1].y);
            }
        }
        if (bulges)
            for (const DxfLwVertex& v : polyline.vertices)
                d.BD(v.bulge);
        if (widths)
            for (const DxfLwVertex& v : polyline.vertices) {
                d.BD(v.startWidth);
                d.BD(v.endWidth);
            }
    }

    // SOLID and TRACE lie in their plane at an elevation; a 3DFACE has corners of its own.
    static void Face(const DxfFace& face, CDwgBitWriter& d)
    {
        if (face.kind != DxfKind::Face) {
            d.BT(0);
            // One elevation serves all corners, taken from the first; the others' heights are not
            // stored.
            d.BD(face.corners[0].z);
            for (const DxfPoint& corner : face.corners)
                d.TwoRD({corner.x, corner.y});
            d.BE(Point3(face.extrusion));
            return;
        }
        // These flags mark what is absent: set, they mean no edge flags and no first height
        // follow.
        const bool noFlags = face.invisibleEdges == 0;
        const bool flat = std::all_of(std::begin(face.corners), std::end(face.corners),
                                      [](const DxfPoint& p) { return p.z == 0; });
        d.B(noFlags);
        d.B(flat);
        d.RD(face.corners[0].x);
        d.RD(face.corners[0].y);
        if (!flat)
            d.RD(face.corners[0].z);
        // Each corner is coded against the one before it. The height is coded even for a flat
        // face, where it equals its default and takes only the short code.
        for (int i = 1; i < 4; ++i) {
            const DxfPoint& previous = face.corners[i - 1];
            d.DD(face.corners[i].x, previous.x);
            d.DD(face.corners[i].y, previous.y);
            d.DD(face.corners[i].z, previous.z);
        }
        if (!noFlags)
            d.BS(static_cast<std::int16_t>(face.invisibleEdges));
    }

    void ParagraphText(const DxfMText& text, std::uint64_t handle, Streams& s)
    {
        CDwgBitWriter& d = s.data;
        d.ThreeBD(Point3(text.location));
        d.ThreeBD(Point3(text.extrusion));
        d.ThreeBD(Point3(text.xDirection));
        d.BD(text.referenceWidth);
        d.BD(text.height);
        d.BS(static_cast<std::int16_t>(text.attachment));
        d.BS(static_cast<std::int16_t>(text.direction));
        d.BD(text.actualHeight);
        d.BD(text.actualWidth);
        Text(d, text.contents);
        d.BS(1); // line spacing style: at least
        d.BD(text.lineSpacing);
        d.B(false);
        // A style name that is missing from the file falls back to Standard, as in TextEntity.
        const auto style = m_styleHandles.find(DxfNameKey(text.style));
        s.handles.H(kHardPointer, style != m_styleHandles.end() ? style->second : m_skeleton.styleStandard);
        Add(DwgType::kMText, handle, true, s);
    }

    // A polyline (2D, 3D, polygon or polyface mesh) with its vertices and sequence end, which
    // it owns.
    void Polyline(const Skeleton::Entity& e, Streams& s)
    {
        const auto& polyline = static_cast<const DxfPolyline&>(*e.entity);
        const DxfKind kind = polyline.kind;
        // The data layout depends on the kind: only the 2D form has widths, an elevation and a
        // normal of its own, and only its vertices have widths and bulges.
        const bool flat = kind == DxfKind::Polyline2d;
        CDwgBitWriter& d = s.data;
        // The four branches write different fields, but the handles after them are the same for
        // all.
        if (kind == DxfKind::PolyFaceMesh) {
            d.BS(static_cast<std::int16_t>(polyline.meshM)); // vertices
            d.BS(static_cast<std::int16_t>(polyline.meshN)); // faces
        } else if (kind == DxfKind::PolygonMesh) {
            d.BS(static_cast<std::int16_t>(polyline.flags));
            d.BS(static_cast<std::int16_t>(polyline.curveType));
            d.BS(static_cast<std::int16_t>(polyline.meshM));
            d.BS(static_cast<std::int16_t>(polyline.meshN));
            d.BS(0); // densities
            d.BS(0);
        } else if (flat) {
            d.BS(static_cast<std::int16_t>(polyline.flags));
            d.BS(static_cast<std::int16_t>(polyline.curveType));
            d.BD(polyline.defaultStartWidth);
            d.BD(polyline.defaultEndWidth);
            d.BT(0);
            d.BD(polyline.elevation);
            d.BE(Point3(polyline.extrusion));
        } else {
            // Spline fit: 1 quadratic, 2 cubic; then closed.
            const int fit = (polyline.flags & 4) == 0 ? 0 : polyline.curveType == 5 ? 1 : 2;
            // The fit is 0 whenever flag 4 is clear, whatever the curve type says; with the flag
            // set, type 5 gives 1 and any other type 2.
            d.RC(static_cast<std::uint8_t>(fit));
            d.RC(static_cast<std::uint8_t>(polyline.flags & 1));
        }
        const std::size_t count = polyline.vertices.size();
        // With three vertices from 0x60 the last is 0x62. Without vertices both links are null,
        // because firstVertex then holds the sequence end's handle.
        const std::uint64_t last = count == 0 ? 0 : e.firstVertex + count - 1;
        s.handles.H(kSoftPointer, count == 0 ? 0 : e.firstVertex);
        s.handles.H(kSoftPointer, last);
        s.handles.H(kHardOwner, e.seqEnd);
        Add(kind == DxfKind::PolyFaceMesh  ? DwgType::kPolylinePFace
            : kind == DxfKind::PolygonMesh ? DwgType::kPolylineMesh
            : flat                         ? DwgType::kPolyline2d
                                           : DwgType::kPolyline3d,
            e.handle, true, s);

        // Vertices and the sequence end take the polyline's layer and look.
        for (std::size_t i = 0; i < count; ++i) {
            const DxfVertex& vertex = polyline.vertices[i];
            const std::uint64_t handle = e.firstVertex + i;
            Streams v;
            // The vertices' handles run on without gaps, so the inner ones need no links. Passing
            // the polyline as the owner selects the mode that stores an owner handle.
            EntityStart(v, polyline, handle, e.handle, i > 0 ? handle - 1 : 0,
                        i + 1 < count ? handle + 1 : 0);
            // A face record of a polyface mesh holds only its vertex numbers, with neither flags
            // nor a position, so it is handled before the other vertices.
            if (kind == DxfKind::PolyFaceMesh && vertex.Kind() == DxfVertexKind::MeshFace) {
                for (int index : vertex.faceIndices)
                    v.data.BS(static_cast<std::int16_t>(index));
                Add(DwgType::kVertexPFaceFace, handle, true, v);
                continue;
            }
            // 3D and mesh vertices end after the position; a 2D vertex goes on with widths, bulge
            // and tangent.
            if (!flat) {
                v.data.RC(static_cast<std::uint8_t>(vertex.flags));
                v.data.ThreeBD(Point3(vertex.position));
                Add(kind == DxfKind::PolyFaceMesh  ? DwgType::kVertexPFace
                    : kind == DxfKind::PolygonMesh ? DwgType::kVertexMesh
                                                   : DwgType::kVertex3d,
                    handle, true, v);
                continue;
            }
            v.data.RC(static_cast<std::uint8_t>(vertex.flags));
            v.data.ThreeBD(Point3(vertex.position));
            // A negative start width stands for equal widths.
            if (vertex.startWidth == vertex.endWidth && vertex.startWidth > 0) {
                // A width of 0.5 at both ends is written as the single number -0.5. Unequal
                // widths, and zero ones, are written as two numbers.
                v.data.BD(-vertex.startWidth);
            } else {
                v.data.BD(vertex.startWidth);
                v.data.BD(vertex.endWidth);
            }
            v.data.BD(vertex.bulge);
            v.data.BD(0); // tangent direction
            Add(DwgType::kVertex2d, handle, true, v);
        }
        Streams end;
        // No neighbours are given, so the sequence end stores two null links.
        EntityStart(end, polyline, e.seqEnd, e.handle, 0, 0);
        Add(DwgType::kSeqEnd, e.seqEnd, true, end);
    }

    // A text with the data flags marking the values left at their defaults.
    void TextEntity(const DxfText& text, std::uint64_t handle, Streams& s)
    {
        CDwgBitWriter& d = s.data;
        const double elevation = text.position.z;
        const double oblique = text.oblique * kRadiansPerDegree;
        const double rotation = text.rotation * kRadiansPerDegree;
        // A set bit means that a value is at its default and left out. A plain text at height 0,
        // without alignment point, slant or rotation, has all bits set: 0xFF.
        int flags = 0;
        flags |= elevation == 0 ? 0x01 : 0;
        flags |= text.hasAlignPoint ? 0 : 0x02;
        flags |= oblique == 0 ? 0x04 : 0;
        flags |= rotation == 0 ? 0x08 : 0;
        flags |= text.widthFactor == 1 ? 0x10 : 0;
        flags |= text.generation == 0 ? 0x20 : 0;
        flags |= text.horizontal == 0 ? 0x40 : 0;
        flags |= text.vertical == 0 ? 0x80 : 0;
        d.RC(static_cast<std::uint8_t>(flags));
        // From here on each optional value tests its own bit, and the order is the file's:
        // elevation, position, alignment point, then slant, rotation, height and width factor.
        if (!(flags & 0x01))
            d.RD(elevation);
        d.TwoRD({text.position.x, text.position.y});
        if (!(flags & 0x02)) {
            // Coded against the insertion point, so an equal coordinate takes only the short code.
            d.DD(text.alignPoint.x, text.position.x);
            d.DD(text.alignPoint.y, text.position.y);
        }
        d.BE(Point3(text.extrusion));
        d.BT(0);
        if (!(flags & 0x04))
            d.RD(oblique);
        if (!(flags & 0x08))
            d.RD(rotation);
        d.RD(text.height);
        if (!(flags & 0x10))
            d.RD(text.widthFactor);
        Text(d, text.text);
        if (!(flags & 0x20))
            d.BS(static_cast<std::int16_t>(text.generation));
        if (!(flags & 0x40))
            d.BS(static_cast<std::int16_t>(text.horizontal));
        if (!(flags & 0x80))
            d.BS(static_cast<std::int16_t>(text.vertical));
        // Attributes and their definitions: the tag, the field length, the flags; a definition's
        // prompt.
        if (text.kind != DxfKind::Text) {
            // Attributes come here through Reference and definitions through Entities; the two
            // differ in the prompt and in the object type at the end.
            Text(d, text.tag);
            d.BS(0);
            d.RC(static_cast<std::uint8_t>(text.attributeFlags));
            if (text.kind == DxfKind::AttDef)
                Text(d, text.prompt);
        }
        const auto style = m_styleHandles.find(DxfNameKey(text.style));
        s.handles.H(kHardPointer, style != m_styleHandles.end() ? style->second : m_skeleton.styleStandard);
        Add(text.kind == DxfKind::Attrib   ? DwgType::kAttrib
            : text.kind == DxfKind::AttDef ? DwgType::kAttDef
                                           : DwgType::kText,
            handle, true, s);
    }

    void DimensionStyle()
    {
        // The variables have no names in the file: position and bit type alone identify them.
        // Inserting, dropping or reordering a call shifts the meaning of each value after it.
        Streams s;
        EntryStart(s, m_skeleton.dimstyleControl, "Standard");
        CDwgBitWriter& d = s.data;
        Text(d, "");
        Text(d, "");
        for (double v : {1.0, 0.18, 0.0625, 0.38, 0.18, 0.0, 0.0, 0.0, 0.0}) // DIMSCALE .. DIMTM
            d.BD(v);
        for (bool v : {false, false, true, true, false, false}) // DIMTOL .. DIMSE2
            d.B(v);
        for (int v : {0, 0, 0}) // DIMTAD, DIMZIN, DIMAZIN
            d.BS(static_cast<std::int16_t>(v));
        for (double v : {0.18, 0.09, 0.0, 25.4, 1.0, 0.0, 1.0, 0.09, 0.0}) // DIMTXT .. DIMALTRND
            d.BD(v);
        d.B(false);                                 // DIMALT
        d.BS(2);                                    // DIMALTD
        for (bool v : {false, false, false, false}) // DIMTOFL, DIMSAH, DIMTIX, DIMSOXD
            d.B(v);
        for (int v : {0, 0, 0}) // DIMCLRD, DIMCLRE, DIMCLRT: by block
            d.CMC(v);
        // DIMADEC, DIMDEC, DIMTDEC, DIMALTU, DIMALTTD, DIMAUNIT, DIMFRAC, DIMLUNIT, DIMDSEP,
        // DIMTMOVE, DIMJUST
        for (int v : {0, 4, 4, 2, 2, 0, 0, 2, int{'.'}, 0, 0})
            d.BS(static_cast<std::int16_t>(v));
        d.B(false);                // DIMSD1
        d.B(false);                // DIMSD2
        for (int v : {1, 0, 0, 0}) // DIMTOLJ, DIMTZIN, DIMALTZ, DIMALTTZ
            d.BS(static_cast<std::int16_t>(v));
        d.B(false);              // DIMUPT
        d.BS(3);                 // DIMATFIT
        d.BS(kDxfWeightByBlock); // DIMLWD
        d.BS(kDxfWeightByBlock); // DIMLWE
        d.B(false);
        // The handles again go by position: the text style first, then four null ones for the
        // arrowheads.
        s.handles.H(kHardPointer, m_skeleton.styleStandard); // DIMTXSTY
        for (int i = 0; i < 4; ++i) // DIMLDRBLK, DIMBLK, DIMBLK1, DIMBLK2: the closed filled arrow
            s.handles.H(kHardPointer, 0);
        Add(DwgType::kDimstyle, m_skeleton.dimStandard, false, s);
    }

    void Viewport()
    {
        Streams s;
        EntryStart(s, m_skeleton.vportControl, "*Active");
        CDwgBitWriter& d = s.data;
        d.BD(9);  // view height
        d.BD(12); // view width
        // The centre of the view. With a width of 12 and a height of 9 it shows (0, 0) to (12, 9),
        // the same area as the default drawing limits.
        d.TwoRD({6, 4.5});
        d.ThreeBD(0, 0, 0); // target
        d.ThreeBD(0, 0, 1); // direction
        d.BD(0);            // twist
        d.BD(50);           // lens length
        d.BD(0);            // front and back clip
        d.BD(0);
        d.Bits(0, 4); // view mode
        d.RC(0);      // render mode
        // The viewport's corners as parts of the window, 0 to 1 each way, so that it fills the
        // window.
        d.TwoRD({0, 0});
        d.TwoRD({1, 1});
        d.B(false);   // UCS follow
        d.BS(1000);   // circle zoom
        d.B(true);    // fast zoom
        d.Bits(3, 2); // UCS icon on, at origin
        d.B(false);   // grid
        d.TwoRD({0.5, 0.5});
        d.B(false); // snap
        d.B(false); // snap style
        d.BS(0);    // isometric plane
        d.BD(0);    // snap angle
        d.TwoRD({0, 0});
        d.TwoRD({0.5, 0.5});
        d.B(false);
        d.B(true); // UCS per viewport
        d.ThreeBD(0, 0, 0);
        d.ThreeBD(1, 0, 0);
        d.ThreeBD(0, 1, 0);
        d.BD(0);
        d.BS(0);
        s.handles.H(kHardPointer, 0); // named UCS
        s.handles.H(kHardPointer, 0); // base UCS
        Add(kTypeVport, m_skeleton.vportActive, false, s);
    }

    // BLOCK and ENDBLK of a layout block, in model (2) or paper (1) space, on layer "0"; of
    // another block, owned by its record (mode 0) and on the block's layer.
    void BlockMarker(int type, std::uint64_t handle, int mode, std::string_view name, std::uint64_t owner = 0,
                     std::uint64_t layer = 0)
    {
        Streams s;
        CDwgBitWriter& d = s.data;
        // The mode must agree with the owner handle further down, which is written only for mode
        // 0.
        d.BB(mode);
        d.BL(0);    // reactors
        // Markers are not chained with the entities around them, so their links are stored and
        // both are null.
        d.B(false); // links stored
        d.CMC(kDxfColorByLayer);
        d.BD(1);  // line type scale
        d.BB(0);  // line type by layer
        d.BB(0);  // plot style by layer
        d.BS(0);  // visible
        d.RC(29); // line weight by layer
        // Only BLOCK carries a name; ENDBLK has no data beyond the common start.
        if (type == DwgType::kBlock)
            Text(d, name);
        if (mode == kModeOwnerStored)
            s.handles.H(kSoftPointer, owner);
        s.handles.H(kHardOwner, 0);   // no extension dictionary
        s.handles.H(kSoftPointer, 0); // previous
        s.handles.H(kSoftPointer, 0); // next
        // Zero means that the caller gave no layer, and the marker then goes on layer "0".
        s.handles.H(kHardPointer, layer != 0 ? layer : m_skeleton.layers[0]);
        Add(type, handle, true, s);
    }

    // A block's record, its BLOCK and ENDBLK.
    void UserBlock(const Skeleton::Block& b)
    {
        const DxfBlock& block = *b.block;
        Streams s;
        EntryStart(s, m_skeleton.blockControl, block.name);
        CDwgBitWriter& d = s.data;
        // The block's DXF flags, 1 and 2; the external reference bits are written as false
        // whatever the database says.
        d.B((block.flags & 1) != 0); // anonymous
        d.B((block.flags & 2) != 0); // has attribute definitions
        d.B(false);                  // external reference
        d.B(false);                  // overlaid
        d.B(false);                  // loaded
        d.ThreeBD(Point3(block.basePoint));
        Text(d, "");
        d.RC(0); // no inserts listed
        Text(d, "");
        d.BL(0); // no preview
        // The order is fixed: BLOCK, first entity, last entity, ENDBLK, layout. The entities
        // between the first and last are reached through their links or consecutive handles, so an
        // empty block gives two null handles here.
        s.handles.H(kHardOwner, b.begin);
        s.handles.H(kSoftPointer, b.entities.empty() ? 0 : b.entities.front().handle);
        s.handles.H(kSoftPointer, b.entities.empty() ? 0 : b.entities.back().handle);
        s.handles.H(kHardOwner, b.end);
        s.handles.H(kHardPointer, 0); // no layout
        Add(DwgType::kBlockHeader, b.record, false, s);
        // LayerHandle falls back to layer "0", so both markers get a real layer.
        const std::uint64_t layer = LayerHandle(block.layer);
        BlockMarker(DwgType::kBlock, b.begin, kModeOwnerStored, block.name, b.record, layer);
        BlockMarker(DwgType::kEndBlk, b.end, kModeOwnerStored, {}, b.record, layer);
    }

    // A block reference (with its rows and columns), then its attributes and their sequence end.
    void Reference(const Skeleton::Entity& e, Streams& s)
    {
        const auto& insert = static_cast<const DxfInsert&>(*e.entity);
        CDwgBitWriter& d = s.data;
        d.ThreeBD(Point3(insert.insertion));
        // The usual scale of 1 on all axes needs just a code. Otherwise y and z are coded against
        // x, so a uniform scale of 2 stores the 2 once and two short codes.
        if (insert.scaleX == 1 && insert.scaleY == 1 && insert.scaleZ == 1) {
            d.BB(3);
        } else {
            d.BB(0);
            d.RD(insert.scaleX);
            d.DD(insert.scaleY, insert.scaleX);
            d.DD(insert.scaleZ, insert.scaleX);
        }
        d.BD(insert.rotation * kRadiansPerDegree);
        d.ThreeBD(Point3(insert.extrusion));
        const std::size_t count = insert.attributes.size();
        // Announces the attribute handles below; both must depend on the same count.
        d.B(count > 0);
        const bool array = insert.kind == DxfKind::MInsert;
        if (array) {
            d.BS(static_cast<std::int16_t>(insert.columns));
            d.BS(static_cast<std::int16_t>(insert.rows));
            d.BD(insert.columnSpacing);
            d.BD(insert.rowSpacing);
        }
        // The filter in AllocateHandles has removed references to blocks that are not written, so
        // at() finds the name.
        s.handles.H(kHardPointer, m_blockHandles.at(DxfNameKey(insert.blockName)));
        if (count > 0) {
            s.handles.H(kSoftPointer, e.firstVertex);
            // The attributes were numbered in one run by allocateOwned, so the last follows from
            // the first and the count.
            s.handles.H(kSoftPointer, e.firstVertex + count - 1);
            s.handles.H(kHardOwner, e.seqEnd);
        }
        Add(array ? DwgType::kMInsert : DwgType::kInsert, e.handle, true, s);
        if (count == 0)
            return;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t handle = e.firstVertex + i;
            Streams a;
            const DxfAttrib& attribute = *insert.attributes[i];
            // The attribute's own layer and colour are used, with the reference as its owner.
            // Being consecutive, the inner attributes need no links.
            EntityStart(a, attribute, handle, e.handle, i > 0 ? handle - 1 : 0,
                        i + 1 < count ? handle + 1 : 0);
            TextEntity(attribute, handle, a);
        }
        Streams end;
        // The sequence end has no look of its own and takes the reference's.
        EntityStart(end, insert, e.seqEnd, e.handle, 0, 0);
        Add(DwgType::kSeqEnd, e.seqEnd, true, end);
    }

    void BlockRecord(std::uint64_t handle, std::string_view name, std::uint64_t block, std::uint64_t end,
                     std::uint64_t layout, int mode)
    {
        Streams s;
        // Writes the same fields as UserBlock, in the same order, with fixed values and a layout
        // handle; a change to the record's form has to be made in both.
        EntryStart(s, m_skeleton.blockControl, name);
        CDwgBitWriter& d = s.data;
        d.B(false); // anonymous
        d.B(false); // has attributes
        d.B(false); // external reference
        d.B(false); // overlaid
        d.B(false); // loaded
        d.ThreeBD(0, 0, 0);
        Text(d, "");
        d.RC(0); // no inserts
        Text(d, "");
        d.BL(0); // no preview
        s.handles.H(kHardOwner, block);
        // First and last entity: model space's, none in paper space.
        const std::vector<Skeleton::Entity>& entities = m_skeleton.entities;
        // The handle tells model space from paper space, since only the former has entities in the
        // file.
        const bool model = handle == m_skeleton.modelRecord && !entities.empty();
        s.handles.H(kSoftPointer, model ? entities.front().handle : 0);
        s.handles.H(kSoftPointer, model ? entities.back().handle : 0);
        s.handles.H(kHardOwner, end);
        s.handles.H(kHardPointer, layout);
        Add(DwgType::kBlockHeader, handle, false, s);
        // No owner is passed; the mode alone places these markers in model or paper space.
        BlockMarker(DwgType::kBlock, block, mode, name);
        BlockMarker(DwgType::kEndBlk, end, mode, {});
    }

    void Layout(std::uint64_t handle, std::string_view name, int tab, std::uint64_t record,
                std::uint64_t viewport)
    {
        // Tab 0 is the model tab, and the choices below between two values hang on this.
        const bool model = tab == 0;
        Streams s;
        ObjectStart(s, m_skeleton.layouts, {m_skeleton.layouts});
        CDwgBitWriter& d = s.data;
        // Plot settings: no device, US letter in millimetres, margins of the paper.
        Text(d, "");
        Text(d, "none_device");
        d.BS(model ? 11952 : 688);
        // In millimetres: 6.35 is a quarter of an inch and 19.05 three quarters.
        for (double margin : {6.35, 19.05, 6.35, 19.05})
            d.BD(margin);
        // 8.5 by 11 inches at 25.4 millimetres each, as the paper's name below says.
        d.BD(215.9);
        d.BD(279.4);
        Text(d, "ANSI_A_(8.50_x_11.00_Inches)");
        d.BD(0);
        d.BD(0);
        d.BS(0);             // paper units: inches
        d.BS(1);             // rotation
        d.BS(model ? 0 : 5); // plot type: display, layout
        d.BD(0);             // window
        d.BD(0);
        d.BD(0);
        d.BD(0);
        Text(d, ""); // plot view
        d.BD(1);     // real-world and drawing units
        d.BD(1);
        Text(d, "");          // style sheet
        d.BS(model ? 0 : 16); // scale type: fit, 1:1
        d.BD(1);
        d.BD(0); // paper image origin
        d.BD(0);
        // The layout.
        Text(d, name);
        d.BL(tab);
        d.BS(1); // flags
        d.ThreeBD(0, 0, 0);
        // The paper's limits are an 11 by 8.5 inch sheet lying on its side and moved by a quarter
        // inch: -0.25 to 10.75 and -0.25 to 8.25.
        d.TwoRD(model ? DwgPoint2{0, 0} : DwgPoint2{-0.25, -0.25});
        d.TwoRD(model ? DwgPoint2{12, 9} : DwgPoint2{10.75, 8.25});
        d.ThreeBD(0, 0, 0);
        d.ThreeBD(1, 0, 0);
        d.ThreeBD(0, 1, 0);
        d.BD(0);
        d.BS(0);
        // Only the model layout has entities to measure, so the paper layout keeps the empty
        // extents.
        d.ThreeBD(model ? m_extMin : kEmptyMin);
        d.ThreeBD(model ? m_extMax : kEmptyMax);
        s.handles.H(kSoftPointer, record);
        s.handles.H(kSoftPointer, viewport);
        s.handles.H(kHardPointer, 0); // base UCS
        s.handles.H(kHardPointer, 0); // named UCS
        Add(kClassLayout, handle, false, s);
    }

    std::vector<std::uint8_t> HeaderVariables() const
    {
        const Skeleton& k = m_skeleton;
        // Gives the reference code and handle for each variable that points to an object. HANDSEED
        // may be read here because the constructor has already given out all handles. A name that
        // is not listed is written as a null handle.
        const std::map<std::string_view, std::pair<int, std::uint64_t>> handles = {
            {"HANDSEED", {0, k.next}},
            {"CLAYER",
             {kHardPointer, m_db.currentLayer.empty() ? k.layers[0] : LayerHandle(m_db.currentLayer)}},
            {"TEXTSTYLE", {kHardPointer, k.styleStandard}},
            {"CELTYPE", {kHardPointer, k.ltByLayer}},
            {"DIMSTYLE", {kHardPointer, k.dimStandard}},
            {"CMLSTYLE", {kHardPointer, k.mlineStandard}},
            {"DIMTXSTY", {kHardPointer, k.styleStandard}},
            {"BLOCK_CONTROL", {kHardOwner, k.blockControl}},
            {"LAYER_CONTROL", {kHardOwner, k.layerControl}},
            {"STYLE_CONTROL", {kHardOwner, k.styleControl}},
            {"LTYPE_CONTROL", {kHardOwner, k.ltypeControl}},
            {"VIEW_CONTROL", {kHardOwner, k.viewControl}},
            {"UCS_CONTROL", {kHardOwner, k.ucsControl}},
            {"VPORT_CONTROL", {kHardOwner, k.vportControl}},
            {"APPID_CONTROL", {kHardOwner, k.appidControl}},
            {"DIMSTYLE_CONTROL", {kHardOwner, k.dimstyleControl}},
            {"VPORT_HEADER_CONTROL", {kHardOwner, k.vpEntHdrControl}},
            {"DICTIONARY_GROUP", {kHardPointer, k.groups}},
            {"DICTIONARY_MLINESTYLE", {kHardPointer, k.mlineStyles}},
            {"DICTIONARY_NAMED_OBJECTS", {kHardOwner, k.namedObjects}},
            {"DICTIONARY_LAYOUTS", {kHardPointer, k.layouts}},
            {"DICTIONARY_PLOTSETTINGS", {kHardPointer, k.plotSettings}},
            {"DICTIONARY_PLOTSTYLES", {kHardPointer, k.plotStyles}},
            {"PAPER_SPACE_BLOCK", {kHardPointer, k.paperRecord}},
            {"MODEL_SPACE_BLOCK", {kHardPointer, k.modelRecord}},
            {"LTYPE_BYLAYER", {kHardPointer, k.ltByLayer}},
            {"LTYPE_BYBLOCK", {kHardPointer, k.ltByBlock}},
            {"LTYPE_CONTINUOUS", {kHardPointer, k.ltContinuous}},
        };
        const std::map<std::string_view, std::string> texts = {
            {"MENUNAME", "acad"},
            {"FINGERPRINTGUID", m_options.fingerprintGuid},
            {"VERSIONGUID", m_options.versionGuid},
        };
        const std::map<std::string_view, double> numbers = {
            {"TDCREATE_DAY", m_options.createdDay},
            {"TDCREATE_MS", m_options.createdMs},
            {"TDUPDATE_DAY", m_options.updatedDay},
            {"TDUPDATE_MS", m_options.updatedMs},
        };

        CDwgBitWriter w(DwgVersion::R2000);
        const std::uint8_t release = DwgReleaseMask(DwgVersion::R2000);
        int plotStyleType = 0;
        // DwgHeaderTable fixes the order and type of the variables, and the maps above only supply
        // values by name. A value is looked up by name each time, so the maps need not follow the
        // table's order.
        for (const DwgHeaderVariable& variable : DwgHeaderTable()) {
            if (!(variable.releases & release))
                continue;
            // Decided by CEPSNTYPE, remembered at the end of the loop, so that variable must stand
            // earlier in the table. It has no default here and is written as 0, which means that
            // the variable depending on it is skipped.
            if (variable.onlyForPlotStyleHandle && plotStyleType != 3)
                continue;
            const std::string_view name = variable.name;
            double number = 0;
            if (const auto it = numbers.find(name); it != numbers.end())
                number = it->second;
            // Runs after the options' values and so has the last word where a name is in both.
            for (const NumberDefault& n : kNumberDefaults)
                if (n.name == name)
                    number = n.value;
            DwgPoint3 point;
            for (const PointDefault& p : kPointDefaults)
                if (p.name == name)
                    point = p.value;
            // The computed extents replace the defaults found just above.
            if (name == "EXTMIN")
                point = m_extMin;
            else if (name == "EXTMAX")
                point = m_extMax;
            switch (variable.type) {
            case DwgBitType::B:
                w.B(number != 0);
                break;
            case DwgBitType::BS:
                w.BS(static_cast<std::int16_t>(number));
                break;
            case DwgBitType::BL:
                w.BL(static_cast<std::int32_t>(number));
                break;
            case DwgBitType::BLL:
                w.BLL(static_cast<std::uint64_t>(number));
                break;
            case DwgBitType::BD:
                w.BD(number);
                break;
            case DwgBitType::ThreeBD:
                w.ThreeBD(point);
                break;
            case DwgBitType::TwoRD:
                w.TwoRD({point.x, point.y});
                break;
            case DwgBitType::RC:
                w.RC(static_cast<std::uint8_t>(number));
                break;
            case DwgBitType::T: {
                // A text without a value is written as an empty one, since each variable needs its
                // place.
                const auto it = texts.find(name);
                Text(w, it != texts.end() ? it->second : std::string());
                break;
            }
            case DwgBitType::H: {
                const auto it = handles.find(name);
                if (it != handles.end())
                    w.H(it->second.first, it->second.second);
                else
                    w.H(kHardPointer, 0);
                break;
            }
            case DwgBitType::CMC:
                w.CMC(static_cast<int>(number));
                break;
            }
            if (name == "CEPSNTYPE")
                plotStyleType = static_cast<int>(number);
        }
        // The section's size and check sum count whole bytes, so the last one is filled up.
        w.AlignToByte();
        return w.Bytes();
    }

    std::vector<std::uint8_t> Classes() const
    {
        struct ClassInfo {
            int number;
            const char* cppName;
            const char* dxfName;
        };
        // Object types from 500 up mean something only through this list, so a class whose number
        // Add receives must have an entry here.
        static constexpr ClassInfo kClasses[] = {
            {kClassDictionaryWithDefault, "AcDbDictionaryWithDefault", "ACDBDICTIONARYWDFLT"},
            {kClassPlaceHolder, "AcDbPlaceHolder", "ACDBPLACEHOLDER"},
            {kClassLayout, "AcDbLayout", "LAYOUT"},
        };
        CDwgBitWriter w(DwgVersion::R2000);
        // All fields of one class follow each other without any alignment between classes; only
        // the end of the list is brought to a full byte.
        for (const ClassInfo& c : kClasses) {
            w.BS(static_cast<std::int16_t>(c.number));
            w.BS(0); // proxy flags
            Text(w, "ObjectDBX Classes");
            Text(w, c.cppName);
            Text(w, c.dxfName);
            w.B(false);  // was a zombie
            w.BS(0x1F3); // objects, not entities
        }
        w.AlignToByte();
        return w.Bytes();
    }

    // Sentinel, RL size, data, check sum over size and data, sentinel.
    static void WriteSentinelSection(std::vector<std::uint8_t>& out, const Sentinel& begin,
                                     const std::vector<std::uint8_t>& data, const Sentinel& end)
    {
        Put(out, begin);
        // Noted after the opening sentinel, because the check sum starts at the size field. For
        // 100 data bytes the size says 100 and the check sum covers 104.
        const std::size_t sizeAt = out.size();
        AppendLittle32(out, At32(data.size()));
        out.insert(out.end(), data.begin(), data.end());
        AppendLittle16(out, DwgCrc16(kDwgCrcSeed, out.data() + sizeAt, out.size() - sizeAt));
        Put(out, end);
    }

    static void SetLocator(std::vector<std::uint8_t>& out, std::size_t locatorsAt, int record,
                           std::size_t seeker, std::size_t size)
    {
        // Record 2 starts 18 bytes into the table; its number stays in the first byte, the
        // position goes to byte 19 and the size to byte 23.
        const std::size_t at = locatorsAt + static_cast<std::size_t>(record) * 9;
        WriteLittle32(out.data() + at + 1, At32(seeker));
        WriteLittle32(out.data() + at + 5, At32(size));
    }

    // Sections of at most kMaxMapSection bytes of (handle, offset) steps, each running from 0,
    // with big-endian size and check sum; an empty section ends the map.
    static void WriteObjectMap(std::vector<std::uint8_t>& out, const std::vector<DwgMapEntry>& map)
    {
        std::size_t i = 0;
        for (;;) {
            // A new section starts again from handle 0 and offset 0, so its first pair is
            // absolute. Handles 1, 2, 3 at 1000, 1040 and 1100 give the pairs (1, 1000), (1, 40)
            // and (1, 60).
            CDwgBitWriter pairs(DwgVersion::R2000);
            std::uint64_t handle = 0;
            std::int64_t offset = 0;
            while (i < map.size()) {
                // Coded on its own first, to learn its length. If it does not fit, i stays where
                // it is and the same object is coded again in the next section, now counted from
                // 0.
                CDwgBitWriter pair(DwgVersion::R2000);
                pair.UMC(map[i].handle - handle);
                pair.MC(static_cast<std::int64_t>(map[i].offset) - offset);
                if (pairs.Bytes().size() + pair.Bytes().size() > kMaxMapSection)
                    break;
                pairs.Append(pair);
                handle = map[i].handle;
                offset = static_cast<std::int64_t>(map[i].offset);
                ++i;
            }
            const std::size_t at = out.size();
            // The size includes its own two bytes but not the check sum: 10 bytes of pairs give
            // 12, and the closing empty section 2.
            AppendBig16(out, static_cast<std::uint16_t>(pairs.Bytes().size() + 2));
            out.insert(out.end(), pairs.Bytes().begin(), pairs.Bytes().end());
            AppendBig16(out, DwgCrc16(kDwgCrcSeed, out.data() + at, out.size() - at));
            // Tested after writing, so the empty section that ends the map is in the file; a map
            // without objects consists of that section alone.
            if (pairs.Bytes().empty())
                return;
        }
    }

    void WriteFreeSpace(std::vector<std::uint8_t>& out, std::size_t objectsAt) const
    {
        AppendLittle32(out, 0);
        // The number of objects encoded, so WriteObjects must have run before.
        AppendLittle32(out, static_cast<std::uint32_t>(m_objects.size()));
        AppendLittle32(out, static_cast<std::uint32_t>(m_options.updatedDay));
        AppendLittle32(out, static_cast<std::uint32_t>(m_options.updatedMs));
        AppendLittle32(out, At32(objectsAt));
        out.push_back(4);
        for (std::uint32_t v : {0x32u, 0u, 0x64u, 0u, 0x200u, 0u, 0xFFFFFFFFu, 0u})
            AppendLittle32(out, v);
    }

    // The second file header: bit coded, with copies of the locators and the handles of the
    // seed, the controls and the main dictionaries.
    std::vector<std::uint8_t> SecondHeader(const std::vector<std::uint8_t>& file, std::size_t locatorsAt,
                                           std::size_t at) const
    {
        const Skeleton& k = m_skeleton;
        CDwgBitWriter w(DwgVersion::R2000);
        // The header's own position in the file, coded in a variable number of bits like the
        // locators below.
        w.BL(static_cast<std::int32_t>(at));
        w.RawBytes("AC1015");
        w.RawBytes(kReleaseBytes.data(), kReleaseBytes.size());
        w.Bits(0, 4);
        for (std::uint8_t b : {0x87, 0xFC, 0x78, 0x01, 0x06})
            w.RC(b);
        for (int record = 0; record < kLocatorCount; ++record) {
            const std::size_t entry = locatorsAt + static_cast<std::size_t>(record) * 9;
            // Reads back what SetLocator last put into the file's bytes, so each pass of the loop
            // in Write sees the template position of that pass. A different value can change the
            // coded length, which is why Write repeats the call.
            auto le32 = [&](std::size_t p) { return ReadLittleSigned32(file.data() + p); };
            w.RC(static_cast<std::uint8_t>(record));
            w.BL(le32(entry + 1));
            w.BL(le32(entry + 5));
        }
        // The index in this list is written as the record's number, so the order is part of the
        // format and entries cannot be swapped.
        const std::uint64_t records[] = {
            k.next,          k.blockControl,    k.layerControl,    k.styleControl,
            k.ltypeControl,  k.viewControl,     k.ucsControl,      k.vportControl,
            k.appidControl,  k.dimstyleControl, k.vpEntHdrControl, k.namedObjects,
            k.mlineStandard, k.groups};
        w.BS(static_cast<std::int16_t>(std::size(records)));
        for (std::size_t i = 0; i < std::size(records); ++i) {
            // Counts the bytes the handle needs, without leading zeros; they are then written from
            // the highest down. A handle of 0x1A2 gives the count 2 and the bytes 0x01, 0xA2.
            int count = 0;
            for (std::uint64_t rest = records[i]; rest != 0; rest >>= 8)
                ++count;
            w.RC(static_cast<std::uint8_t>(count));
            w.RC(static_cast<std::uint8_t>(i));
            for (int b = count - 1; b >= 0; --b)
                w.RC(static_cast<std::uint8_t>(records[i] >> (8 * b)));
        }
        w.AlignToByte();

        std::vector<std::uint8_t> out;
        Put(out, kDwgSecondHeaderBegin);
        const std::size_t sizeAt = out.size();
        // Holds the place of the size until the whole length is known.
        AppendLittle32(out, 0);
        out.insert(out.end(), w.Bytes().begin(), w.Bytes().end());
        // Reserves the two bytes of the check sum; this value is computed over a size of 0 and is
        // replaced below.
        AppendLittle16(out, DwgCrc16(kDwgCrcSeed, out.data() + sizeAt, out.size() - sizeAt));
        out.insert(out.end(), 8, 0); // eight unused bytes, counted in the size
        WriteLittle32(out.data() + sizeAt, At32(out.size() - sizeAt));
        Put(out, kDwgSecondHeaderEnd);
        // The size is part of the check sum: recompute now that it is known.
        const std::size_t crcAt = sizeAt + 4 + w.Bytes().size();
        // Covers the size field and the coded data but not the eight bytes behind the check sum,
        // although the size counts them.
        const std::uint16_t crc = DwgCrc16(kDwgCrcSeed, out.data() + sizeAt, crcAt - sizeAt);
        out[crcAt] = static_cast<std::uint8_t>(crc);
        out[crcAt + 1] = static_cast<std::uint8_t>(crc >> 8);
        return out;
    }

    const CDxfDatabase& m_db;
    const DwgWriteOptions& m_options;
    const DwgProgress& m_progress;
    // Table entries by upper-case name.
    std::map<std::string, std::uint64_t> m_layerHandles, m_lineTypeHandles, m_styleHandles, m_blockHandles;
    // Stay empty when neither the database nor its model space entities give usable extents;
    // written to the header variables and the model layout.
    DwgPoint3 m_extMin = kEmptyMin, m_extMax = kEmptyMax;
    int m_codePageNumber = 30;
    UINT m_codePage = CP_WESTERN;
    // Filled by AllocateHandles and only read after that.
    Skeleton m_skeleton;
    // The polylines written in place of the entities they outline.
    std::vector<std::unique_ptr<DxfPolyline>> m_outlines;
    // Finished objects by handle; the order of the keys becomes the order of the objects in the
    // file and in the object map.
    std::map<std::uint64_t, std::vector<std::uint8_t>> m_objects;
};

} // namespace

int DwgCodePageNumber(const std::string& name)
{
    // Compared by the name's key, so the case of the given name does not matter. The first
    // matching number from 1 to 44 is returned.
    const std::string wanted = DxfNameKey(name);
    for (int number = 1; number <= 44; ++number)
        if (DwgCodePageName(number) == wanted)
            return number;
    // A name not in the list gets 30, the number the writer's own field starts with.
    return 30;
}

std::vector<std::uint8_t> WriteDwgR2000(const CDxfDatabase& database, const DwgWriteOptions& options,
                                        const DwgProgress& progress)
{
    // The writer exists only for this call; the bytes returned do not refer to the database any
    // more.
    return CR2000Writer(database, options, progress).Write();
}

void WriteDwgR2000(const CDxfDatabase& database, CFile& file, const DwgWriteOptions& options)
{
    // All bytes are made before the first is written, so an error while encoding leaves the file
    // untouched. No progress is reported on this path.
    const std::vector<std::uint8_t> bytes = WriteDwgR2000(database, options);
    file.Write(bytes.data(), bytes.size());
}

void SaveDwgR2000(const std::string& path, const CDxfDatabase& database, const DwgWriteOptions& options,
                  const DwgProgress& progress)
{
    // The bytes first: a drawing the format cannot hold, or a cancelled write, fails before
    // any file is made.
    const std::vector<std::uint8_t> bytes = WriteDwgR2000(database, options, progress);
    WriteFileReplacing(path, [&](CFile& file) { file.Write(bytes.data(), bytes.size()); });
}

bool DwgWritesKind(DxfKind kind)
{
    // True means that the kind can be written, not that each entity of it is: WrittenForm still
    // drops one without the points it needs, and references to unwritten blocks are filtered out.
    // Attributes are not listed, since they go into the file with their block reference.
    switch (kind) {
    case DxfKind::Line:
    case DxfKind::Point:
    case DxfKind::Circle:
    case DxfKind::Arc:
    case DxfKind::Ellipse:
    case DxfKind::Spline:
    case DxfKind::LwPolyline:
    case DxfKind::Polyline2d:
    case DxfKind::Polyline3d:
    case DxfKind::Text:
    case DxfKind::AttDef:
    case DxfKind::MText:
    case DxfKind::Trace:
    case DxfKind::Solid:
    case DxfKind::Face:
    case DxfKind::Insert:
    case DxfKind::MInsert:
    case DxfKind::Dimension:
    case DxfKind::PolygonMesh:
    case DxfKind::PolyFaceMesh:
    case DxfKind::Ray:
    case DxfKind::XLine:
    case DxfKind::Leader:
    case DxfKind::Tolerance:
    // This kind and the two after it are written as the 3D polyline DwgOutlineOf makes of them, so
    // they have no case in Entities.
    case DxfKind::MLine:
    case DxfKind::Image:
    case DxfKind::Wipeout:
        return true;
    default:
        return false;
    }
}
