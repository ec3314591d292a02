#include "support/DwgBitWriter.h"
#include "support/DxfDatabaseDump.h"
#include "support/TestSupport.h"

#include "exchange/DxfReader.h"
#include "exchange/DxfTokenizer.h"
#include "exchange/dwg/DwgDrawingReader.h"
#include "exchange/dwg/DwgObjects.h"
#include "exchange/dwg/DwgReader.h"
#include "exchange/dwg/DwgStrings.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::CDwgBitWriter;
using testsupport::DxfDumpRecord;

Bytes Fixture(const std::string& name)
{
    const std::vector<unsigned char> bytes = testsupport::ReadFileBytes(testsupport::DataPath("dwg/" + name));
    return Bytes(bytes.begin(), bytes.end());
}

const CDxfDatabase& DxfCopy()
{
    static const std::unique_ptr<CDxfDatabase> db = [] {
        Bytes bytes = Fixture("sample_AC1015_ascii.dxf");
        CMemFile file(bytes.data(), bytes.size());
        return ReadDxf(file);
    }();
    return *db;
}

// Anonymous blocks are stored by their prefix ("*D", "*Paper_Space"); the reader and the
// program that wrote the DXF copy each number them their own way, so only the prefix compares.
void StripAnonymousNumbers(std::vector<DxfDumpRecord>& records)
{
    for (DxfDumpRecord& r : records)
        if (r.what == "BLOCK" && !r.texts[0].empty() && r.texts[0][0] == '*')
            while (std::isdigit(static_cast<unsigned char>(r.texts[0].back())))
                r.texts[0].pop_back();
}

// What a DWG file and its DXF copy may legitimately hold differently, applied to the dumps of
// both sides (numbers already compare within 1e-9 x max(1, |v|), angles in degrees on both):
// - text style names compare without ASCII case, as table names match: the DXF copy leaves out
//   group 7 for the standard style, whose default name the database then holds in capitals;
// - the extents of a multi-line text (42, 43) are stored in the DWG file only;
// - a leader's hook line: the DWG file stores the points picked, the DXF copy's writer marks the
//   hook line (75) and adds its start as the vertex before the last.
// Anonymous blocks compare by prefix (DumpEntities), through the entities that use them.
void AllowListedDifferences(std::vector<DxfDumpRecord>& records)
{
    for (DxfDumpRecord& r : records) {
        auto upper = [](std::string& s) {
            for (char& c : s)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        };
        if (r.what == "TEXT" || r.what == "ATTRIB" || r.what == "ATTDEF" || r.what == "MTEXT")
            upper(r.texts[3]);
        if (r.what == "MTEXT")
            r.numbers[15] = r.numbers[16] = 0;
        if (r.what == "LEADER" && r.numbers[9] != 0) {
            const auto vertices = static_cast<std::ptrdiff_t>(r.numbers[13]);
            auto beforeLast = r.numbers.begin() + 14 + 3 * (vertices - 2);
            r.numbers.erase(beforeLast, beforeLast + 3);
            r.numbers[13] -= 1;
            r.numbers[9] = 0;
        }
    }
}

std::vector<DxfDumpRecord> Comparable(std::vector<DxfDumpRecord> records)
{
    AllowListedDifferences(records);
    return records;
}

int CountOf(const DxfEntityList& list, DxfKind kind)
{
    int n = 0;
    for (const auto& e : list)
        n += e->kind == kind ? 1 : 0;
    return n;
}

TEST(DwgDrawingTest, R2000SampleMatchesItsDxfCopy)
{
    const std::unique_ptr<CDxfDatabase> dwg =
        ReadDwgR13ToR2000(Fixture("sample_AC1015.dwg"), DwgVersion::R2000);
    const CDxfDatabase& dxf = DxfCopy();

    testsupport::ExpectSameRecords(testsupport::DumpTables(dxf), testsupport::DumpTables(*dwg), "tables");
    std::vector<DxfDumpRecord> dxfBlocks = Comparable(testsupport::DumpBlocks(dxf));
    std::vector<DxfDumpRecord> dwgBlocks = Comparable(testsupport::DumpBlocks(*dwg));
    StripAnonymousNumbers(dxfBlocks);
    StripAnonymousNumbers(dwgBlocks);
    testsupport::ExpectSameRecords(dxfBlocks, dwgBlocks, "blocks");
    testsupport::ExpectSameRecords(Comparable(testsupport::DumpEntities(dxf.modelSpace)),
                                   Comparable(testsupport::DumpEntities(dwg->modelSpace)), "model space");
    EXPECT_EQ(testsupport::CountReportedKinds(dwg->modelSpace),
              testsupport::CountReportedKinds(dxf.modelSpace));

    // What the comparison covers, spelled out.
    const std::map<std::string, int> reported{{"3DSOLID", 2},   {"HATCH", 8},   {"IMAGE", 1},
                                              {"MLINE", 3},     {"RAY", 1},     {"REGION", 1},
                                              {"TOLERANCE", 3}, {"WIPEOUT", 1}, {"XLINE", 1}};
    EXPECT_EQ(testsupport::CountReportedKinds(dwg->modelSpace), reported);
    const DxfEntityList& ms = dwg->modelSpace;
    EXPECT_EQ(CountOf(ms, DxfKind::Line), 26);
    EXPECT_EQ(CountOf(ms, DxfKind::LwPolyline), 21);
    EXPECT_EQ(CountOf(ms, DxfKind::Circle), 8);
    EXPECT_EQ(CountOf(ms, DxfKind::Point), 6);
    EXPECT_EQ(CountOf(ms, DxfKind::Spline), 2);
    EXPECT_EQ(CountOf(ms, DxfKind::Arc), 1);
    EXPECT_EQ(CountOf(ms, DxfKind::Ellipse), 1);
    EXPECT_EQ(CountOf(ms, DxfKind::Face), 1);
    EXPECT_EQ(CountOf(ms, DxfKind::Solid), 1);
    EXPECT_EQ(CountOf(ms, DxfKind::Text), 29);
    EXPECT_EQ(CountOf(ms, DxfKind::MText), 5);
    EXPECT_EQ(CountOf(ms, DxfKind::Dimension), 11);
    EXPECT_EQ(CountOf(ms, DxfKind::Leader), 1);
    int inserts = 0, tables = 0;
    std::size_t attributes = 0;
    for (const auto& e : ms)
        if (const auto* insert = DxfCast<DxfInsert>(*e)) {
            (e->typeName == "ACAD_TABLE" ? tables : inserts) += 1;
            attributes += insert->attributes.size();
        }
    EXPECT_EQ(inserts, 6);
    EXPECT_EQ(tables, 2);
    EXPECT_EQ(attributes, 4u);
    std::size_t polylines = 0, vertices = 0;
    for (const auto& e : ms)
        if (const auto* p = dynamic_cast<const DxfPolyline*>(e.get())) {
            ++polylines;
            vertices += p->vertices.size();
        }
    EXPECT_EQ(polylines, 2u);
    EXPECT_EQ(vertices, 12u);
    ASSERT_EQ(dwg->layers.front().name, "0");
    EXPECT_TRUE(dwg->FindLayer("Layer_Off")->IsOff());
    EXPECT_TRUE(dwg->FindLayer("Layer_Freeze")->frozen);
    EXPECT_EQ(dwg->FindLayer("Layer_lw_035")->lineWeight, 35);
    EXPECT_EQ(dwg->FindLayer("Layer_lw_050")->lineWeight, 50);
    EXPECT_EQ(dwg->FindLayer("Layer_color_80")->color, 80);
    EXPECT_EQ(dwg->FindTextStyle("custom_text_style")->typeface, "Consolas");
}

TEST(DwgDrawingTest, R14SampleMatchesTheDxfCopyBesideWhatR14CannotHold)
{
    const std::unique_ptr<CDxfDatabase> dwg =
        ReadDwgR13ToR2000(Fixture("sample_AC1014.dwg"), DwgVersion::R14);
    // R14 stores no line weights (the copy's weights read as the defaults for the comparison),
    // and its table names in capitals, with the characters it does not allow in names (the
    // copy's spaces and "@") as "_".
    auto upper = [](std::string& s) {
        for (char& c : s)
            c = c == ' ' || c == '@' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    };
    auto withoutWeights = [&](std::vector<DxfDumpRecord> records) {
        for (DxfDumpRecord& r : records) {
            if (r.what != "HEADER" && r.what != "BLOCK") {
                upper(r.texts[0]);
                if (r.what != "STYLE" && r.what != "LTYPE")
                    upper(r.texts[1]);
                if (r.what == "INSERT" || r.what == "DIMENSION")
                    upper(r.texts[2]); // the block
                if (r.what == "DIMENSION")
                    upper(r.texts[3]); // the dimension style
            }
            if (r.what == "HEADER")
                r.texts[0] = "AC1014";
            else if (r.what == "LAYER")
                r.numbers[3] = kDxfWeightDefault;
            else if (r.what != "LTYPE" && r.what != "STYLE" && r.what != "BLOCK")
                r.numbers[1] = kDxfWeightByLayer;
        }
        return records;
    };
    const CDxfDatabase& dxf = DxfCopy();
    testsupport::ExpectSameRecords(withoutWeights(testsupport::DumpTables(dxf)),
                                   testsupport::DumpTables(*dwg), "R14 tables");
    testsupport::ExpectSameRecords(Comparable(withoutWeights(testsupport::DumpEntities(dxf.modelSpace))),
                                   Comparable(testsupport::DumpEntities(dwg->modelSpace)), "R14 model space");
    EXPECT_EQ(testsupport::CountReportedKinds(dwg->modelSpace),
              testsupport::CountReportedKinds(dxf.modelSpace));
}

// Objects made by hand: common entity data of an R2000 entity in model space with layer
// handle 0x10, then the kind's own fields.
struct Common {
    int color = kDxfColorByLayer;
    int weightIndex = 29; // by layer
    bool invisible = false;
    bool noLinks = true;
    std::uint64_t previous = 0, next = 0;
};

void WriteCommon(CDwgBitWriter& d, CDwgBitWriter& h, const Common& c)
{
    d.BB(2); // model space, no owner handle
    d.BL(0); // reactors
    d.B(c.noLinks);
    d.BS(static_cast<std::int16_t>(c.color));
    d.BD(1.0); // line type scale
    d.BB(0);   // by-layer line type
    d.BB(0);   // by-layer plot style
    d.BS(c.invisible ? 1 : 0);
    d.RC(static_cast<std::uint8_t>(c.weightIndex));
    h.H(3, 0); // no extension dictionary
    if (!c.noLinks) {
        h.H(4, c.previous);
        h.H(4, c.next);
    }
    h.H(5, 0x10); // layer
}

CDwgObjectFrame FrameOf(const Bytes& bytes, DwgVersion version = DwgVersion::R2000)
{
    return CDwgObjectFrame::Read(bytes.data(), bytes.size(), 0, version, nullptr, true);
}

struct HandMade {
    const char* what;
    int type;
    Common common;
    std::function<void(CDwgBitWriter& data, CDwgBitWriter& handles)> write;
    std::function<void(const DwgEntityRecord&)> check;
};

void WriteLine(CDwgBitWriter& d, CDwgBitWriter&)
{
    d.B(true); // z are zero
    d.RD(1);
    d.DD(4, 1);
    d.RD(2);
    d.DD(6, 2);
    d.BTZero();
    d.BEUp();
}

void WritePolylineHandles(CDwgBitWriter& h)
{
    h.H(4, 0x31); // first vertex
    h.H(4, 0x32); // last vertex
    h.H(3, 0x33); // end of sequence
}

TEST(DwgDrawingTest, HandMadeEntitiesArriveAsTheDxfReaderHoldsThem)
{
    const HandMade cases[] = {
        {"light polyline with a bulge of 1",
         DwgType::kLwPolyline,
         {},
         [](CDwgBitWriter& d, CDwgBitWriter&) {
             d.BS(16); // bulges stored
             d.BL(2);  // points
             d.BL(2);  // bulges
             d.RD(0);
             d.RD(0);
             d.DD(2, 0);
             d.DD(0, 0);
             d.BD(1.0);
             d.BD(0.0);
         },
         [](const DwgEntityRecord& r) {
             const auto* poly = DxfCast<DxfLwPolyline>(*r.entity);
             ASSERT_NE(poly, nullptr);
             ASSERT_EQ(poly->vertices.size(), 2u);
             DxfArcSegment arc;
             ASSERT_TRUE(poly->ArcSegment(0, arc));
             EXPECT_DOUBLE_EQ(arc.cx, 1);
             EXPECT_NEAR(arc.cy, 0, 1e-12);
             EXPECT_DOUBLE_EQ(arc.radius, 1);
         }},
        {"closed 3D polyline",
         DwgType::kPolyline3d,
         {},
         [](CDwgBitWriter& d, CDwgBitWriter& h) {
             d.RC(0); // not splined
             d.RC(1); // closed
             WritePolylineHandles(h);
         },
         [](const DwgEntityRecord& r) {
             const auto& poly = static_cast<const DxfPolyline&>(*r.entity);
             EXPECT_EQ(poly.kind, DxfKind::Polyline3d);
             EXPECT_EQ(poly.flags, 8 | 1);
             EXPECT_EQ(r.firstVertex, 0x31u);
             EXPECT_EQ(r.lastVertex, 0x32u);
         }},
        {"polygon mesh",
         DwgType::kPolylineMesh,
         {},
         [](CDwgBitWriter& d, CDwgBitWriter& h) {
             d.BS(0); // flags
             d.BS(0); // smooth surface type
             d.BS(2);
             d.BS(3);
             d.BS(0);
             d.BS(0);
             WritePolylineHandles(h);
         },
         [](const DwgEntityRecord& r) {
             const auto& poly = static_cast<const DxfPolyline&>(*r.entity);
             EXPECT_EQ(poly.kind, DxfKind::PolygonMesh);
             EXPECT_EQ(poly.flags, 16);
             EXPECT_EQ(poly.meshM, 2);
             EXPECT_EQ(poly.meshN, 3);
         }},
        {"line with zero z, weight 0.50 mm, colour 3, no links",
         DwgType::kLine,
         {3, 11},
         WriteLine,
         [](const DwgEntityRecord& r) {
             const auto& line = static_cast<const DxfLine&>(*r.entity);
             EXPECT_EQ(line.lineWeight, 50);
             EXPECT_EQ(line.color, 3);
             EXPECT_EQ(line.lineType, "BYLAYER");
             EXPECT_EQ(line.start.x, 1);
             EXPECT_EQ(line.start.y, 2);
             EXPECT_EQ(line.start.z, 0);
             EXPECT_EQ(line.end.x, 4);
             EXPECT_EQ(line.end.y, 6);
             EXPECT_EQ(line.end.z, 0);
             EXPECT_EQ(r.common.layer, 0x10u);
             EXPECT_EQ(r.NextHandle(), r.handle + 1); // neighbours are the next handles
         }},
        {"invisible line with stored links",
         DwgType::kLine,
         {kDxfColorByLayer, 29, true, false, 0x40, 0x55},
         WriteLine,
         [](const DwgEntityRecord& r) {
             EXPECT_TRUE(r.entity->invisible);
             EXPECT_EQ(r.entity->lineWeight, kDxfWeightByLayer);
             EXPECT_EQ(r.NextHandle(), 0x55u);
         }},
    };
    for (const HandMade& c : cases) {
        SCOPED_TRACE(c.what);
        CDwgBitWriter data, handles;
        WriteCommon(data, handles, c.common);
        c.write(data, handles);
        const Bytes bytes = testsupport::MakeDwgR2000Object(c.type, 0x2A, true, data, handles);
        const DwgEntityRecord record = ReadDwgEntity(FrameOf(bytes), nullptr);
        ASSERT_NE(record.entity, nullptr);
        c.check(record);
    }
}

TEST(DwgDrawingTest, LayerFlagsAndWeight)
{
    CDwgBitWriter d, h;
    d.BL(0);
    d.T("Off_Frozen");
    d.B(false);
    d.BS(0); // not from an external reference
    d.B(false);
    d.BS(static_cast<std::int16_t>(1 | 2 | 8 | (11 << 5))); // frozen, off, locked, 0.50 mm
    d.BS(5);
    h.H(4, 2);    // layer control
    h.H(3, 0);    // no extension dictionary
    h.H(5, 0);    // external reference block
    h.H(5, 0x0F); // plot style
    h.H(5, 0x16); // line type
    const DwgLayerRecord layer =
        ReadDwgLayer(FrameOf(testsupport::MakeDwgR2000Object(DwgType::kLayer, 0x20, false, d, h)));
    EXPECT_EQ(layer.entry.name, "Off_Frozen");
    EXPECT_TRUE(layer.frozen);
    EXPECT_TRUE(layer.off);
    EXPECT_TRUE(layer.locked);
    EXPECT_EQ(layer.color, 5);
    EXPECT_EQ(layer.lineWeight, 50);
    EXPECT_EQ(layer.lineType, 0x16u);
}

TEST(DwgDrawingTest, DescriptionListingsReadToTheirEnd)
{
    const Bytes layerBytes{0x1B, 0x00, 0x4C, 0xC0, 0x66, 0x6A, 0x20, 0x00, 0x00, 0x09, 0x09,
                           0x44, 0x45, 0x46, 0x50, 0x4F, 0x49, 0x4E, 0x54, 0x53, 0xC0, 0x41,
                           0xD0, 0x40, 0x8C, 0x14, 0x14, 0x45, 0x48, 0x34, 0x8F};
    const DwgLayerRecord layer = ReadDwgLayer(FrameOf(layerBytes, DwgVersion::R14));
    EXPECT_EQ(layer.entry.handle, 0x99u);
    EXPECT_EQ(layer.entry.name, "DEFPOINTS");
    EXPECT_FALSE(layer.off);
    EXPECT_EQ(layer.color, 7);

    const Bytes styleBytes{0x25, 0x00, 0x4D, 0x40, 0x44, 0x20, 0x20, 0x10, 0x00, 0x09, 0x08, 0x53, 0x54, 0x41,
                           0x4E, 0x44, 0x41, 0x52, 0x44, 0xC2, 0x60, 0x02, 0x6A, 0x66, 0x66, 0x66, 0x66, 0x67,
                           0x24, 0xFD, 0x03, 0x74, 0x78, 0x74, 0x90, 0x40, 0xCC, 0x14, 0x28, 0xEC, 0x6E};
    const DwgStyleRecord style = ReadDwgStyle(FrameOf(styleBytes, DwgVersion::R14));
    EXPECT_EQ(style.entry.handle, 0x10u);
    EXPECT_EQ(style.entry.name, "STANDARD");
    EXPECT_EQ(style.fontFile, "txt");
    EXPECT_EQ(style.bigFontFile, "");
}

bool IsDamaged(const std::function<void()>& read)
{
    try {
        read();
    } catch (const CDxfReadError& e) {
        return e.GetErrorMessage().rfind("The DWG file is damaged near byte ", 0) == 0;
    }
    return false;
}

TEST(DwgDrawingTest, BrokenListsFailAsDamagedWithoutLooping)
{
    struct Case {
        const char* what;
        std::map<std::uint64_t, std::uint64_t> next; // handle -> its next link
        std::uint64_t last;
    } cases[] = {
        {"back to the first", {{1, 2}, {2, 1}}, 3},
        {"to itself", {{1, 1}}, 2},
        {"to a missing handle", {{1, 2}, {2, 9}}, 3},
    };
    for (const Case& c : cases) {
        int reads = 0;
        std::set<std::uint64_t> visited;
        auto read = [&](std::uint64_t handle, std::uint64_t from) {
            ++reads;
            const auto found = c.next.find(handle);
            if (found == c.next.end())
                ThrowDwgDamaged(from);
            DwgEntityRecord r;
            r.handle = handle;
            r.offset = handle * 100;
            r.common.next = found->second;
            return r;
        };
        EXPECT_TRUE(IsDamaged([&] {
            FollowDwgEntityList(1, c.last, 0, visited, read, [](DwgEntityRecord&) {});
        })) << c.what;
        EXPECT_LE(reads, 3) << c.what;
    }
    // An entity already read in another list is not read again.
    std::set<std::uint64_t> visited{5};
    EXPECT_TRUE(IsDamaged([&] {
        FollowDwgEntityList(
            5, 5, 0, visited, [](std::uint64_t, std::uint64_t) { return DwgEntityRecord{}; },
            [](DwgEntityRecord&) {});
    }));
}

TEST(DwgDrawingTest, HugeCountsFailBeforeAnythingIsReserved)
{
    // A light polyline claiming a billion points in a few bytes.
    {
        CDwgBitWriter d, h;
        WriteCommon(d, h, {});
        d.BS(0);
        d.BL(1000000000);
        const Bytes bytes = testsupport::MakeDwgR2000Object(DwgType::kLwPolyline, 0x2A, true, d, h);
        EXPECT_LE(bytes.size(), 40u);
        EXPECT_TRUE(IsDamaged([&] { ReadDwgEntity(FrameOf(bytes), nullptr); }));
    }
    // Splines claiming 2^31 - 1 knots, or a count that is negative as a long (2^31).
    for (std::int32_t knots : {std::int32_t{0x7FFFFFFF}, std::int32_t(-0x7FFFFFFF - 1)}) {
        CDwgBitWriter d, h;
        WriteCommon(d, h, {});
        d.BL(1); // knots and control points
        d.BL(3); // degree
        d.B(false);
        d.B(false);
        d.B(false);
        d.BD(0);
        d.BD(0);
        d.BL(knots);
        d.BL(4);
        d.B(false);
        const Bytes bytes = testsupport::MakeDwgR2000Object(DwgType::kSpline, 0x2A, true, d, h);
        EXPECT_TRUE(IsDamaged([&] { ReadDwgEntity(FrameOf(bytes), nullptr); })) << knots;
    }
}

TEST(DwgDrawingTest, ExtendedDataWithDeepBracketsReadsFlat)
{
    Bytes eed;
    for (int i = 0; i < 10000; ++i)
        eed.insert(eed.end(), {2, 0}); // "{"
    const std::vector<DwgEedItem> items =
        ReadDwgExtendedData(eed.data(), DwgExtendedData{0, 0, eed.size()}, DwgVersion::R2000);
    ASSERT_EQ(items.size(), 10000u);
    EXPECT_EQ(items.back().code, 1002);
    EXPECT_EQ(items.back().integer, 0);

    // A text running past the application's bytes is damage, not a read past them.
    const Bytes cut{0, 20, 0x1E, 0, 'A'};
    EXPECT_TRUE(IsDamaged([&] {
        ReadDwgExtendedData(cut.data(), DwgExtendedData{0, 0, cut.size()}, DwgVersion::R2000);
    }));
}

} // namespace
