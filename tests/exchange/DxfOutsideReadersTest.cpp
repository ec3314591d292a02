#include "DxfOutsideReaders.h"
#include "DxfEveryShape.h"
#include "DxfImportBlocksSupport.h"
#include "DxfImportSupport.h"
#include "DxfReadSupport.h"
#include "DxfTestSupport.h"

#include "document/Layer.h"
#include "document/ScaleTable.h"
#include "geometry/Angle.h"
#include "geometry/drawing/TextLayout.h"
#include "platform/drawing/FontEngine.h"
#include "shapes/QVText.h"
#include "support/PlacedShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// Typed frame texts of four lines, the first wrapped at the frame, a red, a green and a blue
// word in them, aligned left, centred and right, upright and turned 30 degrees: every TEXT
// ezdxf reads stands on the baseline the view draws its run on, the first of each line at the
// line's start (a wrapped line aligned without the white space at its wrap), in the colour
// number a pen of its colour gets; opened again, each comes back on that baseline.
TEST(DxfOutsideReaders, TypedTextsReachTheFileAndComeBackOnTheirDrawnBaselines)
{
    CRecordedUser user;
    auto doc = NewImportDocument(user);
    const LOGFONTA font = TypingFont();
    const std::vector<std::pair<std::string, COLORREF>> words = {
        {"Plain ", RGB(0, 0, 0)},  {"red", RGB(255, 0, 0)},      {" words wrap at the frame\nA ", RGB(0, 0, 0)},
        {"green", RGB(0, 255, 0)}, {" one\nand ", RGB(0, 0, 0)}, {"blue", RGB(0, 0, 255)}};
    const std::map<std::string, int> numbers = {{"red", 1}, {"green", 3}, {"blue", 5}};
    std::vector<CQVText*> typed;
    for (const int degrees : {0, 30})
        for (const BYTE align : {BYTE(0), BYTE(1), BYTE(2)}) {
            auto* text = new CQVText(CQVText::kFrame);
            text->textParams.font = font;
            text->textParams.hAlign = align;
            for (const auto& [word, colour] : words)
                for (const char c : word)
                    text->styledText.AppendChar(BYTE(c), {colour, font});
            const Fixed angle = degrees * kFixedOne;
            const LongPoint corner = P(40 + 160 * align, 40 + 200 * (degrees / 30));
            const LongPoint box[4] = {corner, corner + P(154, 0), corner + P(154, 90), corner + P(0, 90)};
            text->rotation = angle;
            testsupport::Placed(text,
                                {RotatePoint(box[0], angle, corner), RotatePoint(box[1], angle, corner),
                                 RotatePoint(box[2], angle, corner), RotatePoint(box[3], angle, corner)});
            doc->GetLayer(0).InsertShape(0, text);
            typed.push_back(text);
        }

    // Each line's start on its baseline as the view draws it, and the direction it runs in.
    struct Baseline {
        DoublePoint start, along;
    };
    std::vector<Baseline> drawn;
    for (const CQVText* text : typed) {
        LongPoint box[4];
        text->GetPlacedBox(box);
        const double radians = text->rotation / 65536.0 * 3.141592653589793 / 180;
        const DoublePoint along{std::cos(radians), -std::sin(radians)},
            down{std::sin(radians), std::cos(radians)};
        const CTextLayout& layout = text->GetLayout();
        ASSERT_EQ(layout.Lines().size(), 4u);
        const std::string& bytes = text->styledText.GetBytes();
        // Wrapped at the frame after a space that fitted: aligned without it.
        ASSERT_EQ(bytes[std::size_t(layout.Lines()[0].next - 1)], ' ');
        ASSERT_LT(layout.Lines()[0].alignWidth, layout.Lines()[0].width - 1);
        for (const CTextLayout::Line& line : layout.Lines()) {
            const auto [x, y] = LineOriginInBox(text->textParams.hAlign, CDrawContext::TextBoxWrapWidth(box), line);
            drawn.push_back({{box[0].x / 65536.0 + x * along.x + y * down.x,
                              box[0].y / 65536.0 + x * along.y + y * down.y},
                             along});
        }
    }

    testsupport::TempDir dir;
    ASSERT_TRUE(doc->WriteDXF((dir / "texts.dxf").string()));
    std::string failure;
    const auto records = DumpWithEzdxf("entities", dir / "texts.dxf", &failure);
    ASSERT_EQ(failure, "");
    const CWrittenDxfPlacing placing(*doc);
    auto inDocument = [&](double x, double y) { return placing.InDocument(x, y); };
    // The drawn baseline a point lies on: its distance across it, and along it from the start
    // of the nearest line on it that it does not lie before (the texts of a row share lines).
    auto nearest = [&](const DoublePoint& p, double* along) {
        double across = 1e9;
        *along = 1e9;
        for (const Baseline& b : drawn) {
            const double dx = p.x - b.start.x, dy = p.y - b.start.y;
            const double a = dx * b.along.x + dy * b.along.y, c = std::abs(dx * b.along.y - dy * b.along.x);
            if (a > -0.5 && (c < std::min(across, 0.5) ? true : c < 0.5 && a < *along)) {
                across = std::min(across, c);
                *along = a;
            } else if (across >= 0.5 && c < across) {
                across = c;
            }
        }
        return across;
    };
    struct Written {
        std::string text;
        double x, y; // in the file
    };
    std::vector<Written> written;
    for (const auto& record : records) {
        if (record.size() < 5 || record[0] != "TEXT")
            continue;
        std::istringstream in(record[4]);
        Written w{record[3], 0, 0};
        in >> w.x >> w.y;
        SCOPED_TRACE(w.text);
        double along = 0;
        EXPECT_LT(nearest(inDocument(w.x, w.y), &along), 0.5);
        const auto number = numbers.find(w.text);
        EXPECT_EQ(std::stoi(record[2]), number == numbers.end() ? 0 : number->second);
        written.push_back(w);
    }
    ASSERT_EQ(written.size(), typed.size() * (words.size() + 3)); // a line feed or a wrap parts a run in two
    // Each line's first run at the line's start.
    for (const Baseline& line : drawn) {
        double nearestStart = 1e9;
        for (const Written& w : written) {
            const DoublePoint p = inDocument(w.x, w.y);
            nearestStart = std::min(nearestStart, std::hypot(p.x - line.start.x, p.y - line.start.y));
        }
        EXPECT_LT(nearestStart, 0.5) << "no run at the line starting at " << line.start.x << ", " << line.start.y;
    }

    // Opened again: each run a text whose line stands on the baseline the file gave it, the
    // one it was drawn on.
    auto again = NewImportDocument(user);
    auto t = Translate(*again, FileText(dir / "texts.dxf"));
    std::vector<CQVText*> opened;
    for (CQVShape* shape : FileOrder(*again))
        if (auto* text = dynamic_cast<CQVText*>(shape))
            opened.push_back(text);
    ASSERT_EQ(opened.size(), written.size());
    for (const CQVText* text : opened) {
        SCOPED_TRACE(text->styledText.GetBytes());
        const std::vector<LongPoint> origins = text->LineOrigins();
        ASSERT_EQ(origins.size(), 1u);
        const double radians = text->rotation / 65536.0 * 3.141592653589793 / 180;
        const DoublePoint along{std::cos(radians), -std::sin(radians)};
        double across = 1e9, offset = 0;
        for (const Written& w : written) {
            if (w.text != text->styledText.GetBytes())
                continue;
            const LongPoint at = t->translator.MapPoint(w.x, w.y, false);
            const double dx = (origins[0].x - at.x) / 65536.0, dy = (origins[0].y - at.y) / 65536.0;
            if (std::hypot(dx, dy) < std::hypot(across, offset)) {
                across = std::abs(dx * along.y - dy * along.x);
                offset = dx * along.x + dy * along.y;
            }
        }
        EXPECT_LT(across, 0.5);
        EXPECT_LT(std::abs(offset), 3); // fitted between its ends by whole character widths
        EXPECT_EQ(text->textParams.font.lfHeight, font.lfHeight); // at the size it was typed
    }
}

// A line of three styles (a plain, a red bold and a blue italic run, each ending in a space)
// written to DXF: ezdxf draws each run's letters where the view draws them, and the spaces
// between the runs stay, so the line reads as typed. Fitted over a span that took in a run's
// trailing space, the letters were stretched over it and ran into the next run's.
TEST(DxfOutsideReaders, EzdxfDrawsTheRunsOfAStyledLineApartByTheirSpaces)
{
    CRecordedUser user;
    auto doc = NewImportDocument(user);
    LOGFONTA plain{};
    plain.lfHeight = -16; // 12 points
    std::snprintf(plain.lfFaceName, sizeof plain.lfFaceName, "%s", "DejaVu Sans");
    LOGFONTA bold = plain, italic = plain;
    bold.lfWeight = FW_BOLD;
    italic.lfItalic = 1;
    const std::string line = "Lorem ipsum dolor sit amet tempor invidunt";
    const std::vector<std::pair<std::string, CStyledTextStyle>> runs = {
        {"Lorem ipsum ", {RGB(0, 0, 0), plain}},
        {"dolor sit amet ", {RGB(255, 0, 0), bold}},
        {"tempor invidunt", {RGB(0, 0, 255), italic}}};
    auto* text = new CQVText(CQVText::kFrame);
    text->textParams.font = plain;
    for (const auto& [run, style] : runs)
        for (const char c : run)
            text->styledText.AppendChar(BYTE(c), style);
    testsupport::Placed(text, {P(40, 40), P(440, 40), P(440, 80), P(40, 80)});
    doc->GetLayer(0).InsertShape(0, text);
    ASSERT_EQ(text->GetLayout().Lines().size(), 1u);

    // Where the view draws each run's letters along the line, in points of the drawing.
    struct Letters {
        std::string text;
        double from, to;
    };
    std::vector<Letters> drawn;
    const double lineStart = text->LineOrigins()[0].x / 65536.0;
    const auto shaped = text->GetLayout().LineRuns(text->styledText, 0);
    ASSERT_EQ(shaped.size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::string letters = runs[i].first.substr(0, runs[i].first.find_last_not_of(' ') + 1);
        const double x = lineStart + shaped[i].x;
        drawn.push_back({letters, x,
                         x + CFontEngine::Shared().GetLinearExtent(runs[i].second.font, letters.data(),
                                                                   int(letters.size())) *
                                 kPointsPerFontUnit});
    }

    testsupport::TempDir dir;
    ASSERT_TRUE(doc->WriteDXF((dir / "styled.dxf").string()));
    std::string failure;
    const auto records = DumpWithEzdxf("glyphs", dir / "styled.dxf", &failure);
    ASSERT_EQ(failure, "");
    const CWrittenDxfPlacing placing(*doc);
    std::vector<Letters> read;
    for (const auto& record : records) {
        std::istringstream in(record[1]);
        double box[6] = {};
        for (double& v : box)
            in >> v;
        read.push_back({record[0], placing.InDocument(box[0], 0).x, placing.InDocument(box[3], 0).x});
    }
    ASSERT_EQ(read.size(), drawn.size());
    std::sort(read.begin(), read.end(), [](const Letters& a, const Letters& b) { return a.from < b.from; });
    // Read back by where ezdxf draws the letters: a gap of half a space or more is a space.
    const double space = CFontEngine::Shared().GetLinearExtent(plain, " ", 1) * kPointsPerFontUnit;
    std::string reads;
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(read[i].text);
        EXPECT_EQ(read[i].text, drawn[i].text);
        EXPECT_NEAR(read[i].from, drawn[i].from, 1.0);
        EXPECT_NEAR(read[i].to, drawn[i].to, 1.0);
        if (i > 0 && read[i].from - read[i - 1].to >= space / 2)
            reads += ' ';
        reads += read[i].text;
    }
    EXPECT_EQ(reads, line);
}

} // namespace
