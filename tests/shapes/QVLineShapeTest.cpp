#include "shapes/QVLineShape.h"

#include "geometry/Angle.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/Edge.h"
#include "geometry/Mapper.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/records/QvdContext.h"
#include "shapes/ShapeView.h"
#include "shapes/ShowSize.h"
#include "support/DrawTestBase.h"
#include "support/FakeShapeView.h"
#include "support/ScriptedTrackEvents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace qvLineShapeTest {

namespace {

// A line as a tool makes it: the pen, the extents, the class default datum.
std::unique_ptr<CQVLineShape> MakeLine(const LongPoint& a, const LongPoint& b, int constraint = 0,
                                       const PenModel& pen = PenModel())
{
    auto line = std::make_unique<CQVLineShape>(a, b, constraint);
    line->SetPenModel(pen);
    line->UpdateExtents();
    line->SetDatumType(kDatumDefault);
    return line;
}

// Entry 0 white, entry 1 black, as in a new drawing.
struct BlackAndWhite : CPalette {
    BlackAndWhite() { CreatePalette({{255, 255, 255, 0}, {0, 0, 0, 0}}); }
};

// Runs one drag step of a handle as the drag loop does and applies it.
void Drag(CQVLineShape& line, int handle, const LongPoint& to)
{
    CMapper mapper;
    auto context = line.TrackCreateContext(handle, nullptr, mapper);
    ASSERT_NE(context, nullptr);
    line.TrackFeedback(to, *context);
    line.TrackComplete(*context);
}

// Within a few raw units: rotations round.
void ExpectNear(const LongPoint& actual, const LongPoint& expected, Fixed tolerance = 4)
{
    EXPECT_LE(std::abs(actual.x - expected.x), tolerance) << actual.x << " vs " << expected.x;
    EXPECT_LE(std::abs(actual.y - expected.y), tolerance) << actual.y << " vs " << expected.y;
}

} // namespace

TEST(QVLineShape, ToolLineHasItsDatumAtTheStartPoint)
{
    auto line = MakeLine(P(30, 40), P(10, 20));
    LongPoint datum;
    line->GetDatum(&datum);
    EXPECT_EQ(datum, P(30, 40));
    EXPECT_EQ(line->datumType, 0);
    EXPECT_EQ(*line->GetExtents(),
              (LongRect{IntToFixed(10), IntToFixed(20), IntToFixed(30), IntToFixed(40)}));
    EXPECT_FALSE(line->IsClosed());
    EXPECT_FALSE(line->IsFilled());
}

TEST(QVLineShape, ConstrainedDragKeepsTheDirection)
{
    // A line at 30 degrees from (100, 100), 40 points long; the end point is dragged.
    const LongPoint start = P(100, 100);
    const LongPoint end = RotatePoint(P(140, 100), IntToFixed(30), start);
    const LongPoint along = RotatePoint(P(160, 100), IntToFixed(30), start);
    const LongPoint across = RotatePoint(P(140, 80), IntToFixed(30), start);
    const LongPoint past = RotatePoint(P(80, 100), IntToFixed(30), start);
    // Further along the line and 20 points off it: only the part along the line counts.
    const LongPoint alongAndAcross = RotatePoint(P(160, 120), IntToFixed(30), start);
    struct Case {
        const char* name;
        LongPoint to;
        LongPoint constrained;
    } cases[] = {
        {"along", along, along},
        {"across", across, end},
        {"past the start", past, past},
        {"along and across", alongAndAcross, along},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto constrained = MakeLine(start, end, 15);
        Drag(*constrained, 1, c.to);
        EXPECT_EQ(constrained->points[0], start);
        ExpectNear(constrained->points[1], c.constrained);

        auto free = MakeLine(start, end, 0);
        Drag(*free, 1, c.to);
        EXPECT_EQ(free->points[1], c.to);
    }
    // Past the start the direction has turned round.
    auto line = MakeLine(start, end, 15);
    Drag(*line, 1, past);
    EXPECT_NEAR(VectorAngle(line->points[1] - line->points[0]), IntToFixed(210), 0x100);
}

TEST(QVLineShape, ConstrainedDragThroughTheOtherEndKeepsTheDirection)
{
    // Grid snapping can put the dragged end exactly on the fixed one for a step; the next step
    // must still follow the line, not the horizontal.
    auto line = MakeLine(P(0, 0), P(0, 40), 45);
    CMapper mapper;
    auto context = line->TrackCreateContext(1, nullptr, mapper);
    line->TrackFeedback(P(0, 0), *context);
    line->TrackFeedback(P(10, -30), *context);
    line->TrackComplete(*context);
    EXPECT_EQ(line->points[0], P(0, 0));
    ExpectNear(line->points[1], P(0, -30));
}

TEST(QVLineShape, DragOfTheStartAndOfTheWholeLine)
{
    auto line = MakeLine(P(10, 10), P(50, 10), 15);
    Drag(*line, 0, P(0, 25)); // constrained: only x counts
    EXPECT_EQ(line->points[0], P(0, 10));
    EXPECT_EQ(line->points[1], P(50, 10));

    Drag(*line, -1, P(5, 7)); // a displacement of both points
    EXPECT_EQ(line->points[0], P(5, 17));
    EXPECT_EQ(line->points[1], P(55, 17));
    EXPECT_EQ(*line->GetExtents(), MakeLongRect(P(5, 17), P(55, 17)));
}

TEST(QVLineShape, RotatePreviewTurnsTheTrackedCopyOnly)
{
    auto line = MakeLine(P(0, 0), P(40, 0));
    RotateParams request;
    request.angle = IntToFixed(90);
    CMapper mapper;
    struct Case {
        std::int16_t kind;
        LongPoint pivot;
        LongPoint start;
        LongPoint end;
    } cases[] = {
        {kPivotCentre, {}, P(20, 20), P(20, -20)},
        {kPivotDatum, {}, P(0, 0), P(0, -40)},
        {kPivotPoint, P(40, 0), P(40, 40), P(40, 0)},
    };
    for (const Case& c : cases) {
        request.pivotKind = c.kind;
        request.pivot = c.pivot;
        auto context = line->TrackCreateContext(-2, &request, mapper);
        auto& track = static_cast<CLineTrackContext&>(*context);
        ExpectNear(track.points[0], c.start, 1);
        ExpectNear(track.points[1], c.end, 1);
    }
    EXPECT_EQ(line->points[1], P(40, 0));
}

TEST(QVLineShape, TrackShowSizeWritesLengthAndAngleFromTheFixedEnd)
{
    testsupport::CFakeShapeView view;
    auto line = MakeLine(P(0, 0), P(30, 0));
    CMapper mapper;
    auto context = line->TrackCreateContext(0, nullptr, mapper);
    context->view = &view;
    line->TrackFeedback(P(30, 40), *context); // the start dragged straight below the end
    line->TrackShowSize(*context);
    ASSERT_EQ(view.panel.size(), 2u);
    EXPECT_EQ(view.panel[0].field, 0);
    EXPECT_EQ(view.panel[0].labelCode, 1);
    EXPECT_EQ(view.panel[0].value, IntToFixed(40));
    EXPECT_EQ(view.panel[1].field, 1);
    EXPECT_EQ(view.panel[1].labelCode, -1);
    EXPECT_EQ(view.panel[1].value, IntToFixed(270)); // from the end down to the start
}

TEST(QVLineShape, ShowSizeSetsLengthAndAngle)
{
    auto line = MakeLine(P(10, 50), P(40, 50), 15);
    const ShowSizeLayout* layout = line->GetShowSizeLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->titleId, 602);
    ASSERT_EQ(layout->fieldCount, 2);
    EXPECT_EQ(layout->fields[0].labelId, 603);
    EXPECT_EQ(layout->fields[0].kind, kShowSizeLength);
    EXPECT_EQ(layout->fields[1].labelId, 604);
    EXPECT_EQ(layout->fields[1].kind, kShowSizeAngle);

    ShowSizeValues values;
    line->FillShowSize(&values, -1);
    EXPECT_EQ(values.entries[0].length, IntToFixed(30));
    EXPECT_EQ(values.entries[1].angle, 0);
    EXPECT_EQ(values.entries[ShowSizeValues::kDatumX].length, IntToFixed(10));
    EXPECT_EQ(values.entries[ShowSizeValues::kDatumY].length, IntToFixed(50));

    // The length alone: the constraint stays.
    values.entries[0].length = IntToFixed(60);
    line->ApplyShowSize(&values, -1);
    EXPECT_EQ(line->points[0], P(10, 50));
    EXPECT_EQ(line->points[1], P(70, 50));
    EXPECT_EQ(line->constraintAngle, 15);

    // 100 at 90 degrees with the end point chosen: straight up on the screen, and free.
    values.entries[0].length = IntToFixed(100);
    values.entries[1].angle = IntToFixed(90);
    line->ApplyShowSize(&values, 1);
    EXPECT_EQ(line->points[0], P(10, 50));
    ExpectNear(line->points[1], P(10, -50), 1);
    EXPECT_EQ(line->constraintAngle, 0);
}

TEST(QVLineShape, ShowSizeOfTheStartMovesTheStartAndThenPlacesTheDatum)
{
    auto line = MakeLine(P(10, 50), P(40, 50));
    ShowSizeValues values;
    line->FillShowSize(&values, 0);
    values.entries[0].length = IntToFixed(20);
    values.entries[1].angle = IntToFixed(180);
    line->ApplyShowSize(&values, 0);
    // The end stays; the start goes where a line of 20 at 180 degrees begins, and the datum
    // follows it.
    EXPECT_EQ(line->points[0], P(60, 50));
    ExpectNear(line->points[1], P(40, 50), 1);
    LongPoint datum;
    EXPECT_EQ(*line->GetDatum(&datum), P(60, 50));
    EXPECT_EQ(*line->GetExtents(), MakeLongRect(P(40, 50), P(60, 50)));

    // A new datum x moves the whole line there.
    line->FillShowSize(&values, -1);
    values.entries[ShowSizeValues::kDatumX].length = IntToFixed(100);
    line->ApplyShowSize(&values, -1);
    EXPECT_EQ(line->points[0], P(100, 50));
    ExpectNear(line->points[1], P(80, 50), 1);
}

TEST(QVLineShape, MeasuresEdgesAndConversion)
{
    auto line = MakeLine(P(0, 0), P(30, 40));
    EXPECT_DOUBLE_EQ(line->GetLength(ScaleRatio{1, 1}), 50.0);
    EXPECT_DOUBLE_EQ(line->GetLength(ScaleRatio{1, 4}), 200.0);
    EXPECT_DOUBLE_EQ(line->GetPerimeter(ScaleRatio{1, 1}), 50.0);

    EXPECT_EQ(line->GetNumShapeEdges(), 1);
    for (int index : {0, 5}) {
        auto edge = line->CreateShapeEdge(index);
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->kind, kEdgeLine);
        EXPECT_EQ(edge->index, -1);
        EXPECT_EQ(edge->start, P(0, 0));
        EXPECT_EQ(edge->end, P(30, 40));
    }

    // An open two-point polygon with the line's whole pen; the line stays as it was.
    PenModel pen = ColourPen(RGB(0, 0, 200), 128, 4);
    pen.endMarks = 0x21;
    line->SetPenModel(pen);
    std::unique_ptr<CQVShape> converted;
    ASSERT_TRUE(line->ConvertToPolygon(&converted));
    ASSERT_TRUE(converted && converted->IsKindOf(RUNTIME_CLASS(CQVPolygonShape)));
    const auto& polygon = static_cast<const CQVPolygonShape&>(*converted);
    EXPECT_EQ(polygon.GetKind(), kPolyPolygon);
    EXPECT_FALSE(polygon.IsClosed());
    ASSERT_EQ(polygon.GetNumPoints(), 2);
    EXPECT_EQ(polygon.GetPoint(0), P(0, 0));
    EXPECT_EQ(polygon.GetPoint(1), P(30, 40));
    EXPECT_EQ(polygon.pen.endMarks, 0x21);
    EXPECT_EQ(polygon.pen.value, pen.value);
    EXPECT_EQ(polygon.pen.opacity, 128);
    EXPECT_EQ(polygon.datumType, 0);
    EXPECT_EQ(line->points[1], P(30, 40));

    // A straight edge turns back into a line.
    const CEdge edge(P(1, 2), P(3, 4));
    auto shape = edge.CreateShape();
    ASSERT_NE(shape, nullptr);
    ASSERT_TRUE(shape->IsKindOf(RUNTIME_CLASS(CQVLineShape)));
    auto* made = static_cast<CQVLineShape*>(shape.get());
    EXPECT_EQ(made->points[0], P(1, 2));
    EXPECT_EQ(made->points[1], P(3, 4));
    EXPECT_EQ(made->constraintAngle, 0);
    EXPECT_EQ(*made->GetExtents(), MakeLongRect(P(1, 2), P(3, 4)));
}

TEST(QVLineShape, ArchiveRecordFollowsTheShapeRecord)
{
    auto line = MakeLine(P(10, 20), P(30, 40), 15);
    line->SetInfo(0, "name");

    CMemFile baseFile;
    {
        CQVShape base;
        base.pen = line->pen;
        base.datumType = line->datumType;
        base.datum = line->datum;
        base.extents = line->extents;
        base.SetValueStrings(line->GetInfo());
        CArchive ar(&baseFile, CArchive::store);
        base.Serialize(ar);
        ar.Close();
    }
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        line->Serialize(ar);
        ar.Close();
    }
    const std::vector<std::uint8_t> bytes(file.GetData(), file.GetData() + file.GetLength());
    const std::vector<std::uint8_t> head(baseFile.GetData(), baseFile.GetData() + baseFile.GetLength());
    ASSERT_EQ(bytes.size(), head.size() + 20);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    const std::vector<std::uint8_t> tail(bytes.begin() + std::ptrdiff_t(head.size()), bytes.end());
    EXPECT_EQ(tail,
              (std::vector<std::uint8_t>{0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 40, 0, 15, 0, 0, 0}));

    file.Seek(0, CFile::begin);
    CQVLineShape read;
    {
        CArchive ar(&file, CArchive::load);
        read.Serialize(ar);
    }
    EXPECT_EQ(read.points[0], P(10, 20));
    EXPECT_EQ(read.points[1], P(30, 40));
    EXPECT_EQ(read.constraintAngle, 15);
    EXPECT_EQ(read.GetInfo()[0], "name");

    // A deep copy is a line.
    auto copy = line->Clone();
    ASSERT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CQVLineShape)));
    EXPECT_EQ(static_cast<CQVLineShape&>(*copy).points[1], P(30, 40));

    // A record cut short fails to read.
    CMemFile shortFile;
    shortFile.Write(bytes.data(), bytes.size() - 2);
    shortFile.Seek(0, CFile::begin);
    CArchive ar(&shortFile, CArchive::load);
    CQVLineShape broken;
    EXPECT_THROW(broken.Serialize(ar), CArchiveException);
}

TEST(QVLineShape, QvdRecordHoldsTheConstraintAndBothPoints)
{
    auto line = MakeLine(P(10, 20), P(30, 40), 15);
    CMemFile file;
    BlackAndWhite palette;
    CQvdContext context(&file);
    context.SetPalette(&palette);
    EXPECT_EQ(line->WriteQvd(context), 1);

    const std::uint8_t* b = file.GetData();
    ASSERT_GE(file.GetLength(), 64u);
    EXPECT_EQ(b[0], 0x00); // the length word, 62
    EXPECT_EQ(b[1], 0x3E);
    const std::uint8_t* r = b + 2;
    EXPECT_EQ(r[4], 0x80); // type
    EXPECT_EQ(r[5], 0x01);
    // The head's datum is the start point, a handle datum without a datum flag.
    EXPECT_EQ(std::vector<std::uint8_t>(r + 26, r + 36),
              (std::vector<std::uint8_t>{0x00, 0x14, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00}));
    const std::vector<std::uint8_t> own(r + 40, r + 62);
    EXPECT_EQ(own,
              (std::vector<std::uint8_t>{0x00, 0x0F, // constraint
                                         0x00, 0x81, 0x00, 0x14, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, // start
                                         0x00, 0x81, 0x00, 0x28, 0x00, 0x00, 0x00, 0x1E, 0x00, 0x00})); // end
    // Nothing follows: no object information, no label.
    EXPECT_EQ(file.GetLength(), 64u);
}

TEST(QVLineShape, DrawsWithThePenAndHitTestsAlongTheSegment)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(64, 48));
    CMapper mapper;
    auto line = MakeLine(P(8, 20), P(56, 20), 0, ColourPen(RGB(200, 0, 0), 255, 3));
    {
        CDrawContext context(&dc, &mapper);
        line->Draw(context);
    }
    EXPECT_EQ(dc.GetPixel(32, 20), RGB(200, 0, 0));
    EXPECT_EQ(dc.GetPixel(32, 19), RGB(200, 0, 0));
    EXPECT_EQ(dc.GetPixel(32, 25), kWhite);
    EXPECT_EQ(dc.GetPixel(2, 20), kWhite);

    EXPECT_TRUE(line->PtOnShape({32, 21}, mapper));
    EXPECT_FALSE(line->PtOnShape({32, 30}, mapper));
    EXPECT_FALSE(line->PtOnShape({70, 20}, mapper));
    EXPECT_TRUE(line->PtInShape({32, 20}, mapper));
}

namespace {

using DxfGroups = std::vector<std::pair<int, std::string>>;

// The DXF text as (code, value) pairs.
DxfGroups ParseDxf(const CMemFile& file)
{
    const std::string text(reinterpret_cast<const char*>(file.GetData()), file.GetLength());
    DxfGroups groups;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t codeEnd = text.find("\r\n", pos);
        const std::size_t valueEnd = text.find("\r\n", codeEnd + 2);
        if (codeEnd == std::string::npos || valueEnd == std::string::npos)
            break;
        groups.emplace_back(std::stoi(text.substr(pos, codeEnd - pos)),
                            text.substr(codeEnd + 2, valueEnd - codeEnd - 2));
        pos = valueEnd + 2;
    }
    return groups;
}

std::string Value(const DxfGroups& groups, std::size_t from, int code)
{
    for (std::size_t i = from; i < groups.size(); ++i)
        if (groups[i].first == code)
            return groups[i].second;
    return {};
}

std::vector<std::size_t> Entities(const DxfGroups& groups, const std::string& word)
{
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].first == 0 && groups[i].second == word)
            at.push_back(i);
    return at;
}

} // namespace

TEST(QVLineShape, DxfPlainLineIsOneLineEntity)
{
    BlackAndWhite palette;
    auto line = MakeLine(P(10, 20), P(50, 20));
    const LongRect extents{0, 0, IntToFixed(100), IntToFixed(100)};
    CMemFile file;
    line->WriteDXF(&file, "Layer 1", extents, 2.0, 0, 0, &palette);
    const DxfGroups groups = ParseDxf(file);
    ASSERT_EQ(Entities(groups, "LINE").size(), 1u);
    EXPECT_TRUE(Entities(groups, "POLYLINE").empty());
    EXPECT_EQ(Value(groups, 0, 8), "Layer 1");
    EXPECT_EQ(Value(groups, 0, 62), "  0"); // black
    EXPECT_EQ(Value(groups, 0, 10), "5.000000");
    EXPECT_EQ(Value(groups, 0, 20), "40.000000");
    EXPECT_EQ(Value(groups, 0, 11), "25.000000");
    EXPECT_EQ(Value(groups, 0, 21), "40.000000");
}

TEST(QVLineShape, DxfArrowheadAtTheEnd)
{
    BlackAndWhite palette;
    PenModel pen;
    pen.endMarks = 0x10; // a hollow arrowhead at the end only
    auto line = MakeLine(P(10, 20), P(50, 20), 0, pen);
    const LongRect extents{0, 0, IntToFixed(100), IntToFixed(100)};
    CMemFile file;
    line->WriteDXF(&file, "0", extents, 1.0, 0, 0, &palette);
    const DxfGroups groups = ParseDxf(file);

    // The line stops at the arrowhead's base, 5 points before the end; its start stays.
    const auto lines = Entities(groups, "LINE");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Value(groups, lines[0], 10), "10.000000");
    EXPECT_EQ(Value(groups, lines[0], 11), "45.000000");
    EXPECT_EQ(Value(groups, lines[0], 21), "80.000000");

    // Then one closed polyline of five vertices, the first and last at the tip.
    const auto polylines = Entities(groups, "POLYLINE");
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_GT(polylines[0], lines[0]);
    EXPECT_EQ(Value(groups, polylines[0], 70), "  1");
    const auto vertices = Entities(groups, "VERTEX");
    ASSERT_EQ(vertices.size(), 5u);
    EXPECT_EQ(Value(groups, vertices.front(), 10), "50.000000");
    EXPECT_EQ(Value(groups, vertices.front(), 20), "80.000000");
    EXPECT_EQ(Value(groups, vertices.back(), 10), "50.000000");
    EXPECT_EQ(Entities(groups, "SEQEND").size(), 1u);
}

// A dashed wide line is lengthened along itself at its free ends, by half its width rounded
// down to even points, so that its dashes cover the drawn line's ends; it stays parallel.
TEST(QVLineShape, DxfDashedWideLineGrowsAlongItselfAtItsFreeEnds)
{
    BlackAndWhite palette;
    // Points relative to the extents' left and bottom: x + 100 and 100 - y.
    const LongRect extents{IntToFixed(-100), IntToFixed(-100), IntToFixed(200), IntToFixed(100)};
    auto endsOf = [&](const LongPoint& a, const LongPoint& b, BYTE style, BYTE marks) {
        PenModel pen;
        pen.widthCode = 4;
        pen.style = style;
        pen.endMarks = marks;
        CMemFile file;
        MakeLine(a, b, 0, pen)->WriteDXF(&file, "0", extents, 1.0, 0, 0, &palette);
        const DxfGroups groups = ParseDxf(file);
        const std::size_t at = Entities(groups, "LINE").at(0);
        return std::vector<std::string>{Value(groups, at, 10), Value(groups, at, 20), Value(groups, at, 11),
                                        Value(groups, at, 21)};
    };
    using Ends = std::vector<std::string>;
    // (-2, 0) to (102, 0).
    EXPECT_EQ(endsOf(P(0, 0), P(100, 0), 0x13, 0),
              (Ends{"98.000000", "100.000000", "202.000000", "100.000000"}));
    // Drawn upwards: (0, 50) to (0, -2).
    EXPECT_EQ(endsOf(P(0, 50), P(0, 0), 0x13, 0),
              (Ends{"100.000000", "48.000000", "100.000000", "102.000000"}));
    // A solid line keeps its length.
    EXPECT_EQ(endsOf(P(0, 0), P(100, 0), 0x10, 0),
              (Ends{"100.000000", "100.000000", "200.000000", "100.000000"}));
    // A start mark keeps the start where the mark puts it; only the free end grows.
    const Ends solid = endsOf(P(0, 0), P(100, 0), 0x10, 0x01);
    const Ends dashed = endsOf(P(0, 0), P(100, 0), 0x13, 0x01);
    EXPECT_EQ(dashed[0], solid[0]);
    EXPECT_NE(solid[0], "100.000000");
    EXPECT_EQ(dashed[2], "202.000000");
}

TEST(QVLineShape, FollowingALinkedVertexIgnoresTheConstraint)
{
    auto line = MakeLine(P(0, 0), P(40, 0), 15);
    auto other = MakeLine(P(100, 100), P(10, 30));
    testsupport::CFakeShapeView view;
    line->FollowLinkedVertex(&view, 1, other.get(), 1);
    EXPECT_EQ(line->points[1], P(10, 30));
    EXPECT_EQ(line->constraintAngle, 15);
}

TEST(QVLineShape, ScriptedDragOfTheEnd)
{
    using Script = testsupport::CScriptedTrackEvents;
    testsupport::CFakeShapeView view;
    auto line = MakeLine(P(10, 20), P(40, 20), 15);

    // Pressed on the end and moved down and to the right: the constrained line only grows.
    view.events.Script({Script::Move(45, 30), Script::Move(50, 35), Script::Up(50, 35)});
    EXPECT_TRUE(line->TrackHandle(1, {40, 20}, &view));
    EXPECT_FALSE(view.events.ranDry);
    EXPECT_EQ(line->points[0], P(10, 20));
    EXPECT_EQ(line->points[1], P(50, 20));
    EXPECT_EQ(*line->GetExtents(), MakeLongRect(P(10, 20), P(50, 20)));

    // Escape after a move leaves the line as it was.
    view.events.Script({Script::Move(60, 20), Script::KeyDown(VK_ESCAPE, 60, 20)});
    EXPECT_FALSE(line->TrackHandle(1, {50, 20}, &view));
    EXPECT_EQ(line->points[1], P(50, 20));

    // A free line follows the pointer.
    line->constraintAngle = 0;
    view.events.Script({Script::Move(30, 50), Script::Up(30, 50)});
    EXPECT_TRUE(line->TrackHandle(1, {50, 20}, &view));
    EXPECT_EQ(line->points[1], P(30, 50));
}

} // namespace qvLineShapeTest
