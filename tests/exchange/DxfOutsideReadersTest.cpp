#include "DxfOutsideReaders.h"
#include "DxfEveryShape.h"
#include "DxfImportSupport.h"
#include "DxfReadSupport.h"
#include "DxfTestSupport.h"

#include "document/Layer.h"
#include "document/ScaleTable.h"
#include "shapes/QVText.h"
#include "support/PlacedShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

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

// Dash rows as the dash-style editor leaves them (a count, then lengths in points: dashes and
// gaps in turn) come to ezdxf as line types of the same lengths in inches.
TEST(DxfOutsideReaders, EzdxfReadsTheLengthsOfEditedDashRows)
{
    CRecordedUser user;
    auto doc = NewDocument(user);
    const std::vector<std::vector<int>> rows = {
        {10, 5, 15},                                                       // three lengths
        {254, 1, 254, 1, 254, 1, 254, 1, 254, 1, 254, 1, 254, 1},          // the most and longest
        {},                                                                // solid
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t at = (5 + r) * 16;
        std::fill_n(doc->m_dashStyles.begin() + std::ptrdiff_t(at), 16, BYTE(255));
        doc->m_dashStyles[at] = BYTE(rows[r].size());
        for (std::size_t i = 0; i < rows[r].size(); ++i)
            doc->m_dashStyles[at + 1 + i] = BYTE(rows[r][i]);
    }
    testsupport::TempDir dir;
    ASSERT_TRUE(doc->WriteDXF((dir / "dashes.dxf").string()));

    std::string failure;
    const auto records = DumpWithEzdxf("linetypes", dir / "dashes.dxf", &failure);
    ASSERT_EQ(failure, "");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string name = "LTYPE0" + std::to_string(5 + r);
        const auto found = std::find_if(records.begin(), records.end(), [&](const auto& f) {
            return !f.empty() && f[0] == name;
        });
        ASSERT_NE(found, records.end()) << name;
        std::vector<double> lengths;
        if (found->size() > 2) {
            std::istringstream in((*found)[2]);
            for (double v; in >> v;)
                lengths.push_back(v);
        }
        ASSERT_EQ(lengths.size(), rows[r].size()) << name;
        double total = 0;
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            const double inches = rows[r][i] / 72.0;
            EXPECT_NEAR(lengths[i], i % 2 == 0 ? inches : -inches, 1e-5) << name << " " << i;
            total += inches;
        }
        EXPECT_NEAR(std::stod((*found)[1]), total, 1e-5) << name;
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

// Every DXF drawing of the test data opens as File > Open opens it (the scale left to fit the
// drawing) and is written back as a file ezdxf's audit finds nothing wrong with, holding
// entities.
TEST(DxfOutsideReaders, TheTestDataDrawingsOpenAndWriteBackAuditClean)
{
    std::vector<std::filesystem::path> drawings;
    for (const char* folder : {"dxf", "dwg"})
        for (const auto& entry : std::filesystem::directory_iterator(testsupport::DataPath(folder)))
            if (entry.path().extension() == ".dxf")
                drawings.push_back(entry.path());
    std::sort(drawings.begin(), drawings.end());
    ASSERT_GE(drawings.size(), 14u);
    testsupport::TempDir dir;
    for (const auto& path : drawings) {
        SCOPED_TRACE(path.filename().string());
        CImportUser user;
        auto doc = NewImportDocument(user);
        doc->GetLayer(0).m_scaleIndex = CScaleTable::GetCount(true); // "Automatic"
        ASSERT_EQ(doc->ImportDWG(path.string(), 12, false), 1);
        const std::filesystem::path saved = dir / "saved.dxf";
        ASSERT_TRUE(doc->WriteDXF(saved.string()));
        const EzdxfReport report = ReadWithEzdxf(saved);
        ASSERT_EQ(report.failure, "");
        EXPECT_EQ(report.errors, 0) << testing::PrintToString(report.errorMessages);
        int entities = 0;
        for (const auto& [kind, count] : report.counts)
            entities += count;
        EXPECT_GT(entities, 0);
    }
}

// A frame text as typed reaches ezdxf in the lines the view shows it in, one TEXT a line, and
// no line starts with the space it was wrapped at.
TEST(DxfOutsideReaders, EzdxfReadsAWrappedFrameTextInItsShownLines)
{
    CRecordedUser user;
    auto doc = NewDocument(user);
    auto* text = new CQVText(CQVText::kFrame);
    LOGFONTA font{};
    font.lfHeight = -15;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Arial");
    text->textParams.font = font;
    for (const char c : std::string("Living room, oak floor laid in herringbone pattern"))
        text->styledText.AppendChar(BYTE(c), {RGB(0, 0, 0), font});
    CQVShape* placed = testsupport::Placed(text, {P(20, 20), P(100, 20), P(100, 120), P(20, 120)});
    doc->GetLayer(0).InsertShape(0, placed);

    std::vector<std::string> shown;
    const std::string& bytes = text->styledText.GetBytes();
    for (const auto& line : text->GetLayout().Lines()) {
        std::string part = bytes.substr(std::size_t(line.start),
                                        std::size_t((line.next == -1 ? int(bytes.size()) : line.next) - line.start));
        while (!part.empty() && part.back() == ' ')
            part.pop_back();
        shown.push_back(part);
    }
    ASSERT_EQ(shown.size(), 4u) << testing::PrintToString(shown);

    testsupport::TempDir dir;
    ASSERT_TRUE(doc->WriteDXF((dir / "frame.dxf").string()));
    const EzdxfReport report = ReadWithEzdxf(dir / "frame.dxf");
    ASSERT_EQ(report.failure, "");
    EXPECT_EQ(report.errors, 0) << testing::PrintToString(report.errorMessages);
    EXPECT_EQ(report.texts, shown);
}

} // namespace
