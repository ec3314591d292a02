#include "DxfOutsideReaders.h"
#include "DxfEveryShape.h"
#include "DxfReadSupport.h"
#include "DxfTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace dxftest;

TEST(DxfOutsideReaders, EzdxfAuditsAndReadsWhatWeWrote)
{
    CRecordedUser user;
    auto doc = EveryKindOfShape(user);
    testsupport::TempDir dir;
    ASSERT_TRUE(doc->WriteDXF((dir / "all.dxf").string()));
    const Groups entities = Section(ParseGroups(FileText(dir / "all.dxf")), "ENTITIES");

    // What we wrote: entities by type, and each LINE's ends.
    std::map<std::string, int> written;
    std::vector<std::array<std::string, 4>> lines;
    for (std::size_t i = 2; i + 1 < entities.size(); ++i) {
        if (entities[i].first != 0)
            continue;
        if (entities[i].second != "SEQEND")
            ++written[entities[i].second];
        if (entities[i].second == "LINE") {
            std::array<std::string, 4> ends;
            for (std::size_t k = i + 1; k < entities.size() && entities[k].first != 0; ++k) {
                for (const auto& [code, slot] : {std::pair{10, 0}, {20, 1}, {11, 2}, {21, 3}})
                    if (entities[k].first == code)
                        ends[std::size_t(slot)] = entities[k].second;
            }
            lines.push_back(ends);
        }
    }
    for (const char* kind : {"LINE", "POLYLINE", "VERTEX", "CIRCLE", "TEXT"})
        EXPECT_GT(written[kind], 0) << kind;

    const EzdxfReport report = ReadWithEzdxf(dir / "all.dxf");
    ASSERT_EQ(report.failure, "");
    EXPECT_EQ(report.errors, 0) << testing::PrintToString(report.errorMessages);
    EXPECT_EQ(report.counts, written);

    // Our own reader reads back the same kinds and counts.
    std::map<std::string, int> ours;
    const auto db = ReadBytes(FileText(dir / "all.dxf"));
    for (const auto& e : db->modelSpace) {
        ++ours[e->typeName];
        if (e->kind == DxfKind::Polyline2d)
            ours["VERTEX"] += int(static_cast<const DxfPolyline&>(*e).vertices.size());
    }
    EXPECT_EQ(ours, written);
    // ezdxf adds the layers every file has to ours.
    for (const char* layer : {"Shapes", "Marks", "Texts_groups"})
        EXPECT_EQ(std::count(report.layers.begin(), report.layers.end(), layer), 1) << layer;
    ASSERT_EQ(report.lines.size(), lines.size());
    for (const std::size_t i : {std::size_t(0), lines.size() / 2, lines.size() - 1}) {
        EXPECT_NEAR(report.lines[i].x1, std::stod(lines[i][0]), 1e-6) << i;
        EXPECT_NEAR(report.lines[i].y1, std::stod(lines[i][1]), 1e-6) << i;
        EXPECT_NEAR(report.lines[i].x2, std::stod(lines[i][2]), 1e-6) << i;
        EXPECT_NEAR(report.lines[i].y2, std::stod(lines[i][3]), 1e-6) << i;
    }
}

TEST(DxfOutsideReaders, LibreCadDrawsTheShapesAndNothingForAnEmptyDrawing)
{
    testsupport::TempDir dir;
    CRecordedUser user;
    ASSERT_TRUE(EveryKindOfShape(user)->WriteDXF((dir / "all.dxf").string()));
    ASSERT_TRUE(NewDocument(user)->WriteDXF((dir / "empty.dxf").string()));

    const PdfReport drawn = DrawWithLibreCad(dir / "all.dxf");
    ASSERT_EQ(drawn.failure, "");
    const PdfReport empty = DrawWithLibreCad(dir / "empty.dxf");
    ASSERT_EQ(empty.failure, "");
    EXPECT_EQ(empty.painted, 0);
    EXPECT_GT(drawn.painted, 100);
}

} // namespace
