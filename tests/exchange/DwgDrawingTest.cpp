#include "support/DwgBitWriter.h"
#include "support/DxfDatabaseDump.h"
#include "support/TestSupport.h"

#include "exchange/DxfReader.h"
#include "exchange/DxfTokenizer.h"
#include "exchange/dwg/DwgDrawingReader.h"
#include "exchange/dwg/DwgObjects.h"
#include "exchange/dwg/DwgReader.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <cctype>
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

int CountOf(const DxfEntityList& list, DxfKind kind)
{
    int n = 0;
    for (const auto& e : list)
        n += e->kind == kind ? 1 : 0;
    return n;
}

TEST(DwgDrawingTest, R2000SampleMatchesItsDxfCopy)
{
    const std::unique_ptr<CDxfDatabase> dwg = ReadDwgR13ToR2000(Fixture("sample_AC1015.dwg"), DwgVersion::R2000);
    const CDxfDatabase& dxf = DxfCopy();

    testsupport::ExpectSameRecords(testsupport::DumpTables(dxf), testsupport::DumpTables(*dwg), "tables");
    std::vector<DxfDumpRecord> dxfBlocks = testsupport::DumpBlocks(dxf);
    std::vector<DxfDumpRecord> dwgBlocks = testsupport::DumpBlocks(*dwg);
    StripAnonymousNumbers(dxfBlocks);
    StripAnonymousNumbers(dwgBlocks);
    testsupport::ExpectSameRecords(dxfBlocks, dwgBlocks, "blocks");
    testsupport::ExpectSameRecords(testsupport::DumpGeometry(dxf.modelSpace), testsupport::DumpGeometry(dwg->modelSpace),
                                   "model space");
    EXPECT_EQ(testsupport::CountReportedKinds(dwg->modelSpace), testsupport::CountReportedKinds(dxf.modelSpace));

    // What the comparison covers, spelled out.
    const std::map<std::string, int> reported{{"3DSOLID", 2}, {"HATCH", 8}, {"IMAGE", 1},  {"MLINE", 3},  {"RAY", 1},
                                              {"REGION", 1},  {"TOLERANCE", 3}, {"WIPEOUT", 1}, {"XLINE", 1}};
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
    const std::unique_ptr<CDxfDatabase> dwg = ReadDwgR13ToR2000(Fixture("sample_AC1014.dwg"), DwgVersion::R14);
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
    testsupport::ExpectSameRecords(withoutWeights(testsupport::DumpTables(dxf)), testsupport::DumpTables(*dwg),
                                   "R14 tables");
    testsupport::ExpectSameRecords(withoutWeights(testsupport::DumpGeometry(dxf.modelSpace)),
                                   testsupport::DumpGeometry(dwg->modelSpace), "R14 model space");
    EXPECT_EQ(testsupport::CountReportedKinds(dwg->modelSpace), testsupport::CountReportedKinds(dxf.modelSpace));
}

} // namespace
