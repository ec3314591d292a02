// The DXF entities of the linear, radial and angular dimensions.

#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "platform/drawing/GdiObject.h"
#include "platform/files/MemFile.h"
#include "support/DimTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace measureDimDxfTest {

namespace {

using dimtest::P;

// A 200 x 200 unit drawing at 72 units an inch (the English unit factor 72), written into
// memory.
struct DxfOut {
    explicit DxfOut(CQVShape& shape)
    {
        palette.CreatePalette({{255, 255, 255, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}});
        shape.WriteDXF(&file, "0", {0, 0, IntToFixed(200), IntToFixed(200)}, 72.0, 0, IntToFixed(72), &palette);
    }
    std::vector<std::pair<int, std::string>> Groups() const
    {
        const std::string text(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
        std::vector<std::pair<int, std::string>> groups;
        // DXF text is pairs of lines, a group code and then its value, and the loop relies on both
        // ending in \r\n. For "0\r\nLINE\r\n" codeEnd is 1 and valueEnd 7, so the value is the 4
        // characters from 3 on, and the next pair starts at 9.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t codeEnd = text.find("\r\n", at);
            const std::size_t valueEnd = text.find("\r\n", codeEnd + 2);
            groups.emplace_back(std::stoi(text.substr(at, codeEnd - at)),
                                text.substr(codeEnd + 2, valueEnd - codeEnd - 2));
            at = valueEnd + 2;
        }
        return groups;
    }
    std::vector<std::string> Entities() const
    {
        std::vector<std::string> words;
        for (const auto& [code, value] : Groups())
            if (code == 0)
                words.push_back(value);
        return words;
    }
    // The n-th LINE's ends in DXF units.
    std::pair<std::pair<double, double>, std::pair<double, double>> Line(int n) const
    {
        // Starting at -1 makes n zero-based, as the first LINE raises the count to 0. With fewer
        // LINEs than asked for, the value-initialised pair comes back as zeros.
        int seen = -1;
        std::pair<std::pair<double, double>, std::pair<double, double>> line;
        for (const auto& [code, value] : Groups()) {
            if (code == 0 && value == "LINE")
                ++seen;
            if (seen != n)
                continue;
            if (code == 10)
                line.first.first = std::stod(value);
            else if (code == 20)
                line.first.second = std::stod(value);
            else if (code == 11)
                line.second.first = std::stod(value);
            else if (code == 21)
                line.second.second = std::stod(value);
        }
        return line;
    }

    CMemFile file;
    CPalette palette;
};

constexpr BYTE kDot = 7; // a circle: one entity per mark

// The anchors lie 100 units apart, which at 72 units an inch is 1.39, the text set below.
// RecalcDim comes after the three handles because the line and witness points follow from them.
std::unique_ptr<CQVLineDim> Linear(const DimFormat& format, BYTE start = kDot, BYTE end = kDot)
{
    DimStandard standard = dimtest::RoundStandard();
    standard.outsideLineLength = 0.25;
    auto dim = std::make_unique<CQVLineDim>(standard, format, start, end, CQVLineDim::kHorizontal, 0);
    dim->SetShapeHandle(CQVLineDim::kAnchor1, P(20, 100));
    dim->SetShapeHandle(CQVLineDim::kAnchor2, P(120, 100));
    dim->SetShapeHandle(CQVLineDim::kPosition, P(70, 60));
    dim->RecalcDim(CMapper());
    dim->GetDimStr()->value = "1.39";
    return dim;
}

TEST(MeasureDimDxf, LinearEntitiesByMarksAndWitnessLines)
{
    DimFormat inside;
    EXPECT_EQ(DxfOut(*Linear(inside)).Entities(),
              (std::vector<std::string>{"LINE", "LINE", "LINE", "CIRCLE", "CIRCLE", "TEXT"}));

    // Outside: no line between the witness lines; each mark has its outside line first, a
    // quarter inch (18 units at 72 an inch) long.
    DimFormat outside;
    outside.arrowsInside = false;
    const DxfOut out(*Linear(outside));
    EXPECT_EQ(out.Entities(),
              (std::vector<std::string>{"LINE", "LINE", "LINE", "CIRCLE", "LINE", "CIRCLE", "TEXT"}));
    const auto tail = out.Line(2);
    EXPECT_NEAR(std::abs(tail.second.first - tail.first.first), 0.25, 1e-4);

    // Hidden witness lines stay hidden in the file, as on the screen.
    DimFormat hidden;
    hidden.witnessLines = false;
    EXPECT_EQ(DxfOut(*Linear(hidden)).Entities(), (std::vector<std::string>{"LINE", "CIRCLE", "CIRCLE", "TEXT"}));
}

TEST(MeasureDimDxf, ADashedLineMovesOnlyItsUnmarkedEnd)
{
    DimFormat format;
    auto plain = Linear(format, kDot, 0);
    auto dashed = Linear(format, kDot, 0);
    plain->pen.widthCode = dashed->pen.widthCode = 8;
    // Only the dash bits are replaced, so the two pens differ in nothing but the dash, and a shift
    // of the line's end comes from that.
    dashed->pen.style = BYTE((dashed->pen.style & ~kPenDashMask) | 2);
    const auto a = DxfOut(*plain).Line(0), b = DxfOut(*dashed).Line(0);
    EXPECT_EQ(b.first, a.first);                                     // the marked start stays
    EXPECT_GT(std::abs(b.second.first - a.second.first), 1e-3);      // the free end moves along
    EXPECT_NEAR(b.second.second, a.second.second, 1e-6);
}

TEST(MeasureDimDxf, ARadiusWritesOnlyTheEndMarkADiameterBoth)
{
    for (const bool diameter : {false, true}) {
        // Both mark codes are set in either case, so the number of circles depends on the diameter
        // flag alone.
        CQVRadialDim dim(dimtest::RoundStandard(), DimFormat{}, kDot, kDot, diameter, P(100, 100), IntToFixed(30),
                         P(110, 100));
        dim.RecalcDim(CMapper());
        const auto entities = DxfOut(dim).Entities();
        EXPECT_EQ(std::count(entities.begin(), entities.end(), "CIRCLE"), diameter ? 2 : 1);
        EXPECT_EQ(entities.front(), "LINE");
    }
}

// The anchors stand at 30 and 120 degrees, 40 units from the vertex, which gives the 90 degrees of
// the text. The position is 60 units out, and textAngle decides whether it falls between the two
// sides.
std::unique_ptr<CQVAngularDim> Angular(Fixed textAngle, bool smaller = true)
{
    auto dim = std::make_unique<CQVAngularDim>(dimtest::RoundStandard(), DimFormat{}, kDot, kDot, smaller);
    dim->SetShapeHandle(CQVAngularDim::kVertex, P(100, 100));
    dim->SetShapeHandle(CQVAngularDim::kAnchor1, P(100, 100) + RotateVector(P(40, 0), 30 * kFixedOne));
    dim->SetShapeHandle(CQVAngularDim::kAnchor2, P(100, 100) + RotateVector(P(40, 0), 120 * kFixedOne));
    dim->SetShapeHandle(CQVAngularDim::kPosition, P(100, 100) + RotateVector(P(60, 0), textAngle));
    dim->RecalcDim(CMapper());
    dim->GetDimStr()->value = "90";
    return dim;
}

TEST(MeasureDimDxf, AngularMarksTextThenArcsWithTheExtensionOutside)
{
    // 75 degrees lies midway between 30 and 120, so one ARC is enough; 200 lies beyond 120, and a
    // second ARC carries the line on to the text.
    EXPECT_EQ(DxfOut(*Angular(75 * kFixedOne)).Entities(),
              (std::vector<std::string>{"CIRCLE", "CIRCLE", "LINE", "LINE", "TEXT", "ARC"}));
    EXPECT_EQ(DxfOut(*Angular(200 * kFixedOne)).Entities(),
              (std::vector<std::string>{"CIRCLE", "CIRCLE", "LINE", "LINE", "TEXT", "ARC", "ARC"}));
}

TEST(MeasureDimDxf, AngularArrowsPointOutOfTheArcWhicheverWayItRuns)
{
    constexpr BYTE kArrow = 14;
    for (const bool smaller : {true, false}) {
        // The larger arc runs from 120 on to 390 degrees, so its text goes to the middle, 255.
        auto dim = Angular(smaller ? 75 * kFixedOne : 255 * kFixedOne, smaller);
        dim->startMark = dim->endMark = kArrow;
        const AngularDimData& d = dim->data;
        // Every vertex of both arrows lies within the arc's sweep: the heads sit on the arc,
        // their bodies along it.
        const Fixed start = VectorAngle(d.lineStart - d.vertex), end = VectorAngle(d.lineEnd - d.vertex);
        // Measured in the direction the arc runs: with ends at 30 and 120 degrees the difference
        // is 90 one way and -90, normalised to 270, the other way.
        const Fixed sweep = NormalizeAngle(d.direction == 1 ? end - start : start - end);
        std::vector<LongPoint> vertices;
        bool inVertex = false;
        // A code 0 group starts a new entity, so inVertex keeps out the 10 and 20 groups of other
        // entities. Inches return to fixed-point units by 72 * 65536, and y is turned over in the
        // 200 unit high drawing: a DXF y of 1 becomes 200 - 72 = 128.
        for (const auto& [code, value] : DxfOut(*dim).Groups()) {
            if (code == 0)
                inVertex = value == "VERTEX";
            else if (inVertex && code == 10)
                vertices.push_back({Fixed(std::stod(value) * 72 * 65536), 0});
            else if (inVertex && code == 20)
                vertices.back().y = IntToFixed(200) - Fixed(std::stod(value) * 72 * 65536);
        }
        // Without this, the loop below would pass on an empty list.
        ASSERT_FALSE(vertices.empty());
        for (const LongPoint& v : vertices) {
            const Fixed a = VectorAngle(v - d.vertex);
            // The angle from the arc's start, again in its direction. A vertex one degree before
            // the start normalises to 359 and fails, while two degrees past the end are tolerated.
            const Fixed from = NormalizeAngle(d.direction == 1 ? a - start : start - a);
            EXPECT_LE(from, sweep + 2 * kFixedOne) << smaller << " " << FixedToDouble(a);
        }
    }
}

TEST(MeasureDimDxf, ARedPenColoursEveryLineMarkAndArc)
{
    auto linear = Linear(DimFormat{});
    auto angular = Angular(200 * kFixedOne);
    for (CQVAssocDim* dim : {static_cast<CQVAssocDim*>(linear.get()), static_cast<CQVAssocDim*>(angular.get())}) {
        dim->pen.kind = kAttrColor;
        // Palette entry 2 is the red one, which DXF writes as colour number 1 in group 62.
        dim->pen.value = kPaletteRef | 2;
        std::string entity;
        int coloured = 0;
        for (const auto& [code, value] : DxfOut(*dim).Groups()) {
            if (code == 0)
                entity = value;
            else if (code == 62 && entity != "TEXT") {
                EXPECT_EQ(std::stoi(value), 1) << entity;
                ++coloured;
            }
        }
        // An entity without a colour group would slip past the check above, so a minimum is asked
        // for. With these formats the linear dimension has five entities besides the text and the
        // angular one six.
        EXPECT_GE(coloured, 4);
    }
}

} // namespace

} // namespace measureDimDxfTest
