#include "geometry/Angle.h"
#include "geometry/BezierEdge.h"
#include "platform/drawing/GdiObject.h"
#include "platform/files/MemFile.h"
#include "shapes/QVShape.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qvShapeDxfTest {

namespace {

LongPoint P(double x, double y)
{
    return {Fixed(x * 65536), Fixed(y * 65536)};
}

PenModel Pen(BYTE widthCode, BYTE style = 0x10, BYTE endMarks = 0)
{
    PenModel pen;
    pen.widthCode = widthCode;
    pen.style = style;
    pen.endMarks = endMarks;
    return pen;
}

// white, black, red, a dark grey
std::vector<PALETTEENTRY> Colours()
{
    return {{255, 255, 255, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}, {100, 100, 100, 0}};
}

// Writes into memory with a 200 x 100 point drawing, one point per DXF unit.
struct DxfOutput {
    DxfOutput()
    {
        palette.CreatePalette(Colours());
        args.file = &file;
        args.layerName = "Layer 1";
        args.extents = {0, 0, 200 * 65536, 100 * 65536};
        args.units = 1.0;
        args.palette = &palette;
    }
    std::string Text() const
    {
        return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
    }
    // The (code, value) pairs of the text.
    std::vector<std::pair<int, std::string>> Groups() const
    {
        std::vector<std::pair<int, std::string>> groups;
        const std::string text = Text();
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t codeEnd = text.find("\r\n", at);
            const std::size_t valueEnd = text.find("\r\n", codeEnd + 2);
            groups.emplace_back(std::stoi(text.substr(at, codeEnd - at)),
                                text.substr(codeEnd + 2, valueEnd - codeEnd - 2));
            at = valueEnd + 2;
        }
        return groups;
    }
    // The entity words in order.
    std::vector<std::string> Entities() const
    {
        std::vector<std::string> words;
        for (const auto& [code, value] : Groups())
            if (code == 0)
                words.push_back(value);
        return words;
    }
    // The (10, 20) pairs of the VERTEX entities.
    std::vector<std::pair<double, double>> Vertices() const
    {
        std::vector<std::pair<double, double>> points;
        bool inVertex = false;
        for (const auto& [code, value] : Groups()) {
            if (code == 0)
                inVertex = value == "VERTEX";
            else if (inVertex && code == 10)
                points.emplace_back(std::stod(value), 0.0);
            else if (inVertex && code == 20)
                points.back().second = std::stod(value);
        }
        return points;
    }

    CMemFile file;
    CPalette palette;
    DxfShapeArgs args;
};

TEST(ShapeDxf, ColourNumbersAreTheNearestOfTheSixteenDxfColours)
{
    CPalette palette;
    palette.CreatePalette(Colours());
    struct Case {
        BYTE kind;
        std::int32_t value;
        int number;
    } const cases[] = {
        {kAttrColor, kPaletteRef | 1, 0},       // black
        {kAttrColor, kPaletteRef | 0, 7},       // white
        {kAttrFillIndex, 40, 0},                // a pattern: entry 1
        {kAttrNone, 0, 7},                      // no line: entry 0
        {kAttrColor, kPaletteRef | 2, 1},       // red
        {kAttrColor, kPaletteRef | 3, 8},       // dark grey: nearest is grey 8
        {kAttrColor, kPaletteRef | 0x10000, 7}, // the index is the low 16 bits
        {kAttrColor, kPaletteRef | 9, 0},       // past the palette: black
        {kAttrColor, RGB(255, 0, 25), 1},       // a tie between 1 and 9 takes the first
        {kAttrColor, RGB(0, 0, 120), 13},       // a plain RGB colour is matched as it is
    };
    for (const Case& c : cases) {
        PenModel pen;
        pen.kind = c.kind;
        pen.value = c.value;
        EXPECT_EQ(CQVShape::GetDXFColorNumber(pen, &palette), c.number) << std::hex << c.value;
        EXPECT_EQ(CQVShape::GetDXFColorNumber(FillModel(c.kind, c.value), &palette), c.number);
    }
}

TEST(ShapeDxf, PenPointsOfFractionalAndWholeWidths)
{
    const std::pair<int, int> cases[] = {{129, 1}, {161, 1}, {193, 1}, {1, 1}, {4, 4}, {31, 31}};
    for (const auto& [code, points] : cases)
        EXPECT_EQ(CQVShape::GetPenPoints(code), points) << code;
}

TEST(ShapeDxf, LineCircleAndPolylineRecords)
{
    DxfOutput out;
    out.args.layerName = "A\r\n  0\r\nLINE"; // cannot inject a record
    out.args.units = 2.0;
    CQVShape::WriteDXFLine(out.args, Pen(1), P(10, 20), P(30, 40));
    CQVShape::WriteDXFCircle(out.args, P(50, 50), 5 * 65536, Pen(1, 0x13));
    CQVShape::WriteDXFPolylineHeader(out.args, Pen(4, 0x13), 1);
    CQVShape::WriteDXFVertex(out.args, P(3, 96), 0); // drawing coordinates, as the line's
    CQVShape::WriteDXFSeqEnd(out.args);
    EXPECT_EQ(out.Text(), "  0\r\nLINE\r\n  8\r\nA    0  LINE\r\n 62\r\n  0\r\n"
                          " 10\r\n5.000000\r\n 20\r\n40.000000\r\n 30\r\n0.000000\r\n"
                          " 11\r\n15.000000\r\n 21\r\n30.000000\r\n 31\r\n0.000000\r\n"
                          "  0\r\nCIRCLE\r\n  8\r\nA    0  LINE\r\n 62\r\n  0\r\n  6\r\nLTYPE03\r\n"
                          " 10\r\n25.000000\r\n 20\r\n25.000000\r\n 30\r\n0.000000\r\n 40\r\n2.500000\r\n"
                          "  0\r\nPOLYLINE\r\n  8\r\nA    0  LINE\r\n  6\r\nLTYPE03\r\n 66\r\n  1\r\n"
                          " 70\r\n  1\r\n 62\r\n  0\r\n 40\r\n2.000000\r\n 41\r\n2.000000\r\n"
                          "  0\r\nVERTEX\r\n  8\r\nA    0  LINE\r\n 10\r\n1.500000\r\n 20\r\n2.000000\r\n"
                          " 30\r\n0.000000\r\n"
                          "  0\r\nSEQEND\r\n  8\r\nA    0  LINE\r\n");
}

TEST(ShapeDxf, BorderMovesOnlyTheUnmarkedEnds)
{
    const LongPoint a = P(0, 0), b = P(100, 0);
    constexpr Fixed h = 0x1FFFF; // half of 4 points less one raw unit
    struct Case {
        BYTE style;
        BYTE marks;
        int zoom;
        Fixed moveA; // along x, outwards positive
        Fixed moveB;
    } const cases[] = {
        {0x00, 0x00, 0, -h, -h},                // inside: both ends pulled in
        {0x20, 0x00, 0, h, h},                  // outside: both pushed out
        {0x10, 0x00, 0, 0, 0},                  // centred: unchanged
        {0x00, 0x20, 0, -h, 0},                 // a mark at the end keeps it
        {0x00, 0x22, 0, 0, 0},                  // marks at both ends: unchanged
        {0x00, 0x00, 1, -2 * h, -2 * h},        // zoomed in
        {0x00, 0x00, -1, (-h) >> 1, (-h) >> 1}, // the shift rounds down
    };
    for (const Case& c : cases) {
        for (const bool reversed : {false, true}) {
            LongPoint outA, outB;
            const LongPoint& from = reversed ? b : a;
            const LongPoint& to = reversed ? a : b;
            CQVShape::AdjustDXFLineForBorder(Pen(4, c.style, c.marks), from, to, &outA, &outB, c.zoom);
            const Fixed sign = reversed ? -1 : 1;
            EXPECT_EQ(outA.x, from.x - sign * c.moveA) << int(c.style) << " " << int(c.marks) << reversed;
            EXPECT_EQ(outB.x, to.x + sign * c.moveB) << int(c.style) << " " << int(c.marks) << reversed;
            EXPECT_EQ(outA.y, 0);
            EXPECT_EQ(outB.y, 0);
        }
    }
}

TEST(ShapeDxf, EndMarksPullTheLineInToWhereTheMarkBegins)
{
    struct Case {
        BYTE widthCode;
        BYTE marks;
        double startPull; // points
        double endPull;
    } const cases[] = {
        {1, 0x20, 0, 5},  // a short arrowhead at the end
        {4, 0x30, 0, 15}, // notched: 18 long, notch 3
        {1, 0x07, 0, 0},  // a dot does not shorten
        {2, 0xE0, 0, 3},  // a line arrow: one and a half pen widths
        {10, 0x11, 5, 5}, // no row for 10 points: the size-1 row
    };
    for (const Case& c : cases) {
        LongPoint a, b;
        CQVShape::AdjustDXFLineForEndMarks(P(0, 0), P(100, 0), Pen(c.widthCode, 0x10, c.marks), 0x3000, &a,
                                           &b, 0);
        EXPECT_EQ(a, P(c.startPull, 0)) << int(c.marks);
        EXPECT_EQ(b, P(100 - c.endPull, 0)) << int(c.marks);
    }
    // Only the ends the flags name.
    LongPoint a, b;
    CQVShape::AdjustDXFLineForEndMarks(P(0, 0), P(0, 100), Pen(1, 0x10, 0x22), 0x1000, &a, &b, 0);
    EXPECT_EQ(a, P(0, 5));
    EXPECT_EQ(b, P(0, 100));
}

TEST(ShapeDxf, WidthAdjustmentOnlyForAxisLinesAndLinesLongerThanTheWidthBothWays)
{
    struct Case {
        LongPoint a, b;
        bool moves;
    } const cases[] = {
        {P(0, 0), P(2, 0), true},   // horizontal, however short
        {P(0, 0), P(0, 50), true},  // vertical
        {P(0, 0), P(50, 40), true}, // both extents above 4 points
        {P(0, 0), P(50, 3), false}, // a shallow slope
        {P(0, 0), P(3, 3), false},
    };
    for (const Case& c : cases) {
        LongPoint a, b;
        CQVShape::AdjustDXFLineForWidth(4, c.a, c.b, &a, &b);
        EXPECT_EQ(a != c.a && b != c.b, c.moves) << c.b.x << " " << c.b.y;
        EXPECT_EQ(a == c.a && b == c.b, !c.moves) << c.b.x << " " << c.b.y;
    }
}

TEST(ShapeDxf, WidthAdjustmentMovesTheEndsOutwardsAlongTheLine)
{
    struct Case {
        int width;
        LongPoint a, b, outA, outB;
    } const cases[] = {
        {4, P(0, 0), P(100, 0), P(-2, 0), P(102, 0)},
        {5, P(100, 0), P(0, 0), P(102, 0), P(-2, 0)}, // rounded down to 4 points
        {4, P(0, 0), P(0, 50), P(0, -2), P(0, 52)},
        {6, P(0, 40), P(30, 0), P(-1.8, 42.4), P(31.8, -2.4)}, // 3 points along (3, -4) / 5
        {1, P(0, 0), P(100, 0), P(0, 0), P(100, 0)},           // less than two points: no change
        {4, P(7, 7), P(7, 7), P(7, 7), P(7, 7)},               // no direction: left alone
    };
    for (const Case& c : cases) {
        LongPoint a, b;
        CQVShape::AdjustDXFLineForWidth(c.width, c.a, c.b, &a, &b);
        EXPECT_NEAR(a.x, c.outA.x, 1) << c.width << " " << c.a.x;
        EXPECT_NEAR(a.y, c.outA.y, 1) << c.width << " " << c.a.x;
        EXPECT_NEAR(b.x, c.outB.x, 1) << c.width << " " << c.a.x;
        EXPECT_NEAR(b.y, c.outB.y, 1) << c.width << " " << c.a.x;
    }
    // Ends far apart still find the direction.
    LongPoint a, b;
    CQVShape::AdjustDXFLineForWidth(4, {-0x7FF00000, 0}, {0x7FF00000, 0}, &a, &b);
    EXPECT_EQ(a, (LongPoint{-0x7FF00000 - 0x20000, 0}));
    EXPECT_EQ(b, (LongPoint{0x7FF00000 + 0x20000, 0}));
}

TEST(ShapeDxf, HollowArrowheadIsAClosedFiveVertexPolyline)
{
    DxfOutput out;
    out.args.extents = {0, -50 * 65536, 200 * 65536, 50 * 65536};
    CQVShape::WriteDXFEndMarks(out.args, P(0, 0), P(100, 0), 1, 0x2000, Pen(1), false, 12.0);
    EXPECT_EQ(out.Entities(), (std::vector<std::string>{"POLYLINE", "VERTEX", "VERTEX", "VERTEX", "VERTEX",
                                                        "VERTEX", "SEQEND"}));
    // Tip, corner B, notch, corner A, tip: 5 points long and 3 either side.
    const std::vector<std::pair<double, double>> expected = {
        {100, 50}, {95, 47}, {95, 50}, {95, 53}, {100, 50}};
    EXPECT_EQ(out.Vertices(), expected);
    const auto groups = out.Groups();
    EXPECT_EQ(groups[3], std::make_pair(70, std::string("  1")));
}

TEST(ShapeDxf, EndMarkEntitiesByShape)
{
    struct Case {
        int kind;
        std::uint16_t flags;
        std::vector<std::string> entities;
    } const cases[] = {
        {7, 0x1000, {"CIRCLE"}},
        {9, 0x3000, {"CIRCLE", "CIRCLE"}},
        {11, 0x3000, {"LINE", "LINE"}},
        {13, 0x1000, {"LINE", "LINE"}},
        {7, 0x1040, {"LINE", "CIRCLE"}}, // reversed: the tail first
        {15, 0x2000, {"POLYLINE", "VERTEX", "VERTEX", "VERTEX", "SEQEND"}},
        {14, 0x2000, {"POLYLINE", "VERTEX", "VERTEX", "VERTEX", "VERTEX", "SEQEND"}},
        {0, 0x3000, {}},
    };
    for (const Case& c : cases) {
        DxfOutput out;
        CQVShape::WriteDXFEndMarks(out.args, P(0, 0), P(100, 0), c.kind, c.flags, Pen(1), false, 12.0);
        EXPECT_EQ(out.Entities(), c.entities) << c.kind;
    }

    // A dot is a circle of the row's radius about the end; a pattern pen's marks take entry 1.
    DxfOutput out;
    PenModel pattern = Pen(1);
    pattern.kind = kAttrFillIndex;
    pattern.value = 3;
    CQVShape::WriteDXFEndMarks(out.args, P(10, 20), P(100, 20), 9, 0x1000, pattern, false, 12.0);
    EXPECT_EQ(out.Text(), "  0\r\nCIRCLE\r\n  8\r\nLayer 1\r\n 62\r\n  0\r\n 10\r\n10.000000\r\n"
                          " 20\r\n80.000000\r\n 30\r\n0.000000\r\n 40\r\n4.000000\r\n");
}

TEST(ShapeDxf, EllipsesFlattenInStepsOfAtLeastTwentyDegrees)
{
    const LongPoint centre = P(500, 500);
    const PenModel pen = Pen(1);
    auto angles = [&](Fixed rx, Fixed start, Fixed end, bool fine) {
        std::vector<LongPoint> points;
        CQVShape::FlattenEllipse(points, centre, rx, rx, start, end, 0, fine, pen);
        return points;
    };
    auto expect = [&](std::initializer_list<double> degrees, Fixed rx) {
        std::vector<LongPoint> points;
        for (const double d : degrees)
            points.push_back(CQVShape::EllipsePoint(Fixed(d * 65536), centre, rx, rx, 0));
        return points;
    };
    const Fixed large = 1000 * 65536;
    EXPECT_EQ(angles(large, 0, kAngle90, false), expect({0, 20, 40, 60, 80, 90}, large));
    EXPECT_EQ(angles(large, 0, 10 * 65536, false), expect({0, 2, 4, 6, 8, 10}, large));
    // The end below the start goes round through 360.
    EXPECT_EQ(angles(large, kAngle270 + 30 * 65536, 40 * 65536, false),
              expect({300, 320, 340, 360, 380, 400}, large));
    EXPECT_EQ(angles(1, 0, kAngle90, false), std::vector<LongPoint>{centre});
    EXPECT_TRUE(angles(-1, 0, kAngle90, false).empty());
    // A sweep of a few raw units still ends.
    EXPECT_EQ(angles(large, 0, 3, false).size(), 4u);

    // An inside border makes the radii smaller by half the pen; the points are not shifted.
    std::vector<LongPoint> inside;
    CQVShape::FlattenEllipse(inside, centre, large, large, 0, kAngle90, 0, false, Pen(4, 0x00));
    EXPECT_EQ(inside.front(), P(1498, 500));
}

TEST(ShapeDxf, EllipsePointUsesTheScreenSineAndTurnsByTheRotation)
{
    const LongPoint centre = P(10, 10);
    EXPECT_EQ(CQVShape::EllipsePoint(kAngle90, centre, 4 * 65536, 2 * 65536, 0), P(10, 8));
    EXPECT_EQ(CQVShape::EllipsePoint(0, centre, 4 * 65536, 2 * 65536, 0), P(14, 10));
    EXPECT_EQ(CQVShape::EllipsePoint(0, centre, 4 * 65536, 2 * 65536, kAngle90), P(10, 6));
}

TEST(ShapeDxf, BezierIsWrittenAsThirtyThreeVerticesInWholePoints)
{
    DxfOutput out;
    const CBezierEdge edge(P(0, 0), P(0, 64), P(64, 64), P(64.25, 0));
    CQVShape::WriteDXFBezier(out.args, edge, 0);
    const auto vertices = out.Vertices();
    ASSERT_EQ(vertices.size(), 33u);
    EXPECT_EQ(vertices.front(), std::make_pair(0.0, 100.0));
    EXPECT_EQ(vertices[16], std::make_pair(32.0, 52.0)); // the curve's middle, (32, 48)
    EXPECT_EQ(vertices.back(), std::make_pair(64.25, 100.0));
}

} // namespace

} // namespace qvShapeDxfTest
