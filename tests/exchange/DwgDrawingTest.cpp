#include "support/DwgBitWriter.h"
#include "support/DxfDatabaseDump.h"
#include "DwgTestSupport.h"
#include "support/TestSupport.h"

#include "exchange/DxfReader.h"
#include "exchange/DxfTokenizer.h"
#include "exchange/dwg/DwgDrawingReader.h"
#include "exchange/dwg/DwgHeaderVariables.h"
#include "exchange/dwg/DwgObjects.h"
#include "exchange/dwg/DwgReader.h"
#include "exchange/dwg/DwgStrings.h"
#include "platform/files/MemFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dwgDrawingTest {

namespace {

using dwgtest::Bytes;
using dwgtest::Fixture;
using testsupport::CDwgBitWriter;
using testsupport::DxfDumpRecord;

std::unique_ptr<CDxfDatabase> ReadDxfFixture(const std::string& name)
{
    Bytes bytes = Fixture(name);
    CMemFile file(bytes.data(), bytes.size());
    return ReadDxf(file);
}

const CDxfDatabase& DxfCopy()
{
    static const std::unique_ptr<CDxfDatabase> db = ReadDxfFixture("sample_AC1015_ascii.dxf");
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
        ReadDwgOfVersion(Fixture("sample_AC1015.dwg"), DwgVersion::R2000);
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

// R2004 and later samples against their DXF copies, through the paged container and the object
// codings of their releases (owners list what they own, entity colours with their flags).
void ExpectSampleMatchesItsDxfCopy(const std::string& mark)
{
    SCOPED_TRACE(mark);
    const std::unique_ptr<CDxfDatabase> dwg = ReadDwg(Fixture("sample_" + mark + ".dwg"));
    const std::unique_ptr<CDxfDatabase> dxf = ReadDxfFixture("sample_" + mark + "_ascii.dxf");

    // Beside the R2000 list: a layer of a true colour carries the index nearest to it, which
    // the DXF copy's writer picked its own way (color_125_33_79: 247 there, 245 here). The DXF
    // copy writes a line break inside a multi-line text as "^J": the reader gives the break.
    auto tables = [&dwg](std::vector<DxfDumpRecord> records) {
        for (DxfDumpRecord& r : records)
            if (r.what == "LAYER" && dwg->FindLayer(r.texts[0]) != nullptr &&
                dwg->FindLayer(r.texts[0])->trueColor)
                r.numbers[0] = 0;
        return records;
    };
    testsupport::ExpectSameRecords(tables(testsupport::DumpTables(*dxf)),
                                   tables(testsupport::DumpTables(*dwg)), "tables");
    std::vector<DxfDumpRecord> dxfBlocks = Comparable(testsupport::DumpBlocks(*dxf));
    std::vector<DxfDumpRecord> dwgBlocks = Comparable(testsupport::DumpBlocks(*dwg));
    StripAnonymousNumbers(dxfBlocks);
    StripAnonymousNumbers(dwgBlocks);
    // From R2013 a spline drawn through fit points keeps only those, where the DXF copy holds
    // the knots and control points its writer computed; the R2018 copy writes a multi-line
    // attribute's type (2, 4) in the group the DXF reader takes for the generation flags.
    auto laterReleases = [&mark](std::vector<DxfDumpRecord> records) {
        for (DxfDumpRecord& r : records) {
            if (r.what == "SPLINE" && mark >= "AC1027")
                r.numbers.resize(9); // up to the degree
            if ((r.what == "ATTRIB" || r.what == "ATTDEF") && mark >= "AC1032" &&
                r.texts[4] == "MULTI_LINE_ATT")
                r.numbers[18] = 0;
        }
        return records;
    };
    dxfBlocks = laterReleases(std::move(dxfBlocks));
    dwgBlocks = laterReleases(std::move(dwgBlocks));
    testsupport::ExpectSameRecords(dxfBlocks, dwgBlocks, "blocks");
    testsupport::ExpectSameRecords(
        laterReleases(Comparable(testsupport::DumpEntities(dxf->modelSpace))),
        laterReleases(Comparable(testsupport::DumpEntities(dwg->modelSpace))), "model space");
    EXPECT_EQ(testsupport::CountReportedKinds(dwg->modelSpace),
              testsupport::CountReportedKinds(dxf->modelSpace));
    // The drawing of the R2000 sample again, in the same counts.
    const DxfEntityList& ms = dwg->modelSpace;
    EXPECT_EQ(CountOf(ms, DxfKind::Line), 26);
    EXPECT_EQ(CountOf(ms, DxfKind::LwPolyline), 21);
    EXPECT_EQ(CountOf(ms, DxfKind::Text), 29);
    EXPECT_EQ(CountOf(ms, DxfKind::MText), 5);
    EXPECT_EQ(CountOf(ms, DxfKind::Dimension), 11);
    std::size_t attributes = 0, vertices = 0;
    for (const auto& e : ms) {
        if (const auto* insert = DxfCast<DxfInsert>(*e))
            attributes += insert->attributes.size();
        if (const auto* p = dynamic_cast<const DxfPolyline*>(e.get()))
            vertices += p->vertices.size();
    }
    EXPECT_EQ(attributes, 4u);
    EXPECT_EQ(vertices, 12u);
    ASSERT_NE(dwg->FindLayer("Layer_true_color"), nullptr);
    EXPECT_EQ(dwg->FindLayer("Layer_true_color")->trueColor, 0x1192EE);
}

TEST(DwgDrawingTest, R2004SampleMatchesItsDxfCopy)
{
    ExpectSampleMatchesItsDxfCopy("AC1018");
}

// Their objects coded as R2007 does: texts in a string stream of their own, as UTF-16 (R2007 in
// its own container).
TEST(DwgDrawingTest, R2007ToR2018SamplesMatchTheirDxfCopies)
{
    for (const char* mark : {"AC1021", "AC1024", "AC1027", "AC1032"})
        ExpectSampleMatchesItsDxfCopy(mark);
}

TEST(DwgDrawingTest, R14SampleMatchesTheDxfCopyBesideWhatR14CannotHold)
{
    const std::unique_ptr<CDxfDatabase> dwg =
        ReadDwgOfVersion(Fixture("sample_AC1014.dwg"), DwgVersion::R14);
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

// The start of an R2000 dimension: no user text, the text at a place of its own.
void WriteDimensionStart(CDwgBitWriter& d)
{
    d.ThreeBD(0, 0, 1); // extrusion
    d.RD(5);            // text middle
    d.RD(6);
    d.BD(0); // elevation
    d.RC(0); // flags: user placed text (DXF 128)
    d.T("");
    d.BD(0); // text rotation
    d.BD(0); // horizontal direction
    d.ThreeBD(1, 1, 1);
    d.BD(0);
    d.BS(5); // attachment
    d.BS(1);
    d.BD(1);
    d.BD(7.5); // measurement
    d.RD(0);   // clones' insertion
    d.RD(0);
}

// An aligned dimension's data: extension points (1, 0) and (4, 3), dimension line through (4, 6).
void WriteAlignedDimension(CDwgBitWriter& d)
{
    WriteDimensionStart(d);
    d.ThreeBD(1, 0, 0); // 13
    d.ThreeBD(4, 3, 0); // 14
    d.ThreeBD(4, 6, 0); // 10
    d.BD(0);            // extension line rotation
}

void WriteDimensionHandles(CDwgBitWriter& h)
{
    h.H(5, 0x50); // dimension style
    h.H(5, 0x51); // anonymous block
}

// TEXT fields with every data flag set: only the insertion, the height and the text stored.
void WriteDefaultText(CDwgBitWriter& d)
{
    d.RC(0xFF);
    d.RD(3);
    d.RD(4);
    d.BEUp();
    d.BTZero();
    d.RD(2.5);
    d.T("Hi");
}

void WriteLeader(CDwgBitWriter& d, CDwgBitWriter& h, int pathType, std::int32_t points)
{
    d.B(false);
    d.BS(3); // no annotation
    d.BS(static_cast<std::int16_t>(pathType));
    d.BL(points);
    for (std::int32_t i = 0; i < std::min(points, 2); ++i)
        d.ThreeBD(i * 10.0, i * 5.0, 0);
    d.ThreeBD(0, 0, 0); // origin
    d.ThreeBD(0, 0, 1); // extrusion
    d.ThreeBD(1, 0, 0); // x direction
    d.ThreeBD(0, 0, 0); // offset to the block
    d.ThreeBD(0, 0, 0); // end point projection
    d.BD(0);            // box height
    d.BD(0);            // box width
    d.B(false);
    d.B(true); // arrowhead
    d.BS(0);
    d.B(false);
    d.B(false);
    h.H(5, 0);    // no annotation
    h.H(5, 0x50); // dimension style
}

TEST(DwgDrawingTest, TextsReferencesDimensionsAndLeadersMadeByHand)
{
    const HandMade cases[] = {
        {"text with every data flag set arrives with the defaults",
         DwgType::kText,
         {},
         [](CDwgBitWriter& d, CDwgBitWriter& h) {
             WriteDefaultText(d);
             h.H(5, 0x11);
         },
         [](const DwgEntityRecord& r) {
             const auto& t = static_cast<const DxfText&>(*r.entity);
             EXPECT_EQ(t.kind, DxfKind::Text);
             EXPECT_EQ(t.text, "Hi");
             EXPECT_EQ(t.height, 2.5);
             EXPECT_EQ(t.position.x, 3);
             EXPECT_EQ(t.position.y, 4);
             EXPECT_EQ(t.position.z, 0);
             EXPECT_EQ(t.oblique, 0);
             EXPECT_EQ(t.rotation, 0);
             EXPECT_EQ(t.widthFactor, 1);
             EXPECT_EQ(t.generation, 0);
             EXPECT_EQ(t.horizontal, 0);
             EXPECT_EQ(t.vertical, 0);
             EXPECT_FALSE(t.hasAlignPoint); // absent, not the origin
             EXPECT_EQ(r.style, 0x11u);
         }},
        {"invisible attribute",
         DwgType::kAttrib,
         {},
         [](CDwgBitWriter& d, CDwgBitWriter& h) {
             WriteDefaultText(d);
             d.T("TAG");
             d.BS(0);
             d.RC(1); // invisible
             h.H(5, 0x11);
         },
         [](const DwgEntityRecord& r) {
             const auto& t = static_cast<const DxfText&>(*r.entity);
             EXPECT_EQ(t.kind, DxfKind::Attrib);
             EXPECT_EQ(t.typeName, "ATTRIB");
             EXPECT_EQ(t.tag, "TAG");
             EXPECT_EQ(t.attributeFlags, 1);
         }},
        {"constant attribute definition",
         DwgType::kAttDef,
         {},
         [](CDwgBitWriter& d, CDwgBitWriter& h) {
             WriteDefaultText(d);
             d.T("TAG");
             d.BS(0);
             d.RC(2); // constant
             d.T("Number?");
             h.H(5, 0x11);
         },
         [](const DwgEntityRecord& r) {
             const auto& t = static_cast<const DxfText&>(*r.entity);
             EXPECT_EQ(t.kind, DxfKind::AttDef);
             EXPECT_EQ(t.attributeFlags, 2);
             EXPECT_EQ(t.prompt, "Number?");
         }},
        {"3 by 2 multiple insert",
         DwgType::kMInsert,
         {},
         [](CDwgBitWriter& d, CDwgBitWriter& h) {
             d.ThreeBD(1, 2, 0);
             d.BB(2); // one scale for all three
             d.RD(0.5);
             d.BD(std::numbers::pi / 2);
             d.ThreeBD(0, 0, 1);
             d.B(false); // no attributes
             d.BS(3);
             d.BS(2);
             d.BD(10);
             d.BD(20);
             h.H(5, 0x40);
         },
         [](const DwgEntityRecord& r) {
             const auto& i = static_cast<const DxfInsert&>(*r.entity);
             EXPECT_EQ(i.kind, DxfKind::MInsert);
             EXPECT_EQ(i.columns, 3);
             EXPECT_EQ(i.rows, 2);
             EXPECT_EQ(i.columnSpacing, 10);
             EXPECT_EQ(i.rowSpacing, 20);
             EXPECT_EQ(i.scaleX, 0.5);
             EXPECT_EQ(i.scaleZ, 0.5);
             EXPECT_NEAR(i.rotation, 90, 1e-12);
             EXPECT_EQ(r.block, 0x40u);
             EXPECT_EQ(r.firstAttribute, 0u);
         }},
        {"rotated dimension",
         DwgType::kDimLinear,
         {},
         [](CDwgBitWriter& d, CDwgBitWriter& h) {
             WriteAlignedDimension(d);
             d.BD(std::numbers::pi / 6); // the rotation follows
             WriteDimensionHandles(h);
         },
         [](const DwgEntityRecord& r) {
             const auto& dim = static_cast<const DxfDimension&>(*r.entity);
             EXPECT_EQ(dim.Type(), 0);
             EXPECT_EQ(dim.flags, 128);
             EXPECT_NEAR(dim.rotation, 30, 1e-12);
             EXPECT_EQ(dim.points[0].x, 1);
             EXPECT_EQ(dim.points[1].y, 3);
             EXPECT_EQ(dim.definition.y, 6);
             EXPECT_EQ(dim.textMiddle.x, 5);
             EXPECT_EQ(r.style, 0x50u);
             EXPECT_EQ(r.block, 0x51u);
         }},
        {"aligned dimension",
         DwgType::kDimAligned,
         {},
         [](CDwgBitWriter& d, CDwgBitWriter& h) {
             WriteAlignedDimension(d);
             WriteDimensionHandles(h);
         },
         [](const DwgEntityRecord& r) { EXPECT_EQ(static_cast<const DxfDimension&>(*r.entity).Type(), 1); }},
        {"two-line angular dimension",
         DwgType::kDimAngular2Ln,
         {},
         [](CDwgBitWriter& d, CDwgBitWriter& h) {
             WriteDimensionStart(d);
             d.RD(8); // 16, the arc point
             d.RD(9);
             d.ThreeBD(0, 0, 0);  // 13
             d.ThreeBD(10, 0, 0); // 14
             d.ThreeBD(0, 1, 0);  // 15
             d.ThreeBD(0, 10, 0); // 10
             WriteDimensionHandles(h);
         },
         [](const DwgEntityRecord& r) {
             const auto& dim = static_cast<const DxfDimension&>(*r.entity);
             EXPECT_EQ(dim.Type(), 2);
             EXPECT_EQ(dim.points[3].x, 8);
             EXPECT_EQ(dim.points[3].y, 9);
             EXPECT_EQ(dim.points[1].x, 10);
             EXPECT_EQ(dim.definition.y, 10);
         }},
        {"splined leader",
         DwgType::kLeader,
         {},
         [](CDwgBitWriter& d, CDwgBitWriter& h) { WriteLeader(d, h, 1, 2); },
         [](const DwgEntityRecord& r) {
             const auto& leader = static_cast<const DxfLeader&>(*r.entity);
             EXPECT_EQ(leader.pathType, 1);
             EXPECT_TRUE(leader.arrowhead);
             ASSERT_EQ(leader.vertices.size(), 2u);
             EXPECT_EQ(leader.vertices[1].x, 10);
             EXPECT_EQ(leader.horizontalDirection.x, 1);
             EXPECT_EQ(r.style, 0x50u);
         }},
    };
    for (const HandMade& c : cases) {
        SCOPED_TRACE(c.what);
        CDwgBitWriter data, handles;
        WriteCommon(data, handles, c.common);
        c.write(data, handles);
        const Bytes bytes = testsupport::MakeDwgR2000Object(c.type, 0x2A, true, data, handles);
        const CDwgObjectFrame frame = FrameOf(bytes);
        const DwgEntityRecord record = ReadDwgEntity(frame, nullptr);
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

TEST(DwgDrawingTest, DescriptionLeaderAndToleranceListingsReadToTheirHandlesEnd)
{
    const Bytes leaderBytes{
        0x80, 0x00, 0x4B, 0x40, 0x80, 0x42, 0x65, 0x20, 0x18, 0x00, 0x05, 0x5B, 0x29, 0x03, 0x25, 0xAD, 0x59,
        0x2D, 0x08, 0x7D, 0xC9, 0x50, 0x04, 0x41, 0xFF, 0xAB, 0xAF, 0xA2, 0x81, 0x04, 0x08, 0x2E, 0xE6, 0x9D,
        0x29, 0x5D, 0x0C, 0x21, 0x40, 0x1C, 0x3C, 0xC0, 0x0F, 0xB5, 0xED, 0x05, 0xD0, 0x20, 0x50, 0x04, 0x84,
        0x77, 0x1E, 0x34, 0x65, 0x00, 0x78, 0x56, 0x18, 0x21, 0xBF, 0xAB, 0x15, 0x40, 0x89, 0x6B, 0x56, 0x4B,
        0x42, 0x1F, 0x72, 0x54, 0x01, 0x10, 0x7F, 0xEA, 0xEB, 0xE8, 0xA0, 0x41, 0x02, 0xA5, 0xAA, 0xAA, 0x02,
        0xB5, 0xE8, 0xDC, 0x0F, 0x42, 0xAD, 0xCF, 0xC0, 0xAD, 0x7A, 0x37, 0x03, 0xD0, 0xAC, 0x73, 0xF3, 0x0B,
        0xD4, 0xA1, 0x72, 0x3F, 0x0B, 0xB4, 0xFF, 0x80, 0xAD, 0x7A, 0x37, 0x03, 0xD0, 0xAC, 0x73, 0xF2, 0xC3,
        0x05, 0x10, 0xFC, 0x10, 0x26, 0x05, 0x20, 0x10, 0xA5, 0x11, 0xD6, 0x6E, 0xAB};
    const Bytes toleranceBytes{
        0x65, 0x00, 0x4B, 0x80, 0x80, 0x43, 0x27, 0x18, 0x10, 0x00, 0x05, 0x5B, 0x40, 0x56, 0xBD,
        0x1B, 0x81, 0xE8, 0x56, 0x39, 0xF8, 0x15, 0xAF, 0x46, 0xE0, 0x7A, 0x15, 0x6E, 0x7E, 0x51,
        0x19, 0xA0, 0x47, 0x00, 0xC7, 0x13, 0xA0, 0x18, 0x09, 0x38, 0x21, 0x8A, 0x5E, 0xA1, 0x48,
        0x13, 0x54, 0xA5, 0xCF, 0x6B, 0x88, 0xCC, 0xEC, 0x8E, 0x87, 0x6D, 0x4F, 0xA4, 0xA4, 0xAE,
        0xCF, 0x6B, 0x88, 0xCC, 0xEC, 0x8E, 0x87, 0x6D, 0xCF, 0xAC, 0x2E, 0x6C, 0x8C, 0xCF, 0x6B,
        0x88, 0xCC, 0xEC, 0x8E, 0x87, 0x6D, 0xAF, 0xA4, 0xA4, 0xAE, 0xC4, 0xA4, 0xAE, 0xC4, 0xA4,
        0xAE, 0xC4, 0xA4, 0xAE, 0xC6, 0x0A, 0x21, 0xF8, 0x20, 0x4C, 0x0A, 0x23, 0xB4, 0x45, 0x2F};
    ASSERT_EQ(leaderBytes.size(), 0x80u + 4);
    ASSERT_EQ(toleranceBytes.size(), 0x65u + 4);

    const DwgEntityRecord leader = ReadDwgEntity(FrameOf(leaderBytes, DwgVersion::R14), nullptr);
    EXPECT_EQ(leader.handle, 0x109u);
    ASSERT_NE(leader.entity, nullptr);
    EXPECT_EQ(leader.dataBitsLeft, 0u);
    EXPECT_LT(leader.handleBitsLeft, 8u);
    const auto& l = static_cast<const DxfLeader&>(*leader.entity);
    EXPECT_EQ(l.vertices.size(), 3u);
    EXPECT_EQ(l.pathType, 0);

    const DwgEntityRecord tolerance = ReadDwgEntity(FrameOf(toleranceBytes, DwgVersion::R14), nullptr);
    EXPECT_EQ(tolerance.handle, 0x10Cu);
    ASSERT_NE(tolerance.entity, nullptr);
    EXPECT_EQ(tolerance.entity->kind, DxfKind::Tolerance);
    EXPECT_EQ(tolerance.dataBitsLeft, 0u);
    EXPECT_LT(tolerance.handleBitsLeft, 8u);
}

// Every entity of the kinds read field by field, in both samples, uses its data and handle
// references exactly: a field too many or too few shows as bits left over or a read past them.
TEST(DwgDrawingTest, EveryReadEntityOfTheSamplesEndsWhereItsObjectEnds)
{
    for (const auto& [name, version] :
         {std::pair{"sample_AC1014.dwg", DwgVersion::R14}, std::pair{"sample_AC1015.dwg", DwgVersion::R2000},
          std::pair{"sample_AC1018.dwg", DwgVersion::R2004},
          std::pair{"sample_AC1021.dwg", DwgVersion::R2007},
          std::pair{"sample_AC1024.dwg", DwgVersion::R2010},
          std::pair{"sample_AC1027.dwg", DwgVersion::R2013},
          std::pair{"sample_AC1032.dwg", DwgVersion::R2018}}) {
        const DwgFramedFile framed = FrameDwg(Fixture(name), version);
        std::map<std::string, int> read;
        for (const DwgMapEntry& entry : framed.file.objectMap) {
            const CDwgObjectFrame frame = CDwgObjectFrame::Read(framed.file, entry.offset);
            if (!frame.isEntity)
                continue;
            const DwgEntityRecord r = ReadDwgEntity(frame, &framed.file);
            const bool whole = r.vertex.has_value() ||
                               (r.entity != nullptr && testsupport::DxfIsComparedKind(r.entity->kind) &&
                                r.entity->kind != DxfKind::Image && r.entity->kind != DxfKind::Wipeout);
            if (!whole || (r.entity != nullptr && r.entity->typeName == "ACAD_TABLE")) // cells are not read
                continue;
            const std::string kind = r.entity != nullptr ? r.entity->typeName : "VERTEX";
            ++read[kind];
            EXPECT_EQ(r.dataBitsLeft, 0u) << name << " " << kind << " handle " << std::hex << r.handle;
            EXPECT_LT(r.handleBitsLeft, 8u) << name << " " << kind << " handle " << std::hex << r.handle;
        }
        EXPECT_GT(read["DIMENSION"], 10) << name;
        EXPECT_GT(read["TEXT"], 28) << name;
        EXPECT_GT(read["MTEXT"], 4) << name;
        EXPECT_EQ(read["LEADER"], 1) << name;
    }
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
    // A leader claiming 2^31 - 1 points, or 2^31 (negative as a long).
    for (std::int32_t points : {std::int32_t{0x7FFFFFFF}, std::int32_t(-0x7FFFFFFF - 1)}) {
        CDwgBitWriter d, h;
        WriteCommon(d, h, {});
        WriteLeader(d, h, 0, points);
        const Bytes bytes = testsupport::MakeDwgR2000Object(DwgType::kLeader, 0x2A, true, d, h);
        EXPECT_TRUE(IsDamaged([&] { ReadDwgEntity(FrameOf(bytes), nullptr); })) << points;
    }
    // A multi-line text whose contents claim the most a text length can (65,535 bytes) in a
    // few bytes.
    {
        CDwgBitWriter d, h;
        WriteCommon(d, h, {});
        d.ThreeBD(0, 0, 0);
        d.ThreeBD(0, 0, 1);
        d.ThreeBD(1, 0, 0);
        d.BD(10);
        d.BD(2.5);
        d.BS(1);
        d.BS(1);
        d.BD(0);
        d.BD(0);
        d.BS(-1); // 0xFFFF bytes
        d.RC('A');
        const Bytes bytes = testsupport::MakeDwgR2000Object(DwgType::kMText, 0x2A, true, d, h);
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

// R2004 entities made by hand: no link bit but a no-dictionary bit, the colour as a BS with
// its flags (then an RGB, or a colour-book handle before the layer), and owners listing what
// they own by count and handles.
void WriteCommon2004(CDwgBitWriter& d, CDwgBitWriter& h, int colorWord, std::int32_t rgb = 0)
{
    d.BB(2);   // model space, no owner handle
    d.BL(0);   // reactors
    d.B(true); // no extension dictionary
    d.BS(static_cast<std::int16_t>(colorWord));
    if ((colorWord & 0x8000) && !(colorWord & 0x4000))
        d.BL(rgb);
    if (colorWord & 0x2000)
        d.BL(0x03000040); // transparency
    d.BD(1.0);
    d.BB(0);
    d.BB(0);
    d.BS(0);
    d.RC(29);
    if (colorWord & 0x4000)
        h.H(5, 0x77); // the colour-book entry
    h.H(5, 0x10);     // layer
}

TEST(DwgDrawingTest, R2004ColoursAndOwnedListsMadeByHand)
{
    struct ColorCase {
        int word;
        int index;
        std::optional<std::int32_t> trueColor;
    } colors[] = {
        {256, 256, std::nullopt},        // by layer
        {0x8000 | 5, 5, 0x123456},       // true colour with its index
        {0xA000 | 5, 5, 0x123456},       // and a transparency
        {0xC000 | 42, 42, std::nullopt}, // colour book: RGB in the book entry
        {0xE000 | 42, 42, std::nullopt}, // book and transparency
    };
    for (const ColorCase& c : colors) {
        CDwgBitWriter d, h;
        WriteCommon2004(d, h, c.word, 0xC2123456);
        WriteLine(d, h);
        const Bytes bytes = testsupport::MakeDwgR2000Object(DwgType::kLine, 0x2A, true, d, h);
        const DwgEntityRecord r = ReadDwgEntity(FrameOf(bytes, DwgVersion::R2004), nullptr);
        ASSERT_NE(r.entity, nullptr) << c.word;
        EXPECT_EQ(r.entity->color, c.index) << c.word;
        EXPECT_EQ(r.entity->trueColor, c.trueColor) << c.word;
        EXPECT_EQ(r.common.layer, 0x10u) << c.word;
        EXPECT_EQ(r.dataBitsLeft, 0u) << c.word;
        EXPECT_LT(r.handleBitsLeft, 8u) << c.word;
    }

    // A reference with two attributes and a 2D polyline with three vertices list them.
    {
        CDwgBitWriter d, h;
        WriteCommon2004(d, h, 256);
        d.ThreeBD(1, 2, 0);
        d.BB(3); // scale one
        d.BD(0);
        d.ThreeBD(0, 0, 1);
        d.B(true);    // attributes follow
        d.BL(2);      // owned
        h.H(5, 0x40); // block
        h.H(3, 0x41);
        h.H(3, 0x42);
        h.H(3, 0x43); // end of sequence
        const DwgEntityRecord r = ReadDwgEntity(
            FrameOf(testsupport::MakeDwgR2000Object(DwgType::kInsert, 0x2A, true, d, h), DwgVersion::R2004),
            nullptr);
        EXPECT_EQ(r.block, 0x40u);
        EXPECT_EQ(r.owned, (std::vector<std::uint64_t>{0x41, 0x42}));
        EXPECT_EQ(r.seqEnd, 0x43u);
        EXPECT_EQ(r.firstAttribute, 0u);
    }
    auto polyline = [](std::int32_t owned, int handles) {
        CDwgBitWriter d, h;
        WriteCommon2004(d, h, 256);
        d.BS(0); // flags
        d.BS(0); // curve
        d.BD(0);
        d.BD(0);
        d.BTZero();
        d.BD(0);
        d.BEUp();
        d.BL(owned);
        for (int i = 0; i < handles; ++i)
            h.H(3, 0x50 + i);
        h.H(3, 0x60); // end of sequence
        return testsupport::MakeDwgR2000Object(DwgType::kPolyline2d, 0x2A, true, d, h);
    };
    const DwgEntityRecord r = ReadDwgEntity(FrameOf(polyline(3, 3), DwgVersion::R2004), nullptr);
    EXPECT_EQ(r.owned, (std::vector<std::uint64_t>{0x50, 0x51, 0x52}));
    EXPECT_EQ(r.seqEnd, 0x60u);
    EXPECT_LT(r.handleBitsLeft, 8u);

    // Owned counts of 2^31 - 1 (more handles than the object holds) and 2^31 (negative as a
    // long) fail before anything is reserved; so does a count one above the handles stored.
    for (std::int32_t owned : {std::int32_t{0x7FFFFFFF}, std::int32_t(-0x7FFFFFFF - 1), std::int32_t{5}})
        EXPECT_TRUE(IsDamaged([&] {
            ReadDwgEntity(FrameOf(polyline(owned, 3), DwgVersion::R2004), nullptr);
        })) << owned;
    // A block record claiming 2^31 - 1 entities.
    {
        CDwgBitWriter d, h;
        d.BL(0);   // reactors
        d.B(true); // no extension dictionary
        d.T("B1");
        d.B(false);
        d.BS(0);
        d.B(false);
        for (int i = 0; i < 4; ++i)
            d.B(false); // anonymous, attributes, xref, overlaid
        d.B(false);     // loaded
        d.BL(0x7FFFFFFF);
        d.ThreeBD(0, 0, 0);
        d.T("");
        h.H(4, 1); // control
        h.H(5, 0); // null
        h.H(3, 0x70);
        h.H(3, 0x71);
        const Bytes bytes = testsupport::MakeDwgR2000Object(DwgType::kBlockHeader, 0x2A, false, d, h);
        EXPECT_TRUE(IsDamaged([&] { ReadDwgBlockHeader(FrameOf(bytes, DwgVersion::R2004)); }));
    }
}

// A drawing made by hand: R2000 objects one after another, the object map over them and a
// header naming the block control object (handle 1), whose model space is block record 0x20
// and whose one block "B1" is record 0x21.
class CHandDrawing {
public:
    explicit CHandDrawing(std::uint64_t firstEntity, std::uint64_t lastEntity)
    {
        CDwgBitWriter d, h;
        d.BL(0);
        d.BL(1); // one block besides the layouts
        h.H(4, 0);
        h.H(3, 0);
        h.H(2, 0x21);
        h.H(3, 0x20); // model space
        Add(DwgType::kBlockControl, 1, false, d, h);
        BlockRecord(0x20, "*Model_Space", firstEntity, lastEntity);
        BlockRecord(0x21, "B1", 0, 0);
    }
    void Add(int type, std::uint64_t handle, bool entity, const CDwgBitWriter& d, const CDwgBitWriter& h)
    {
        const Bytes object = testsupport::MakeDwgR2000Object(type, handle, entity, d, h);
        m_map.push_back({handle, m_bytes.size()});
        m_bytes.insert(m_bytes.end(), object.begin(), object.end());
    }
    // An entity with its links stored: next 0 stands for "no links" (the next handle).
    void Entity(int type, std::uint64_t handle, std::uint64_t next,
                const std::function<void(CDwgBitWriter&, CDwgBitWriter&)>& write)
    {
        CDwgBitWriter d, h;
        Common common;
        if (next != 0) {
            common.noLinks = false;
            common.previous = handle - 1;
            common.next = next;
        }
        WriteCommon(d, h, common);
        write(d, h);
        Add(type, handle, true, d, h);
    }
    std::unique_ptr<CDxfDatabase> Read() const
    {
        CDwgFile file(m_bytes, DwgVersion::R2000, {});
        file.codePage = 30;
        file.objectMap = m_map;
        std::sort(file.objectMap.begin(), file.objectMap.end(),
                  [](const DwgMapEntry& a, const DwgMapEntry& b) { return a.handle < b.handle; });
        DwgHeader header;
        for (const DwgHeaderVariable& v : DwgHeaderTable())
            if (std::string_view(v.name) == "BLOCK_CONTROL")
                header.values.push_back({&v, 0, {}, {}, DwgHandleRef{3, 1}});
        return ReadDwgDrawing(file, header);
    }

private:
    void BlockRecord(std::uint64_t handle, const std::string& name, std::uint64_t first, std::uint64_t last)
    {
        CDwgBitWriter d, h;
        d.BL(0);
        d.T(name);
        d.B(false);
        d.BS(0);
        d.B(false);
        d.B(false); // anonymous
        d.B(false); // has attributes
        d.B(false); // external reference
        d.B(false); // overlaid
        d.B(true);  // loaded
        d.ThreeBD(0, 0, 0);
        d.T("");
        h.H(4, 1);
        h.H(3, 0);
        h.H(5, 0);
        h.H(3, 0); // no BLOCK entity
        h.H(4, first);
        h.H(4, last);
        h.H(3, 0);
        Add(DwgType::kBlockHeader, handle, false, d, h);
    }

    Bytes m_bytes;
    std::vector<DwgMapEntry> m_map;
};

void WriteInsertWithAttributes(CDwgBitWriter& d, CDwgBitWriter& h, std::uint64_t block, std::uint64_t first,
                               std::uint64_t last)
{
    d.ThreeBD(1, 2, 0);
    d.BB(3); // unit scales
    d.BD(0);
    d.ThreeBD(0, 0, 1);
    d.B(true); // attributes follow
    h.H(5, block);
    h.H(4, first);
    h.H(4, last);
    h.H(3, 0x3F); // end of sequence
}

void WriteAttribute(CDwgBitWriter& d, CDwgBitWriter& h)
{
    WriteDefaultText(d);
    d.T("TAG");
    d.BS(0);
    d.RC(0);
    h.H(5, 0);
}

TEST(DwgDrawingTest, HandMadeDrawingReadsReferencesWithTheirAttributes)
{
    CHandDrawing drawing(0x30, 0x30);
    drawing.Entity(DwgType::kInsert, 0x30, 0, [](CDwgBitWriter& d, CDwgBitWriter& h) {
        WriteInsertWithAttributes(d, h, 0x21, 0x31, 0x32);
    });
    drawing.Entity(DwgType::kAttrib, 0x31, 0, WriteAttribute);
    drawing.Entity(DwgType::kAttrib, 0x32, 0, WriteAttribute);
    const std::unique_ptr<CDxfDatabase> db = drawing.Read();
    ASSERT_EQ(db->modelSpace.size(), 1u);
    const auto* insert = DxfCast<DxfInsert>(*db->modelSpace[0]);
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->blockName, "B1");
    EXPECT_EQ(insert->insertion.y, 2);
    ASSERT_EQ(insert->attributes.size(), 2u);
    EXPECT_EQ(insert->attributes[1]->tag, "TAG");
}

TEST(DwgDrawingTest, HostileChainsAndHandlesFailAsDamaged)
{
    struct Case {
        const char* what;
        std::function<void(CHandDrawing&)> add;
    } cases[] = {
        {"attribute chain looping back before its last",
         [](CHandDrawing& drawing) {
             drawing.Entity(DwgType::kInsert, 0x30, 0, [](CDwgBitWriter& d, CDwgBitWriter& h) {
                 WriteInsertWithAttributes(d, h, 0x21, 0x31, 0x33);
             });
             drawing.Entity(DwgType::kAttrib, 0x31, 0x32, WriteAttribute);
             drawing.Entity(DwgType::kAttrib, 0x32, 0x31, WriteAttribute);
             drawing.Entity(DwgType::kAttrib, 0x33, 0x34, WriteAttribute);
         }},
        {"attribute chain ending on a line",
         [](CHandDrawing& drawing) {
             drawing.Entity(DwgType::kInsert, 0x30, 0, [](CDwgBitWriter& d, CDwgBitWriter& h) {
                 WriteInsertWithAttributes(d, h, 0x21, 0x31, 0x32);
             });
             drawing.Entity(DwgType::kAttrib, 0x31, 0, WriteAttribute);
             drawing.Entity(DwgType::kLine, 0x32, 0, WriteLine);
         }},
        {"dimension whose block handle names a layer",
         [](CHandDrawing& drawing) {
             CDwgBitWriter d, h;
             d.BL(0);
             d.T("L");
             d.B(false);
             d.BS(0);
             d.B(false);
             d.BS(0);
             d.BS(7);
             h.H(4, 2);
             h.H(3, 0);
             h.H(5, 0);
             h.H(5, 0);
             h.H(5, 0);
             drawing.Add(DwgType::kLayer, 0x22, false, d, h);
             drawing.Entity(DwgType::kDimAligned, 0x30, 0, [](CDwgBitWriter& d, CDwgBitWriter& h) {
                 WriteAlignedDimension(d);
                 h.H(5, 0);    // no dimension style
                 h.H(5, 0x22); // the layer
             });
         }},
        {"reference to a handle the map lacks",
         [](CHandDrawing& drawing) {
             drawing.Entity(DwgType::kInsert, 0x30, 0, [](CDwgBitWriter& d, CDwgBitWriter& h) {
                 WriteInsertWithAttributes(d, h, 0x77, 0x31, 0x31);
             });
             drawing.Entity(DwgType::kAttrib, 0x31, 0, WriteAttribute);
         }},
    };
    for (const Case& c : cases) {
        CHandDrawing drawing(0x30, 0x30);
        c.add(drawing);
        EXPECT_TRUE(IsDamaged([&] { drawing.Read(); })) << c.what;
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

} // namespace dwgDrawingTest
